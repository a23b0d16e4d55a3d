#pragma once

#include <cstdint>
#include <vector>

#include "Platform.h"

namespace welmar {

// What the owner of a SubClass hears: every message of a watched window before the window sees
// it. Setting `nodef` swallows the message.
class ISubclass {
  public:
    virtual ~ISubclass() = default;
    virtual void WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                             std::int64_t lParam, bool& nodef) = 0;
};

// The window-subclassing control: one main window and a list of further target windows, all
// reported to one callback. Whatever the callback throws is dropped here, so a failure in the
// bridge never reaches the watched program. Watching ends with the object.
class SubClass {
  public:
    SubClass(Platform& platform, ISubclass& callback);
    ~SubClass();
    SubClass(const SubClass&) = delete;
    SubClass& operator=(const SubClass&) = delete;

    WindowHandle TargetWindow() const { return main_.window; }
    // 0 stops watching the main window.
    void SetTargetWindow(WindowHandle window);
    void AddTargetWindow(WindowHandle window);
    void RemoveTargetWindow(WindowHandle window);
    std::int32_t TargetCount() const { return static_cast<std::int32_t>(targets_.size()); }
    // The listed window at a 0-based position; raises error 9 outside the list.
    WindowHandle TargetWindowItem(std::int32_t index) const;

  private:
    struct Watch {
        WindowHandle window = 0;
        WatchId id = 0;
    };
    Watch watch(WindowHandle window);
    void stop(Watch& watch);

    Platform& platform_;
    ISubclass& callback_;
    Watch main_;
    std::vector<Watch> targets_;
};

}  // namespace welmar
