#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace welmar {

class SubClass;

// The CAD program's windows watched besides its main window. They follow the driver's action
// windows before every command until the designer picks one by hand; from then on the list is
// kept by hand for the rest of the controller.
class TargetWindows {
  public:
    bool ManualTargets() const { return manual_; }
    // The driver's answer at the last refresh; nothing before the first.
    const std::optional<std::vector<WindowHandle>>& Reported() const { return reported_; }

    // Watches what the driver now reports: new windows are added, vanished ones released, and
    // windows reported again stay watched without being added twice. Nothing in hand-kept mode.
    void RefreshTargets(SubClass& control, std::vector<WindowHandle> actionWindows);
    // Switches to hand-kept mode (whatever the handle) and watches `window` unless it is below 1
    // or listed already.
    void DoConfigSubclass(SubClass& control, WindowHandle window);
    // "Active target window handles: " and one upper-case hexadecimal handle a line.
    static std::string ListText(const SubClass& control);

  private:
    std::optional<std::vector<WindowHandle>> reported_;
    bool manual_ = false;
};

}  // namespace welmar
