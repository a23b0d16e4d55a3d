/*
 * Advances a fake desktop's clock by hand to test OneShotTimer and counts the handler's calls in
 * ticks. Both cases rest on when a timer is due, on starting it again and on destroying it, even
 * from inside its own handler.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/FakePlatform.h"
#include "platform/OneShotTimer.h"

namespace welmar {
namespace {

TEST(OneShotTimerTest, FiresOnceAfterItsIntervalAndARestartCountsFromNow) {
    FakePlatform desktop;
    int ticks = 0;
    OneShotTimer timer(desktop, [&] { ++ticks; });
    timer.SetInterval(200);
    desktop.Advance(150);
    // The restart moves the due time from 200 to 350: 150 more ends at 300 without a tick, and the
    // next 50 reaches it.
    timer.SetInterval(200);
    desktop.Advance(150);
    EXPECT_EQ(ticks, 0);
    desktop.Advance(50);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Running());
    desktop.Advance(1000);
    EXPECT_EQ(ticks, 1);

    timer.SetInterval(100);
    // An interval of 0 cancels the run of 100 that is pending.
    timer.SetInterval(0);
    desktop.Advance(1000);
    EXPECT_EQ(ticks, 1);
}

TEST(OneShotTimerTest, AReleasedTimerNeverFiresAndAHandlerMayReleaseItsOwnTimer) {
    FakePlatform desktop;
    int ticks = 0;
    auto timer = std::make_unique<OneShotTimer>(desktop, [&] { ++ticks; });
    timer->SetInterval(200);
    timer.reset();
    desktop.Advance(500);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(desktop.PendingTimerCount(), 0);

    std::unique_ptr<OneShotTimer> self;
    self = std::make_unique<OneShotTimer>(desktop, [&] {
        ++ticks;
        // This destroys the timer while its handler is still running, so the timer must not touch
        // itself after the call.
        self.reset();
    });
    self->SetInterval(20);
    desktop.Advance(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(self, nullptr);
}

}  // namespace
}  // namespace welmar
