/*
 * Forwards the messages of watched windows from the platform to one callback, and carries the
 * callback's decision to swallow a message back to the platform. Each watch pairs a window with
 * the id that ends it. The platform is held by reference and still called in the destructor, so it
 * must outlive the object, and the callback must outlive every watch.
 */
#include "SubClass.h"

#include <algorithm>

#include <automation/Error.h>

namespace welmar {

SubClass::SubClass(Platform& platform, ISubclass& callback)
    : platform_(platform), callback_(callback) {}

SubClass::~SubClass() {
    stop(main_);
    for (Watch& target : targets_)
        stop(target);
}

SubClass::Watch SubClass::watch(WindowHandle window) {
    ISubclass* callback = &callback_;
    const WatchId id = platform_.WatchMessages(window, [callback](const WindowMessage& m) {
        // Starts false, so a callback that throws before setting it lets the message through to
        // the window.
        bool nodef = false;
        try {
            callback->WndMessageX(m.window, m.message, m.wParam, m.lParam, nodef);
        } catch (...) {
            // The watched program must go on whatever the bridge did with its message.
        }
        return nodef;
    });
    return {window, id};
}

void SubClass::stop(Watch& watch) {
    if (watch.id != 0)
        platform_.StopWatching(watch.id);
    // Id 0 now marks the watch as ended, so stopping it again does nothing.
    watch = {};
}

void SubClass::SetTargetWindow(WindowHandle window) {
    stop(main_);
    if (window != 0)
        main_ = watch(window);
}

void SubClass::AddTargetWindow(WindowHandle window) {
    targets_.push_back(watch(window));
}

void SubClass::RemoveTargetWindow(WindowHandle window) {
    // Only the first match goes: a window added twice stays watched once.
    const auto found = std::find_if(targets_.begin(), targets_.end(),
                                    [window](const Watch& w) { return w.window == window; });
    if (found == targets_.end())
        return;
    stop(*found);
    targets_.erase(found);
}

WindowHandle SubClass::TargetWindowItem(std::int32_t index) const {
    if (index < 0 || index >= TargetCount())
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "SubClass.TargetWindowItem");
    return targets_[static_cast<std::size_t>(index)].window;
}

}  // namespace welmar
