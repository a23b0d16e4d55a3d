// The key that brings the main window forward, inside the program and, where the desktop allows
// it, from anywhere on the desktop.
#include <QAction>
#include <QGuiApplication>
#include <QShortcut>

#include "shell/AppClass.h"
#include "shell/Options.h"
#include "windows/frame/GlobalHotKey.h"
#include "windows/frame/HotKeySequence.h"
#include "windows/frame/QtMainWindow.h"

namespace orvdesk {

namespace {

// Forward as the designer left it, `pressed` being the X server time of a press from the desktop
// (0 for a key typed in one of the program's windows). The window manager does it where it can
// (see BringForward); else Qt does: a minimised window comes back in its own state (showNormal
// would take a maximised window's state along with the minimised one).
void bringForward(QtMainWindow& window, std::uint32_t pressed) {
    if (GlobalHotKey::BringForward(window, pressed))
        return;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.SetFocus();
}

}  // namespace

// No desktop-wide hot key exists for every Linux session, so the key is an application-wide
// shortcut that brings the main window forward from any of the program's windows.
void QtMainWindow::SetHotKey() {
    if (!app_)
        return;
    const QKeySequence sequence =
        HotKeySequence(app_->Options().HotKey(), app_->Options().HotKeyModifier());
    if (!hotKey_) {
        hotKey_ = new QShortcut(this);
        hotKey_->setContext(Qt::ApplicationShortcut);
        connect(hotKey_, &QShortcut::activated, this, [this] { bringForward(*this, 0); });
    }
    hotKey_->setKey(QKeySequence());
    if (sequence.isEmpty()) {
        app_->Ui().Message("Orvane", "The hot key could not be registered: no such key.",
                           ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
        return;
    }
    // A key one of the commands uses would be ambiguous and reach neither.
    for (const QAction* action : findChildren<QAction*>()) {
        const QVariant keys = action->property("orvKeys");
        if (action->shortcut() == sequence ||
            (keys.isValid() && keys.value<QKeySequence>() == sequence)) {
            app_->Ui().Message("Orvane",
                               "The hot key " + sequence.toString().toStdString() +
                                   " is already taken by the command \"" +
                                   action->text()
                                       .remove(QLatin1Char('&'))
                                       .section(QLatin1Char('\t'), 0, 0)
                                       .toStdString() +
                                   "\".",
                               ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
            return;
        }
    }
    hotKey_->setKey(sequence);
    registerDesktopHotKey(sequence);
}

// The same key from anywhere on the desktop, where the desktop gives a program such a key. Where
// it does not, the designer is told once per session that the key works in Orvane's windows only.
void QtMainWindow::registerDesktopHotKey(const QKeySequence& sequence) {
    if (!globalHotKey_) {
        globalHotKey_ = new GlobalHotKey(this);
        connect(globalHotKey_, &GlobalHotKey::Activated, this,
                [this] { bringForward(*this, globalHotKey_->LastPress()); });
    }
    QString why;
    if (globalHotKey_->Register(sequence, &why))
        return;
    static bool told = false;
    // Without a desktop (offscreen, tests) there is nothing to tell.
    const QString platform = QGuiApplication::platformName();
    if (told || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    told = true;
    app_->Ui().Message(
        "Orvane",
        "The hot key " + sequence.toString().toStdString() +
            " works only while an Orvane window has the focus: " + why.toStdString() + ".",
        ShellUi::Buttons::Ok, ShellUi::Icon::Information);
}

}  // namespace orvdesk
