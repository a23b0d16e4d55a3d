// The real About box and file dialog on an X server with a window manager, where the manager
// draws the caption and the screen may be small: read while they are up, then closed.
#include <kallow/DesignerInput.h>
#include <kallow/QtPromptService.h>
#include <kallow/ReadingPause.h>
#include <kallow/UnaskedBoxGuard.h>
#include <kallow/X11Calls.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace kallow {
namespace {

bool onDesktop() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A generous bound: a loaded machine may take seconds to map a window.
bool waitFor(const std::function<bool()>& done, int milliseconds = 15000) {
    return QTest::qWaitFor(done, milliseconds);
}

// Runs `play` on the modal window once it is on the screen. `play` closes it; a window that
// never came up is closed here, so that the test fails rather than hangs.
void whenShown(const std::function<void(QWidget&)>& play) {
    QTimer::singleShot(0, [play] {
        QWidget* modal = nullptr;
        const bool up = waitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->isVisible() && modal->windowHandle() != nullptr &&
                   modal->windowHandle()->isExposed();
        });
        if (up) {
            // The manager's frame, for the picture only: a manager still starting frames late.
            waitFor([&] { return modal->frameGeometry().height() > modal->height(); }, 2000);
            play(*modal);
            return;
        }
        ADD_FAILURE() << "no modal window came up";
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
    });
}

// The window with its frame and caption as the screen shows it, saved under the temporary
// folder to be looked at; the name carries the locale and the screen's size.
QString savePicture(QWidget& window, const QString& name) {
    const QString folder = QDir::temp().filePath(QStringLiteral("orvane-pictures"));
    QDir().mkpath(folder);
    const QSize screen = window.screen()->size();
    const QString file = QStringLiteral("%1/%2-%3-%4x%5.png")
                             .arg(folder, name, QString::fromLocal8Bit(qgetenv("LANG")))
                             .arg(screen.width())
                             .arg(screen.height());
    const QRect frame = window.frameGeometry().contains(window.geometry()) ? window.frameGeometry()
                                                                           : window.geometry();
    window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
    return file;
}

TEST(QtPromptServiceDesktopTest, TheAboutBoxIsWideEnoughForItsWholeCaption) {
    if (!onDesktop())
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    // Without and with the program's icon, which the box shows in place of its own.
    QPixmap icon(64, 64);
    icon.fill(Qt::darkBlue);
    for (const QIcon& programIcon : {QIcon(), QIcon(icon)}) {
        SCOPED_TRACE(programIcon.isNull() ? "no icon" : "the program's icon");
        QApplication::setWindowIcon(programIcon);
        QString caption;
        int width = 0;
        whenShown([&](QWidget& box) {
            caption = box.windowTitle();
            width = box.width();
            savePicture(box, programIcon.isNull() ? QStringLiteral("about-box")
                                                  : QStringLiteral("about-box-icon"));
            qobject_cast<QDialog*>(&box)->accept();
        });
        QtPromptService().About(nullptr, QStringLiteral("Orvane"), QStringLiteral("2.5.207"));
        EXPECT_EQ(caption, QStringLiteral("About Orvane"));
        // The manager draws the caption in a bold face, with its icon and three buttons beside
        // it.
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 100)
            << caption.toStdString();
    }
    QApplication::setWindowIcon(QIcon());
}

void writeFile(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

// Every cell of the details view is wider than its text: a size, type or date that does not
// fit is cut ("64....KiB").
TEST(QtPromptServiceDesktopTest, TheSaveDialogShowsWholeSizesTypesAndDatesAtItsOpeningSize) {
    if (!onDesktop())
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    QTemporaryDir designs;
    writeFile(designs.filePath(QStringLiteral("North trunk.dsgn")), 65 * 1024 + 300);
    writeFile(designs.filePath(QStringLiteral("Main street.dsgn")), 1300 * 1024);
    writeFile(designs.filePath(QStringLiteral("Spur 7.dsgn")), 3000);

    QStringList cut;
    bool shown = false;
    whenShown([&](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr);
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        dialog->setViewMode(QFileDialog::Detail);
        const QAbstractItemModel* model = details->model();
        const auto cutCells = [&] {
            QStringList found;
            const QFontMetrics metrics(details->font());
            const QHeaderView* header = details->header();
            // What the view's cells keep free on either side of a text.
            const int margins =
                (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) +
                 1) *
                2;
            for (int row = 0; row < model->rowCount(details->rootIndex()); ++row)
                for (int column = 0; column < 4; ++column) {
                    const QModelIndex cell = model->index(row, column, details->rootIndex());
                    const QString text = cell.data().toString();
                    // The name has its icon before it; every cell has its margins.
                    const int needed = metrics.horizontalAdvance(text) + margins +
                                       (column == 0 ? details->iconSize().width() + margins : 0);
                    if (header->sectionSize(column) < needed ||
                        header->sectionViewportPosition(column) + needed >
                            details->viewport()->width())
                        found << QStringLiteral("%1 (%2 of %3 px)")
                                     .arg(text)
                                     .arg(header->sectionSize(column))
                                     .arg(needed);
                }
            return found;
        };
        shown = waitFor([&] { return model->rowCount(details->rootIndex()) == 3; });
        // The columns follow the rows as they come in; give them the time a busy machine takes.
        waitFor([&] { return cutCells().isEmpty(); }, 5000);
        cut = cutCells();
        savePicture(*dialog, QStringLiteral("save-as"));
        dialog->reject();
    });
    FileRequest request;
    request.folder = designs.path();
    request.fileName = QStringLiteral("North trunk.dsgn");
    request.nameFilters = {QStringLiteral("Orvane Design database (*.dsgn)"),
                           QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("dsgn");
    QtPromptService().SaveFile(nullptr, request);
    EXPECT_TRUE(shown) << "the dialog did not list the folder's three designs";
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// A box the program shows by itself (the CAD bridge's note at its start), in a program whose only
// key handling is the guard: a Return typed as it comes up does not pass it unseen, however late a
// busy program reads it; once the designer has had it in front for a moment, Return answers it.
// The program is held up on purpose after the first Return is typed, so that it reads the key
// only after the pause: the key is judged by when it was typed, by the window system's clock.
TEST(QtPromptServiceDesktopTest, AReturnTypedAsABoxNotAskedForComesUpDoesNotPassIt) {
    if (!onDesktop())
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
    // Shown by the program itself, as at the bridge's start: the keys of the tests before are
    // long handled.
    ASSERT_TRUE(waitFor([] { return !DesignerInput::Answering(); }));
    const UnaskedBoxGuard guard;
    // When each Return was typed, by the window system's clock, seen before the guard sees it.
    struct TypedReturns : QObject {
        std::optional<std::uint64_t> last;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && event->spontaneous() &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                last = static_cast<QKeyEvent*>(event)->timestamp();
            return false;
        }
    } typed;
    qApp->installEventFilter(&typed);
    QtPromptService prompts;
    const auto typeReturn = [] {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("Return")});
    };
    // A machine so busy that the first Return is typed only a pause after the box came proves
    // nothing of it: such a round is shown again.
    bool proved = false;
    for (int round = 0; round < 5 && !proved && !HasFailure(); ++round) {
        // The Return comes as the window manager puts the box in front.
        QTimer comes;
        QObject::connect(&comes, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || !box->isActiveWindow())
                return;
            comes.stop();
            typed.last.reset();
            typeReturn();
            QThread::msleep(ReadingPause() + 500);
            if (!waitFor([&] { return typed.last.has_value(); }, 60000)) {
                ADD_FAILURE() << "the Return never reached the program";
                static_cast<QDialog*>(box)->reject();
                return;
            }
            const std::optional<std::uint32_t> inFront = guard.InFrontSince(box);
            if (!inFront || static_cast<std::int32_t>(static_cast<std::uint32_t>(*typed.last) -
                                                      *inFront) >= ReadingPause())
                return;
            proved = true;
            EXPECT_TRUE(box->isVisible()) << "the Return typed as the box came up answered it";
            QTest::qWait(ReadingPause() + 500);
            typeReturn();
            if (!waitFor([&] { return !box->isVisible(); }, 60000)) {
                ADD_FAILURE() << "the Return after the pause did not answer the box";
                static_cast<QDialog*>(box)->reject();
            }
        });
        comes.start(5);
        prompts.Message(nullptr, QStringLiteral("AutoCAD LT Note (IMPORTANT)"),
                        QStringLiteral("A note the bridge shows at its start."), MessageButtons::Ok,
                        MessageIcon::Information);
    }
    qApp->removeEventFilter(&typed);
    EXPECT_TRUE(proved) << "in five rounds no Return was typed within a pause of the box coming";
}

// What the window system tells the program about a box, seen before the program's own handling:
// the window manager's close, and the window system's time when asked for it.
class BoxWatch : public QAbstractNativeEventFilter {
  public:
    BoxWatch()
        : x_(x11::connection()),
          protocols_(x11::atomNamed(x_, "WM_PROTOCOLS")),
          close_(x11::atomNamed(x_, "WM_DELETE_WINDOW")),
          clock_(x11::atomNamed(x_, "_ORVANE_TEST_CLOCK")) {
        qApp->installNativeEventFilter(this);
    }
    ~BoxWatch() override { qApp->removeNativeEventFilter(this); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    void Watch(const QWidget& box) {
        box_ = static_cast<xcb_window_t>(box.internalWinId());
        closedAt.reset();
    }
    // When the window manager sent its close of the box, by the window system's clock.
    std::optional<std::uint32_t> closedAt;
    // The window system's time now: an empty append to a property stamps its change with it.
    std::optional<std::uint32_t> Now() {
        now_.reset();
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, box_, clock_, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(x_);
        waitFor([&] { return now_.has_value(); });
        return now_;
    }
    // Sends the box an expose, behind whatever the window system sent it before.
    void ExposeBehind() {
        xcb_expose_event_t expose{};
        expose.response_type = XCB_EXPOSE;
        expose.window = box_;
        expose.width = 1;
        expose.height = 1;
        xcb_send_event(x_, 0, box_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&expose));
        xcb_flush(x_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            if (client->window == box_ && client->format == 32 && client->type == protocols_ &&
                client->data.data32[0] == close_)
                closedAt = client->data.data32[1];
        } else if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == box_ && change->atom == clock_) {
                now_ = change->time;
                return true;
            }
        }
        return false;
    }

  private:
    xcb_connection_t* x_;
    xcb_atom_t protocols_;
    xcb_atom_t close_;
    xcb_atom_t clock_;
    xcb_window_t box_ = XCB_NONE;
    std::optional<std::uint32_t> now_;
};

// Alt+F4 is the window manager's, which closes the window in front with it. Typed as a box the
// program shows by itself comes up, it was meant for the window the box came over: the box stays,
// to be answered once read. Typed once the designer has had the box in front for a moment, it
// closes the box as Cancel.
TEST(QtPromptServiceDesktopTest, AltF4TypedAsABoxNotAskedForComesUpLeavesItUp) {
    if (!onDesktop())
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
    const UnaskedBoxGuard guard;
    // Installed after the guard, it sees each event first.
    BoxWatch watch;
    const struct {
        const char* typed;
        bool afterPause;
        MessageAnswer answer;  // the box's, which the test answers OK where it stays
    } cases[] = {
        {"as the box comes up", false, MessageAnswer::Ok},
        {"after the pause", true, MessageAnswer::Cancel},
    };
    QtPromptService prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A machine so busy that Alt+F4 reaches the window manager only a pause after the box
        // came proves nothing of a key typed as it comes: such a round is shown again.
        bool proved = false;
        const bool failedBefore = HasFailure();
        for (int round = 0; round < 5 && !proved && HasFailure() == failedBefore; ++round) {
            // Shown by the program itself: the answer to the box before is over.
            ASSERT_TRUE(waitFor([] { return !DesignerInput::Answering(); }));
            whenShown([&](QWidget& box) {
                watch.Watch(box);
                std::optional<std::uint32_t> inFront;
                if (!waitFor([&] {
                        inFront = guard.InFrontSince(&box);
                        return box.isActiveWindow() && inFront.has_value();
                    })) {
                    ADD_FAILURE() << "the box did not come in front";
                    static_cast<QDialog&>(box).done(-1);
                    return;
                }
                const auto since = [&](std::uint32_t time) {
                    return static_cast<std::int32_t>(time - *inFront);
                };
                if (c.afterPause && !waitFor([&] {
                        const std::optional<std::uint32_t> now = watch.Now();
                        return now && since(*now) >= ReadingPause();
                    })) {
                    ADD_FAILURE() << "the window system's clock did not pass the pause";
                    static_cast<QDialog&>(box).done(-1);
                    return;
                }
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QStringLiteral("alt+F4")});
                if (!waitFor([&] { return watch.closedAt.has_value(); }, 60000)) {
                    ADD_FAILURE() << "the window manager did not close the box";
                    static_cast<QDialog&>(box).done(-1);
                    return;
                }
                proved = c.afterPause || since(*watch.closedAt) < ReadingPause();
                if (c.afterPause && !waitFor([&] { return !box.isVisible(); })) {
                    ADD_FAILURE() << "Alt+F4 typed after the pause did not close the box";
                    static_cast<QDialog&>(box).done(-1);
                }
                if (!proved || c.afterPause) {
                    static_cast<QDialog&>(box).done(-1);
                    return;
                }
                // Qt hands the window system's events on in order: once the box has the expose
                // sent behind the close, the close has been dealt with.
                bool exposed = false;
                struct Exposes : QObject {
                    bool* seen;
                    explicit Exposes(bool* flag) : seen(flag) {}
                    bool eventFilter(QObject*, QEvent* event) override {
                        *seen = *seen || event->type() == QEvent::Expose;
                        return false;
                    }
                } exposes(&exposed);
                const QPointer<QWindow> window = box.windowHandle();
                window->installEventFilter(&exposes);
                watch.ExposeBehind();
                waitFor([&] { return exposed || !box.isVisible(); });
                if (!window.isNull())
                    window->removeEventFilter(&exposes);
                EXPECT_TRUE(box.isVisible()) << "Alt+F4 typed as the box came up closed it unread";
                if (box.isVisible())
                    static_cast<QMessageBox&>(box).defaultButton()->click();
            });
            const MessageAnswer answer =
                prompts.Message(nullptr, QStringLiteral("AutoCAD LT Note (IMPORTANT)"),
                                QStringLiteral("A note the bridge shows at its start."),
                                MessageButtons::OkCancel, MessageIcon::Information);
            if (proved) {
                EXPECT_EQ(answer, c.answer);
            }
        }
        EXPECT_TRUE(proved || HasFailure() != failedBefore)
            << "in five rounds no Alt+F4 was typed within a pause of the box coming";
    }
}

// Each set of a box's buttons shows in the order its name gives, left to right, and every button
// but OK and Cancel, which Enter and Escape answer, has its access key: typed alone or with Alt it
// answers the box at once.
TEST(QtPromptServiceDesktopTest, ABoxShowsItsButtonsInTheirSetsOrderEachWithItsAccessKey) {
    if (!onDesktop())
        GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
    const struct {
        MessageButtons buttons;
        const char* shown;  // the buttons' texts from left to right
        const char* key;    // typed with xdotool
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::AbortRetryIgnore, "&Abort &Retry &Ignore", "i", MessageAnswer::Ignore},
        {MessageButtons::AbortRetryIgnore, "&Abort &Retry &Ignore", "alt+i", MessageAnswer::Ignore},
        {MessageButtons::AbortRetryIgnore, "&Abort &Retry &Ignore", "a", MessageAnswer::Abort},
        {MessageButtons::AbortRetryIgnore, "&Abort &Retry &Ignore", "alt+r", MessageAnswer::Retry},
        {MessageButtons::RetryCancel, "&Retry Cancel", "r", MessageAnswer::Retry},
        {MessageButtons::RetryCancel, "&Retry Cancel", "Escape", MessageAnswer::Cancel},
        {MessageButtons::YesNoCancel, "&Yes &No Cancel", "alt+n", MessageAnswer::No},
        {MessageButtons::YesNo, "&Yes &No", "y", MessageAnswer::Yes},
        {MessageButtons::OkCancel, "OK Cancel", "Escape", MessageAnswer::Cancel},
        {MessageButtons::Ok, "OK", "Return", MessageAnswer::Ok},
    };
    QtPromptService prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + ", " + c.key);
        QString shown;
        whenShown([&](QWidget& box) {
            QList<QAbstractButton*> buttons = static_cast<QMessageBox&>(box).buttons();
            std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            QStringList texts;
            for (const QAbstractButton* button : buttons)
                texts << button->text();
            shown = texts.join(' ');
            // Typed once the box has the keyboard, which the window manager gives it.
            if (!waitFor([&] { return box.isActiveWindow(); }))
                ADD_FAILURE() << "the box did not get the keyboard";
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), c.key});
            if (!waitFor([&] { return !box.isVisible(); })) {
                ADD_FAILURE() << "the key did not answer the box";
                static_cast<QDialog&>(box).done(-1);
            }
        });
        EXPECT_EQ(prompts.Message(nullptr, QStringLiteral("Macro"), QStringLiteral("Go on?"),
                                  c.buttons, MessageIcon::Question, MessageDefault::Second),
                  c.answer);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

}  // namespace
}  // namespace kallow
