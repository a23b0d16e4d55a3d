#include "QtPromptService.h"

#include "FontColorDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "BoxTextCopy.h"
#include "DesignerInput.h"
#include "PrintTarget.h"
#include "WindowFamily.h"
#include "X11Calls.h"
#include "XKeyboard.h"

namespace kallow {
namespace {

// A box or dialog the designer answered with a key or a click hands its caller that answer: what
// the caller shows next (the file dialog after No at the save question) is asked for too. One
// closed otherwise (by a script, a timer) does not.
class AnswerToCaller {
  public:
    explicit AnswerToCaller(QDialog& dialog) {
        finished_ = QObject::connect(&dialog, &QDialog::finished, &dialog,
                                     [this] { byDesigner_ = DesignerInput::Answering(); });
    }
    ~AnswerToCaller() {
        QObject::disconnect(finished_);
        if (byDesigner_)
            DesignerInput::Answered();
    }
    AnswerToCaller(const AnswerToCaller&) = delete;
    AnswerToCaller& operator=(const AnswerToCaller&) = delete;

  private:
    QMetaObject::Connection finished_;
    bool byDesigner_ = false;
};

QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The buttons of a set in the order the box shows them, left to right, which is the order the
// default's place counts in.
using SetOrder = std::array<QMessageBox::StandardButton, 3>;
SetOrder orderOf(MessageButtons buttons) {
    static const struct {
        MessageButtons buttons;
        SetOrder order;
    } sets[] = {
        {MessageButtons::Ok, {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton}},
        {MessageButtons::OkCancel,
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::NoButton}},
        {MessageButtons::YesNo, {QMessageBox::Yes, QMessageBox::No, QMessageBox::NoButton}},
        {MessageButtons::YesNoCancel, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}},
        {MessageButtons::RetryCancel,
         {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::NoButton}},
        {MessageButtons::AbortRetryIgnore,
         {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}},
    };
    for (const auto& set : sets)
        if (set.buttons == buttons)
            return set.order;
    return sets[0].order;
}

QMessageBox::StandardButton buttonAt(MessageButtons buttons, MessageDefault place) {
    const SetOrder order = orderOf(buttons);
    const QMessageBox::StandardButton chosen = order[static_cast<std::size_t>(place)];
    return chosen != QMessageBox::NoButton ? chosen : order[0];
}

// A button's text as the platform's standard message box writes it, whatever the desktop's
// theme would give: each button has its access key but OK and Cancel, which Enter and Escape
// answer.
QString buttonText(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return QStringLiteral("OK");
        case QMessageBox::Cancel:
            return QStringLiteral("Cancel");
        case QMessageBox::Yes:
            return QStringLiteral("&Yes");
        case QMessageBox::No:
            return QStringLiteral("&No");
        case QMessageBox::Abort:
            return QStringLiteral("&Abort");
        case QMessageBox::Retry:
            return QStringLiteral("&Retry");
        case QMessageBox::Ignore:
            return QStringLiteral("&Ignore");
        default:
            return {};
    }
}

// Shows a set's buttons in the order its name gives. The toolkit lays them out by their roles,
// as the desktop's own dialogs order them: Retry and Ignore accept and Abort rejects, which put
// "Retry Ignore Abort" on the screen, and a GNOME desktop puts Cancel first. The buttons keep
// their places in the row (the stretch before them) and take them in the set's order, the
// keyboard's Tab order too; laid out anew (a change of style), they are ordered again as the box
// shows.
class ButtonsInSetOrder : public QObject {
  public:
    ButtonsInSetOrder(QMessageBox* box, MessageButtons buttons)
        : QObject(box), box_(box), order_(orderOf(buttons)) {
        for (const QMessageBox::StandardButton button : order_)
            if (QAbstractButton* shown = box->button(button))
                shown->setText(buttonText(button));
        apply();
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::Show)
            apply();
        return false;
    }

  private:
    void apply() {
        auto* row = box_->findChild<QDialogButtonBox*>();
        auto* layout = row != nullptr ? qobject_cast<QBoxLayout*>(row->layout()) : nullptr;
        if (layout == nullptr)
            return;
        std::vector<QWidget*> wanted;
        std::vector<int> places;
        for (const QMessageBox::StandardButton button : order_) {
            QWidget* shown = box_->button(button);
            if (shown == nullptr)
                continue;
            const int place = layout->indexOf(shown);
            if (place < 0)
                return;
            wanted.push_back(shown);
            places.push_back(place);
        }
        std::sort(places.begin(), places.end());
        bool inOrder = true;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            inOrder = inOrder && layout->indexOf(wanted[i]) == places[i];
        if (!inOrder) {
            for (QWidget* shown : wanted)
                layout->removeWidget(shown);
            // Put back in rising places, each lands where the set's next button is to be.
            for (std::size_t i = 0; i < wanted.size(); ++i)
                layout->insertWidget(places[i], wanted[i]);
        }
        for (std::size_t i = 1; i < wanted.size(); ++i)
            QWidget::setTabOrder(wanted[i - 1], wanted[i]);
    }

    QMessageBox* box_;
    SetOrder order_;
};

MessageAnswer answerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Retry:
            return MessageAnswer::Retry;
        case QMessageBox::Abort:
            return MessageAnswer::Abort;
        case QMessageBox::Ignore:
            return MessageAnswer::Ignore;
        default:
            return MessageAnswer::Cancel;
    }
}

// Where a file dialog opens: the folder asked for, else that of a file name given with its path,
// else the user's home. Qt's dialog given no folder opens at the list of drives.
QString startFolder(const FileRequest& request) {
    if (!request.folder.isEmpty() && QDir(request.folder).exists()) {
        return request.folder;
    }
    const QFileInfo named(request.fileName);
    if (named.isAbsolute() && named.dir().exists()) {
        return named.absolutePath();
    }
    return QDir::homePath();
}

// Qt's own dialog opens with fixed columns that cut a size ("64....KiB") or a date; the details
// view's size, type and date follow their texts, and the name takes the rest of a dialog opened
// wide enough for all four. A desktop's own dialog, where there is one, lays itself out.
void fitColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr) {
        return;
    }
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const QFontMetrics metrics(details->font());
    // The places beside the list, then a long name with its icon, a size in kibibytes, a type
    // and a date with its time, each with its margins, and the dialog's own.
    const auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    const int wanted =
        (places != nullptr ? places->sizeHint().width() : 0) +
        metrics.horizontalAdvance(QStringLiteral("A design of the north trunk.dsgn")) +
        details->iconSize().width() + metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) +
        metrics.horizontalAdvance(QStringLiteral("dsgn File")) +
        metrics.horizontalAdvance(QStringLiteral("31/12/2099 23:59")) + 4 * 24 + 60;
    int width = std::max(dialog.sizeHint().width(), wanted);
    if (const QScreen* screen = dialog.screen()) {
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    }
    dialog.resize(std::max(dialog.width(), width), dialog.height());
}

void prepare(QFileDialog& dialog, const FileRequest& request) {
    dialog.setDirectory(startFolder(request));
    dialog.setNameFilters(request.nameFilters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    fitColumns(dialog);
}

// Closes a box when the window it belongs to closes for good (a window deleted on close hides
// for the last time; a window merely hidden or minimised keeps its box), so that no box of a
// closed window stays on the screen.
class OwnerWatch : public QObject {
  public:
    OwnerWatch(QDialog* box, QWidget* owner) : box_(box), owner_(owner) {
        if (owner_ != nullptr) {
            owner_->installEventFilter(this);
        }
    }
    ~OwnerWatch() override {
        if (owner_ != nullptr) {
            owner_->removeEventFilter(this);
        }
    }
    bool ownerClosed = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous() &&
            owner_->testAttribute(Qt::WA_DeleteOnClose)) {
            ownerClosed = true;
            if (box_ != nullptr) {
                box_->reject();
            }
        }
        return false;
    }

  private:
    QPointer<QDialog> box_;
    QPointer<QWidget> owner_;
};

}  // namespace

namespace {

// A box answers at once to the key that names a button (Alt+Y, or Y alone, as a box takes it),
// as it does to Enter, Escape, Space and a click. Qt would first show the button pressed for a
// moment, and the keys typed in that moment would reach the box instead of the window that has
// the keyboard after it.
class AnswerAtOnce : public QObject {
  public:
    explicit AnswerAtOnce(QMessageBox* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
        for (QAbstractButton* button : box->buttons())
            button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button == nullptr || static_cast<QShortcutEvent*>(event)->isAmbiguous() ||
                !button->isEnabled())
                return false;
            button->click();
            return true;
        }
        if (event->type() != QEvent::KeyPress || watched != box_)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0)
            return false;
        for (QAbstractButton* button : box_->buttons()) {
            const QKeySequence mnemonic = button->shortcut();
            if (!mnemonic.isEmpty() && mnemonic[0].key() == key->key() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

  private:
    QMessageBox* box_;
};

// A message box sizes itself by its text alone, and a window manager cuts a title that does not
// fit ("Abo...AD"): a spacer as wide as the title and the title bar's buttons keeps it whole.
// The box lays itself out anew when its icon changes, without the spacer: set the icon first.
void keepTitleWhole(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int titleWidth =
            QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) * 5 / 4;
        grid->addItem(new QSpacerItem(titleWidth + 120, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// A box that only its buttons close: Escape and the window manager's close (Alt+F4, the title
// bar's button, which it offers no more) do nothing. A close the program makes itself (a script's
// Quit ending its boxes) still ends it.
class ClosedByButtonsOnly : public QObject {
  public:
    explicit ClosedByButtonsOnly(QMessageBox* box) : QObject(box) {
        box->setWindowFlags((box->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                            ~Qt::WindowCloseButtonHint);
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Cancel))
            return false;
        event->accept();
        return true;
    }
};

// The caption is the title given, an empty one too: the toolkit would put the program's name on
// a window with no title, which the designer would read as the program's own box.
class EmptyCaption : public QObject {
  public:
    explicit EmptyCaption(QWidget* box) : QObject(box) { box->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = static_cast<QWidget*>(watched);
        xcb_connection_t* x = x11::connection();
        if (x == nullptr || !box->windowTitle().isEmpty())
            return false;
        // Made by now, not mapped yet: the window manager reads the empty name as it frames it.
        const auto window = static_cast<xcb_window_t>(box->winId());
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            0, nullptr);
        const xcb_atom_t utf8 = x11::atomNamed(x, "UTF8_STRING");
        for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
            xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, x11::atomNamed(x, name), utf8, 8,
                                0, nullptr);
        xcb_flush(x);
        return false;
    }
};

QMessageBox* makeBox(QWidget* owner, const QString& title, const QString& text,
                     MessageButtons buttons, MessageIcon icon, MessageDefault defaultButton) {
    auto* box = new QMessageBox(standardIcon(icon), title, text, standardButtons(buttons), owner);
    PromptService::MarkShown(*box);
    if (PromptService::OnlyButtonsClose())
        new ClosedByButtonsOnly(box);
    if (title.isEmpty())
        new EmptyCaption(box);
    // Brought by keys typed before a box the designer had not read: they were not typed for it.
    if (DesignerInput::Unseen())
        box->setProperty(PromptService::kUnasked, true);
    keepTitleWhole(*box);
    new ButtonsInSetOrder(box, buttons);
    // Always named: left alone, Qt gives Enter to the first accepting button, which for a
    // question that deletes is the one that deletes.
    box->setDefaultButton(buttonAt(buttons, defaultButton));
    new AnswerAtOnce(box);
    CopyTextOnCtrlC(*box);
    return box;
}

// A box or dialog ends: the keyboard goes on to a window behind it. The program may hand it
// there itself before the box's window has gone, and the toolkit, reading the window system's
// word while the box is still modal, then passes it on to the box and drops it: the window
// system has the keyboard in the window behind, the toolkit has no window active, and every
// shortcut there is dead until a click. Once the box has gone, the toolkit hears again where
// the keyboard is, as the window system would have told it.
void keyboardFollowsX() {
    QTimer::singleShot(0, qApp, [] {
        const QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active->isVisible())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || !TakesInput(top) || !XKeyboardIn(top))
                continue;
            XKeyboardToldToQt(top);
            return;
        }
    });
}

}  // namespace

MessageAnswer QtPromptService::Message(QWidget* owner, const QString& title, const QString& text,
                                       MessageButtons buttons, MessageIcon icon,
                                       MessageDefault defaultButton) {
    // On the heap, guarded: an owner window that closes while the box is up (a client's call
    // served meanwhile) takes its box with it, and the answer is then a cancel.
    QPointer<QMessageBox> box =
        makeBox(FrontOwner(owner), title, text, buttons, icon, defaultButton);
    OwnerWatch watch(box, owner != nullptr ? owner->window() : nullptr);
    const AnswerToCaller answer(*box);
    const int pressed = box->exec();
    keyboardFollowsX();
    if (box.isNull() || watch.ownerClosed) {
        delete box.data();
        return MessageAnswer::Cancel;
    }
    delete box.data();
    return answerOf(pressed);
}

namespace {

// A box or file dialog outlives its answer for a while: keys typed just after the Enter that
// closed it were sent to its windows by the window system before the focus moved on, and arrive
// only once the work the answer started (a design's load) is done. Qt drops keys for a window it no longer
// knows; a hidden one still takes them, and the program hands them to where the keyboard is now.
// The deletion waits for the event loop to have run a while after that work.
struct KeepUntilItsKeysAreIn {
    QPointer<QWidget> dialog;
    explicit KeepUntilItsKeysAreIn(QWidget* kept) : dialog(kept) {}
    KeepUntilItsKeysAreIn(const KeepUntilItsKeysAreIn&) = delete;
    KeepUntilItsKeysAreIn& operator=(const KeepUntilItsKeysAreIn&) = delete;
    ~KeepUntilItsKeysAreIn() {
        if (dialog.isNull())
            return;
        dialog->hide();
        QWidget* kept = dialog.data();
        QTimer::singleShot(1000, kept, [kept] {
            QTimer::singleShot(250, kept, [kept] { kept->deleteLater(); });
        });
    }
};

}  // namespace

void QtPromptService::Notice(QWidget* owner, const QString& title, const QString& text,
                             MessageIcon icon) {
    QPointer<QMessageBox> box =
        makeBox(FrontOwner(owner), title, text, MessageButtons::Ok, icon, MessageDefault::First);
    box->setWindowModality(Qt::NonModal);
    box->setProperty(kEmulatedModal, true);
    // Its own hold gives it only the keys that answer it, with no code typed part way: keys
    // typed for the window behind it go there once it has closed, however it came up.
    box->setProperty(kUnasked, false);
    OwnerWatch watch(box, owner != nullptr ? owner->window() : nullptr);
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->show();
    box->raise();
    box->activateWindow();
    {
        const AnswerToCaller answer(*box);
        loop.exec(QEventLoop::DialogExec);
    }
    const KeepUntilItsKeysAreIn keep(box);
}

namespace {

// An open dialog that says a typed name names no file through the service's own box, which
// goes by the programs' key handling as every other box does, rather than through Qt's.
class OpenFileDialog : public QFileDialog {
  public:
    OpenFileDialog(QWidget* owner, const QString& title, PromptService& prompts)
        : QFileDialog(owner, title), prompts_(prompts) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty() || QFileInfo::exists(chosen.first())) {
            QFileDialog::accept();
            return;
        }
        // Qt's own words, translated as Qt translates them.
        prompts_.Message(this, windowTitle(),
                         QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file "
                                         "name was given.")
                             .arg(QFileInfo(chosen.first()).fileName()),
                         MessageButtons::Ok, MessageIcon::Warning);
    }

  private:
    PromptService& prompts_;
};

}  // namespace

std::optional<QString> QtPromptService::OpenFile(QWidget* owner, const FileRequest& request) {
    QFileDialog& dialog = *new OpenFileDialog(FrontOwner(owner), request.title, *this);
    MarkShown(dialog);
    const KeepUntilItsKeysAreIn keep(&dialog);
    const AnswerToCaller answer(dialog);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

namespace {

// A save dialog that asks before it overwrites a file through the service's own box, which
// answers every way alike, rather than through Qt's.
class SaveFileDialog : public QFileDialog {
  public:
    using Replace = std::function<bool(QFileDialog& dialog, const QString& name)>;
    using Refuse = std::function<void(QFileDialog& dialog, const QString& folder)>;
    SaveFileDialog(QWidget* owner, const QString& title, Replace replace, Refuse missingFolder)
        : QFileDialog(owner, title),
          replace_(std::move(replace)),
          missingFolder_(std::move(missingFolder)) {
        setAcceptMode(QFileDialog::AcceptSave);
        setOption(QFileDialog::DontConfirmOverwrite, true);
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        // Qt decides whether a typed name is a folder, and so gets no default extension, in the
        // folder the program was started from rather than in the dialog's: "o" typed where the
        // program's own folder holds a folder "o" would be saved as "o". The name is judged where
        // it is saved.
        QString name = chosen.first();
        const QFileInfo typed(name);
        if (!defaultSuffix().isEmpty() && !typed.isDir() && !typed.fileName().contains('.'))
            name += '.' + defaultSuffix();
        const QFileInfo file(name);
        if (file.isDir()) {
            // Opened, as Qt does with a folder.
            QFileDialog::accept();
            return;
        }
        // A folder typed wrong would otherwise be found only by the save, once the dialog and
        // the name typed into it have gone.
        if (missingFolder_ && !file.absoluteDir().exists()) {
            missingFolder_(*this, QDir::toNativeSeparators(file.absolutePath()));
            return;
        }
        if (replace_ && file.exists() && !replace_(*this, file.fileName()))
            return;
        chosen_ = name;
        QFileDialog::accept();
    }
    // The file accepted; empty until one is.
    const QString& Chosen() const { return chosen_; }

  private:
    Replace replace_;
    Refuse missingFolder_;
    QString chosen_;
};

}  // namespace

std::optional<QString> QtPromptService::SaveFile(QWidget* owner, const FileRequest& request) {
    SaveFileDialog::Replace replace;
    if (request.confirmOverwrite) {
        // Qt's own question, in its words; No is the default, as a question that destroys work
        // has it.
        replace = [this](QFileDialog& dialog, const QString& name) {
            return Message(&dialog, dialog.windowTitle(),
                           QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                               .arg(name),
                           MessageButtons::YesNo, MessageIcon::Warning,
                           MessageDefault::Second) == MessageAnswer::Yes;
        };
    }
    SaveFileDialog::Refuse missingFolder;
    if (request.pathMustExist) {
        // Qt's own words, as its dialogs say it of a folder they cannot find.
        missingFolder = [this](QFileDialog& dialog, const QString& folder) {
            Message(&dialog, dialog.windowTitle(),
                    QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct "
                                    "directory name was given.")
                        .arg(folder),
                    MessageButtons::Ok, MessageIcon::Warning, MessageDefault::First);
        };
    }
    auto& dialog = *new SaveFileDialog(FrontOwner(owner), request.title, replace, missingFolder);
    MarkShown(dialog);
    const KeepUntilItsKeysAreIn keep(&dialog);
    const AnswerToCaller answer(dialog);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) {
        return std::nullopt;
    }
    return dialog.Chosen();
}

bool QtPromptService::ChoosePrinter(QWidget* owner, QPrinter& printer) {
    if (!PrinterInstalled()) {
        // The print dialog would offer nothing but its file output: ask for the PDF file.
        FileRequest request;
        request.title = QStringLiteral("Print to PDF");
        request.folder = QDir::homePath();
        const QString name = printer.docName().trimmed();
        request.fileName = (name.isEmpty() ? QStringLiteral("Untitled") : name) + ".pdf";
        request.defaultSuffix = QStringLiteral("pdf");
        request.nameFilters = {QStringLiteral("PDF Files (*.pdf)")};
        const auto file = SaveFile(owner, request);
        if (!file)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*file);
        return true;
    }
    QPrintDialog dialog(&printer, FrontOwner(owner));
    MarkShown(dialog);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The dialog's file output is how a PDF is made on this desktop.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    const AnswerToCaller answer(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void QtPromptService::About(QWidget* owner, const QString& title, const QString& version) {
    // Built as every other box, wide enough for its caption: Qt's own About box sizes itself by
    // its three short lines, and the window manager then cuts "About Orvane" to "A… ne".
    QPointer<QMessageBox> box =
        makeBox(FrontOwner(owner), QObject::tr("About %1").arg(title),
                QStringLiteral("<b>%1</b><br>Version %2<br>Orvane").arg(title, version),
                MessageButtons::Ok, MessageIcon::None, MessageDefault::First);
    box->setObjectName(QStringLiteral("aboutBox"));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        box->setIconPixmap(icon.pixmap(48, 48));
        keepTitleWhole(*box);
    }
    OwnerWatch watch(box, owner != nullptr ? owner->window() : nullptr);
    {
        const AnswerToCaller answer(*box);
        box->exec();
    }
    delete box.data();
}

void QtPromptService::OpenHelp(QWidget* owner, const QUrl& page) {
    if (!QDesktopServices::openUrl(page)) {
        Message(owner, QStringLiteral("Help"),
                QStringLiteral("The help page \"%1\" cannot be opened: no program to show web "
                               "pages is set up on this computer (xdg-open failed).")
                    .arg(page.toLocalFile()),
                MessageButtons::Ok, MessageIcon::Warning);
    }
}

int QtPromptService::RunDialog(QDialog& dialog) {
    // A dialog made for no window belongs to the one it comes up over: a script's Quit of that
    // window ends it with the window's other boxes, and no other Quit does.
    if (dialog.parentWidget() == nullptr)
        dialog.setProperty(kShownOver, QVariant::fromValue(QPointer<QWidget>(WindowInFront())));
    MarkShown(dialog);
    // A box a window made for itself copies its text as the service's own boxes do.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog))
        CopyTextOnCtrlC(*box);
    const AnswerToCaller answer(dialog);
    const int result = dialog.exec();
    keyboardFollowsX();
    return result;
}

std::optional<QColor> QtPromptService::ChooseColor(QWidget* owner, const QColor& initial) {
    QColorDialog dialog(initial, FrontOwner(owner));
    MarkShown(dialog);
    const AnswerToCaller answer(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.selectedColor();
}

std::optional<FontChoice> QtPromptService::ChooseFont(QWidget* owner, const FontChoice& initial) {
    QFont font(initial.name, initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeout);
    FontColorDialog dialog(font, initial.color, FrontOwner(owner));
    MarkShown(dialog);
    const AnswerToCaller answer(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QFont chosen = dialog.SelectedFont();
    return FontChoice{chosen.family(),       chosen.pointSize(), chosen.bold(),
                      chosen.italic(),       chosen.underline(), chosen.strikeOut(),
                      dialog.SelectedColor()};
}

void QtPromptService::OpenWebPage(QWidget*, const QUrl& page) {
    QDesktopServices::openUrl(page);
}

}  // namespace kallow
