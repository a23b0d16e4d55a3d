#pragma once

#include <functional>

namespace kallow {

// The X server can go before the program hears of any log-out: a session whose end closes the
// display first, a server that crashes. Qt's X platform then ends the process on the spot, from
// inside the event loop, and its warning that the connection broke is the last the program
// hears. That warning is the moment to keep the user's work and settings: while an instance lives, the
// first message Qt gives on the program's own thread once the display connection has broken runs
// `lost`, once, and the process then ends as Qt would have ended it (status 1), so that nothing
// below goes on with what `lost` has ended.
//
// Nothing reaches a screen from then on: painting is switched off before `lost` runs, and
// `lost` must not wait on the display (what it asks of the X server is answered at once with
// nothing). One instance at a time.
class LostDisplay {
  public:
    explicit LostDisplay(std::function<void()> lost);
    ~LostDisplay();
    LostDisplay(const LostDisplay&) = delete;
    LostDisplay& operator=(const LostDisplay&) = delete;

    // Whether the display connection of this process has broken.
    static bool Broken();

  private:
    friend struct LostDisplayHook;
    std::function<void()> lost_;
};

}  // namespace kallow
