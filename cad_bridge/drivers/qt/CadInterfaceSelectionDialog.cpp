/*
 * Builds the window in which the designer picks the CAD program and passes clicks and typing on to
 * a presenter that holds the state. Signals of the radio buttons and the path box write to the
 * presenter, and refresh() copies its captions, paths and choice back into the controls.
 * ShowModal() activates the presenter and refreshes again, because the constructor's refresh shows
 * the state before detection. Failures in Browse, Help and the note are logged inside the
 * handlers, so that no exception leaves a Qt slot and the window stays usable.
 */
#include "CadInterfaceSelectionDialog.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>

#include "platform/BridgeErrors.h"

namespace welmar {

// The presenter stores the choice in the caller's options on OK, so options has to outlive the
// dialog. Child widgets get this as parent and are deleted with it.
CadInterfaceSelectionDialog::CadInterfaceSelectionDialog(
    CadOptions& options, CadSettingsPresenter::DriverFactory newDriver,
    std::function<std::string()> registeredPath, QWidget* parent)
    : QDialog(parent), presenter_(options, std::move(newDriver), std::move(registeredPath)) {
    setObjectName(QStringLiteral("frmCADSettings"));
    setWindowTitle(QStringLiteral("CAD Interface Selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    // The index, 1 to 4, is also the button's id in the group, so idClicked hands the presenter
    // its option number; the array holds the button at index - 1. Index 2 gives optCad_[1], named
    // "optCad2".
    const auto addOption = [&](int index) {
        optCad_[index - 1] = new QRadioButton(this);
        optCad_[index - 1]->setObjectName(QStringLiteral("optCad%1").arg(index));
        group->addButton(optCad_[index - 1], index);
        layout->addWidget(optCad_[index - 1]);
    };
    for (int i = 1; i <= 3; ++i) {
        addOption(i);
        label1_[i - 1] = new QLabel(this);
        label1_[i - 1]->setObjectName(QStringLiteral("Label1%1").arg(i));
        label1_[i - 1]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label1_[i - 1]->setMinimumHeight(fontMetrics().height() + 6);
        layout->addWidget(label1_[i - 1]);
    }
    cmdBrowse_ = new QPushButton(QStringLiteral("&Browse..."), this);
    cmdBrowse_->setObjectName(QStringLiteral("cmdBrowse"));
    // With no program found the options are disabled and Browse is the first control to take
    // the focus; Enter still presses OK, the default button, rather than opening a file dialog.
    cmdBrowse_->setAutoDefault(false);
    auto* browseRow = new QHBoxLayout;
    browseRow->addStretch();
    browseRow->addWidget(cmdBrowse_);
    layout->addLayout(browseRow);
    // Made after Browse rather than in the loop, so that it is laid out and reached by Tab after
    // it. Its path is the edit box below, not a label.
    addOption(4);
    txtGenericPath_ = new QLineEdit(this);
    txtGenericPath_->setObjectName(QStringLiteral("txtGenericPath"));
    layout->addWidget(txtGenericPath_);
    auto* note = new QLabel(
        QStringLiteral("After selecting \"OK\", this screen will not be shown again unless the "
                       "CAD Interface setting is reset from the CAD Setup utility."),
        this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdAction_[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction_[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        buttons->addWidget(cmdAction_[i]);
    }
    cmdAction_[0]->setDefault(true);
    layout->addLayout(buttons);

    connect(cmdBrowse_, &QPushButton::clicked, this, [this] { browse(); });
    connect(cmdAction_[0], &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdAction_[1], &QPushButton::clicked, this, [this] { reject(); });
    // idClicked comes from a click and not from setChecked(), so refresh() can check a button
    // without writing the choice back.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int index) { presenter_.SetChosen(index); });
    // textEdited is silent on setText(), so code that fills the box must tell the presenter
    // itself, as browse() does.
    connect(txtGenericPath_, &QLineEdit::textEdited, this,
            [this](const QString& text) { presenter_.SetProgramPath(text.toStdString()); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { showHelp(); });

    setFixedSize(360, 300);
    // Needs the fixed size set above. On an available area of 1920 x 1080 from 0,0 the centres are
    // 959,539 and 179,149, which puts the corner at 780,390. Without a screen the window is not
    // moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    refresh();
}

void CadInterfaceSelectionDialog::refresh() {
    for (int i = 1; i <= 4; ++i) {
        const auto& choice = presenter_.Option(i);
        optCad_[i - 1]->setText(QString::fromStdString(choice.caption));
        optCad_[i - 1]->setEnabled(choice.enabled);
        if (i <= 3)
            label1_[i - 1]->setText(QString::fromStdString(choice.path));
    }
    // A choice outside 1 to 4 leaves the buttons as they are instead of indexing past optCad_.
    if (presenter_.Chosen() >= 1 && presenter_.Chosen() <= 4)
        optCad_[presenter_.Chosen() - 1]->setChecked(true);
    txtGenericPath_->setText(QString::fromStdString(presenter_.ProgramPath()));
}

void CadInterfaceSelectionDialog::ShowModal() {
    presenter_.Activate();
    refresh();
    kallow::PromptService::Current().RunDialog(*this);
}

void CadInterfaceSelectionDialog::browse() {
    try {
        kallow::KallowDialog dialog;
        // Cancelling leaves through the catch below, so the old path, still in FileName, is not
        // stored as if it had been picked.
        dialog.CancelRaisesError = true;
        dialog.FileName = txtGenericPath_->text();
        dialog.Filter = QStringLiteral("Application Executables (*.exe)|*.exe");
        dialog.DialogTitle = QStringLiteral("Browse");
        dialog.OwnerWindow = this;
        dialog.Flags = 0x1004;
        dialog.OpenDialog();
        if (!dialog.FileName.isEmpty()) {
            txtGenericPath_->setText(dialog.FileName);
            presenter_.SetProgramPath(dialog.FileName.toStdString());
        }
    } catch (const automation::Error& error) {
        // Cancelling is an ordinary answer and leaves no log entry; other errors do.
        if (error.Number() != kallow::KallowDialog::kCancelError)
            CadBridge::LogError(error, "frgCADSettings.Browse");
    } catch (...) {
        CadBridge::LogError("frgCADSettings.Browse");
    }
}

void CadInterfaceSelectionDialog::showHelp() {
    try {
        // The CAD bridge's page, which the toolbar's Help button opens too.
        kallow::KallowDialog dialog;
        dialog.OwnerWindow = this;
        dialog.HelpContext = QStringLiteral("11000");
        dialog.HelpCommand = kallow::KallowDialog::kHelpContext;
        dialog.HelpWindow();
    } catch (...) {
        CadBridge::LogError("frgCADSettings.Help");
    }
}

// Ok() stores the choice and tells whether the note is due, as it is for AutoCAD LT. The choice
// stands by then, so a note that fails is logged and the dialog still closes as accepted.
void CadInterfaceSelectionDialog::ok() {
    if (presenter_.Ok()) {
        try {
            // Read before it is answered, although OK brings it: the CAD program starts once it
            // goes, and a key typed on behind OK (a second Return, Alt+F4 for the window that
            // was in front) was not typed for a note nobody has seen yet.
            const kallow::PromptService::Unasked unasked;
            kallow::PromptService::Current().Message(
                this, QString::fromLatin1(CadSettingsPresenter::kNoteTitle),
                QString::fromStdString(CadSettingsPresenter::NoteText()),
                kallow::MessageButtons::Ok, kallow::MessageIcon::Information);
        } catch (...) {
            CadBridge::LogError("frgCADSettings.Action_Click");
        }
    }
    done(QDialog::Accepted);
}

// Reached from the Cancel button and, through QDialog, from Escape and the window's close button.
// It never calls the presenter's Ok(), so nothing is stored.
void CadInterfaceSelectionDialog::reject() {
    done(QDialog::Rejected);
}

}  // namespace welmar
