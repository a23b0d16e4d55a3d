/*
 * Keeps at most one platform timer pending, whose callback holds a bare `this`, so restarting and
 * destruction both stop it.
 */
#include "OneShotTimer.h"

namespace welmar {

OneShotTimer::OneShotTimer(Platform& platform, std::function<void()> thatTime)
    : platform_(platform), thatTime_(std::move(thatTime)) {}

OneShotTimer::~OneShotTimer() {
    if (timer_ != 0)
        platform_.StopTimer(timer_);
}

void OneShotTimer::SetInterval(std::int32_t milliseconds) {
    if (timer_ != 0)
        platform_.StopTimer(timer_);
    timer_ = 0;
    interval_ = milliseconds > 0 ? milliseconds : 0;
    if (interval_ > 0)
        timer_ = platform_.StartTimer(interval_, [this] { fire(); });
}

void OneShotTimer::fire() {
    // Both fields are cleared before the handler runs, so an interval the handler sets is kept.
    timer_ = 0;
    interval_ = 0;
    // Last: the handler may release this timer.
    if (thatTime_)
        thatTime_();
}

}  // namespace welmar
