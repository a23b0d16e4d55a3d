#pragma once

#include <cstdint>
#include <functional>

#include "Platform.h"

namespace welmar {

// The one-shot timer of the maker's library: setting an interval starts it (again, from now),
// 0 stops it, and it fires ThatTime once when the interval has run out. Releasing it stops it,
// so a replaced timer never fires.
class OneShotTimer {
  public:
    OneShotTimer(Platform& platform, std::function<void()> thatTime);
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    std::int32_t Interval() const { return interval_; }
    void SetInterval(std::int32_t milliseconds);
    bool Running() const { return timer_ != 0; }

  private:
    void fire();

    Platform& platform_;
    std::function<void()> thatTime_;
    std::int32_t interval_ = 0;
    TimerId timer_ = 0;
};

}  // namespace welmar
