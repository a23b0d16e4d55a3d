#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace welmar {

// What the "Add Target Window" picker knows: the window under the pointer at the last tick and
// the description on display. Windows are read through the seam, so only the CAD program's
// windows can be chosen.
class WindowSpy {
  public:
    explicit WindowSpy(Platform& platform) : platform_(platform) {}

    // One tick at the pointer's screen position; true when the description was rebuilt.
    bool Tick(std::int32_t x, std::int32_t y);
    WindowHandle SelectedHWnd() const { return selected_; }
    const std::string& Description() const { return description_; }

    // The eight lines on a window, each ended by carriage return and line feed.
    static std::string Describe(Platform& platform, WindowHandle window);

  private:
    Platform& platform_;
    WindowHandle selected_ = 0;
    WindowHandle lastShown_ = 0;
    std::string description_;
};

}  // namespace welmar
