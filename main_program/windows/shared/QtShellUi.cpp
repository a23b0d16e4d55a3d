#include "windows/shared/QtShellUi.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <automation/Error.h>
#include <kallow/DesignerInput.h>
#include <kallow/KallowDialog.h>
#include <kallow/PromptService.h>

namespace orvdesk {

namespace {

kallow::MessageButtons toKallow(ShellUi::Buttons buttons) {
    switch (buttons) {
        case ShellUi::Buttons::Ok:
            return kallow::MessageButtons::Ok;
        case ShellUi::Buttons::OkCancel:
            return kallow::MessageButtons::OkCancel;
        case ShellUi::Buttons::YesNo:
            return kallow::MessageButtons::YesNo;
        case ShellUi::Buttons::YesNoCancel:
            return kallow::MessageButtons::YesNoCancel;
        case ShellUi::Buttons::RetryCancel:
            return kallow::MessageButtons::RetryCancel;
        case ShellUi::Buttons::AbortRetryIgnore:
            return kallow::MessageButtons::AbortRetryIgnore;
    }
    return kallow::MessageButtons::Ok;
}

kallow::MessageIcon toKallow(ShellUi::Icon icon) {
    switch (icon) {
        case ShellUi::Icon::None:
            return kallow::MessageIcon::None;
        case ShellUi::Icon::Information:
            return kallow::MessageIcon::Information;
        case ShellUi::Icon::Question:
            return kallow::MessageIcon::Question;
        case ShellUi::Icon::Exclamation:
            return kallow::MessageIcon::Warning;
        case ShellUi::Icon::Critical:
            return kallow::MessageIcon::Critical;
    }
    return kallow::MessageIcon::None;
}

ShellUi::Answer fromKallow(kallow::MessageAnswer answer) {
    switch (answer) {
        case kallow::MessageAnswer::Ok:
            return ShellUi::Answer::Ok;
        case kallow::MessageAnswer::Cancel:
            return ShellUi::Answer::Cancel;
        case kallow::MessageAnswer::Yes:
            return ShellUi::Answer::Yes;
        case kallow::MessageAnswer::No:
            return ShellUi::Answer::No;
        case kallow::MessageAnswer::Retry:
            return ShellUi::Answer::Retry;
        case kallow::MessageAnswer::Abort:
            return ShellUi::Answer::Abort;
        case kallow::MessageAnswer::Ignore:
            return ShellUi::Answer::Ignore;
    }
    return ShellUi::Answer::Cancel;
}

// Screens report logical pixels; a twip is 1/1440 inch.
float twipsPerPixel(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 15.0f;
    const qreal dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? static_cast<float>(1440.0 / dpi) : 15.0f;
}

// Where Cancel stands in a set of buttons; the first button for a set without one.
kallow::MessageDefault cancelPlace(ShellUi::Buttons buttons) {
    switch (buttons) {
        case ShellUi::Buttons::OkCancel:
        case ShellUi::Buttons::RetryCancel:
            return kallow::MessageDefault::Second;
        case ShellUi::Buttons::YesNoCancel:
            return kallow::MessageDefault::Third;
        default:
            return kallow::MessageDefault::First;
    }
}

}  // namespace

ShellUi::Answer QtShellUi::Message(const std::string& title, const std::string& text,
                                   Buttons buttons, Icon icon, bool defaultCancel) {
    return fromKallow(kallow::PromptService::Current().Message(
        owner_, QString::fromStdString(title), QString::fromStdString(text), toKallow(buttons),
        toKallow(icon),
        defaultCancel ? cancelPlace(buttons) : kallow::MessageDefault::First));
}

void QtShellUi::TellUnasked(const std::string& title, const std::string& text, Icon icon) {
    const kallow::PromptService::Unasked unasked;
    Message(title, text, Buttons::Ok, icon, false);
}

void QtShellUi::TellUnaskedAfterCall(const std::string& title, const std::string& text,
                                     Icon icon) {
    // Queued behind the call's own answer: the box is up once the script has its words, and the
    // designer answers it in their own time.
    QPointer<QWidget> owner = owner_;
    QTimer::singleShot(0, QCoreApplication::instance(), [owner, title, text, icon] {
        const kallow::PromptService::Unasked unasked;
        kallow::PromptService::Current().Message(owner, QString::fromStdString(title),
                                                 QString::fromStdString(text),
                                                 kallow::MessageButtons::Ok, toKallow(icon));
    });
}

ShellUi::Answer QtShellUi::AskUnasked(const std::string& title, const std::string& text,
                                      Buttons buttons, Icon icon) {
    const kallow::PromptService::Unasked unasked;
    return Message(title, text, buttons, icon, false);
}

std::optional<std::string> QtShellUi::ChooseFile(const FileDialog& dialog) {
    kallow::KallowDialog files;
    files.OwnerWindow = owner_;
    files.Filter = QString::fromStdString(dialog.filter);
    files.FileName = QString::fromStdString(dialog.fileName);
    files.InitialDir = QString::fromStdString(dialog.initialDir);
    files.DefaultExt = QString::fromStdString(dialog.defaultExt);
    files.Flags = dialog.flags;
    files.CancelRaisesError = true;
    try {
        if (dialog.save)
            files.SaveDialog();
        else
            files.OpenDialog();
    } catch (const automation::Error& error) {
        if (error.Number() == kallow::KallowDialog::kCancelError)
            return std::nullopt;
        throw;
    }
    return files.FileName.toStdString();
}

void QtShellUi::SetPointer(Pointer pointer) {
    // The designer waits for work (a load, a save, an import) and may type on meanwhile: what
    // the work then has to say was not asked for by the key that started it.
    if (pointer != Pointer::Default)
        kallow::DesignerInput::Work();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (pointer == Pointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (pointer == Pointer::ArrowHourglass)
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

// A command lets the window repaint where its dialog was before it does its work. Keys and clicks
// the designer made behind the dialog were made for after that work: handed to the sheet now, a
// code typed after Save As's answer would be in the file saved, and one typed after Open's would
// go into the design being closed. They stay queued, as they would while the work holds the
// program.
void QtShellUi::DoEvents() {
    const MessagesRunning running;
    const kallow::DesignerInput::Moment moment;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

float QtShellUi::TwipsPerPixelX() const {
    return twipsPerPixel(true);
}
float QtShellUi::TwipsPerPixelY() const {
    return twipsPerPixel(false);
}

float QtShellUi::ScreenWidth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() * TwipsPerPixelX() : 0.0f;
}

float QtShellUi::ScreenHeight() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * TwipsPerPixelY() : 0.0f;
}

}  // namespace orvdesk
