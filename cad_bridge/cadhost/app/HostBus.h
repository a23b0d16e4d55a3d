#pragma once

// The host on the session bus. A host owns the name "Welmar.CadHost.h<N>" (N from 1, the first
// free one); every window and menu handle it gives out carries N in its high 16 bits. All
// interfaces are served at the object path "/Host"; handles are 64-bit integers ("x") whose
// values fit 32 bits, 0 meaning none. Each call runs to the end before it is answered.
//
// Welmar.CadHost.Windows
//   TopWindows() -> ax               top-level windows, top of the z-order first
//   ActivatedAt() -> x               when the host was last activated (microseconds, for the
//                                    desktop order over all hosts: last activated first)
//   Children(x) -> ax, Title(x) -> s, ClassName(x) -> s, Parent(x) -> x, Owner(x) -> x,
//   IsWindow(x) -> b, SetTitle(x, s) -> b, Activate(x) -> b, SetFocus(x) -> b, Focus() -> x,
//   WindowFromPoint(i, i) -> x       the host window under a screen point, 0 when none
//   NativeId(x) -> x                 the window system's id of the main window, 0 for others
// Welmar.CadHost.Input
//   Keys(x window, au events)        each event: bit 31 key up, bit 30 a bare character,
//                                    low 21 bits the virtual key or the character
//   CopyData(x window, x dwData, ay data)   dwData 1: a command-line line in Windows-1252
// Welmar.CadHost.Menus
//   GetMenu(x window) -> x, GetMenuItemCount(x) -> i, GetMenuString(x, x item, u flags) -> s,
//   GetSubMenu(x, i) -> x, GetMenuState(x, x item, u flags) -> x, CreatePopupMenu() -> x,
//   AppendMenu(x, u flags, x idOrPopup, s) -> b, InsertMenu(x, x item, u flags, x, s) -> b,
//   DeleteMenu(x, x item, u flags) -> b, DrawMenuBar(x window) -> b
//   Popups and items a client adds go when its connection ends.
// Welmar.CadHost.Watch
//   Watch(x window, o watcher) -> b, Unwatch(x window, o watcher)
//   The watcher object (on the calling connection) implements Welmar.CadHost.Watcher:
//     Message(x window, u message, x wParam, x lParam) -> b   WM_CLOSE, WM_COMMAND,
//       WM_INITMENUPOPUP, WM_MENUSELECT of a watched main window; true swallows it. The host
//       waits at most 1 s, then passes the message on and logs the wait. A watcher is never
//       called while the host serves a call of its own connection, so a client must answer
//       on a connection or thread that is not blocked in a call to this host.
//     Notice(x window, u message, x wParam, x lParam)   WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP
//       of watched windows, in order, sent before the reply to the call that caused them.
//   A client's watches go when its connection ends.
// Welmar.CadHost.Automation
//   Get(o object, s member) -> v, Set(o object, s member, v value),
//   Call(o object, s member, av arguments) -> v
//   The root object is "/Application"; objects come back as object paths, nothing as "".
//   With a personality that has an automation server, the host also owns the queued name
//   "Welmar.Running.<ProgID>" for as long as it runs.
// Welmar.CadHost.Test (only with --test)
//   Click(x window, i x, i y), UserKeys(au events), PickMenu(x id),
//   HighlightMenu(x menu, x item, u flags), OpenPopup(x popup), Close() -> b,
//   State() -> s (JSON: layers, current layer, inserts with attributes, polylines, history,
//   variables, prompt, dialog fields)
// Errors come back as "Welmar.CadHost.Error.E<number in hex>" with "source: description".

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QString>

#include <automation/Error.h>

#include <functional>
#include <memory>
#include <type_traits>

#include "AutomationModel.h"
#include "HostCore.h"

namespace welmar::cadhost {

class HostBus : public QObject, public MessageSink {
    Q_OBJECT
  public:
    HostBus(HostCore& core, QDBusConnection connection, bool testInterface,
            QObject* parent = nullptr);

    // Takes the first free host name; the number is 0 when none could be taken.
    static int ClaimHostNumber(QDBusConnection& connection);
    bool Register(int hostNumber);

    HostCore& core() { return core_; }
    AutomationModel& automation() { return automation_; }
    QDBusConnection& connection() { return connection_; }

    // The caller of the current call: served without calls to its own watchers, and
    // followed so that its watches and menus go with its connection.
    void BeginCall(const QDBusMessage& message);
    void EndCall();
    void ReplyError(const QDBusMessage& message, std::uint32_t number, const QString& source,
                    const QString& description);

    // Widgets under a screen point are answered through this, set by the window.
    std::function<Handle(int x, int y)> windowFromPoint;
    // The window system's id of a top-level host window (0 for others), so that a client can
    // keep a window of its own above the host's main window, as an owned window.
    std::function<qlonglong(Handle window)> nativeWindow;
    std::function<void()> menuBarChanged;

    bool Call(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
              std::int64_t lParam) override;
    void Notice(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                std::int64_t lParam) override;

  private:
    HostCore& core_;
    AutomationModel automation_;
    QDBusConnection connection_;
    QDBusServiceWatcher clients_;
};

// Runs a member for one bus call: marks the caller as served and turns an automation::Error
// into the error reply.
template <typename Result, typename Body>
Result ServeCall(HostBus& bus, const QDBusMessage& message, Body body,
                 std::conditional_t<std::is_void_v<Result>, int, Result> fallback = {}) {
    bus.BeginCall(message);
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            bus.EndCall();
            return;
        } else {
            Result result = body();
            bus.EndCall();
            return result;
        }
    } catch (const automation::Error& error) {
        bus.EndCall();
        bus.ReplyError(message, error.Number(), QString::fromStdString(error.Source()),
                       QString::fromStdString(error.Description()));
        if constexpr (!std::is_void_v<Result>)
            return fallback;
    }
}

// The error a bus call gets for a handle of another host or of no window.
[[noreturn]] void RaiseBadHandle(Handle handle);

}  // namespace welmar::cadhost
