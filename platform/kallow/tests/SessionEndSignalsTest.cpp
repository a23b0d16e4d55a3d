#include <kallow/SessionEndSignals.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace kallow {
namespace {

volatile std::sig_atomic_t heardByOldHandler = 0;

extern "C" void oldHandler(int) {
    heardByOldHandler = heardByOldHandler + 1;
}

// Each signal a log-out or Ctrl+C sends reaches the event loop as one call, however many follow
// while the program ends, and the handler that was there before comes back afterwards.
TEST(SessionEndSignalsTest, EachEndSignalIsHeardOnceInTheEventLoopAndTheOldHandlerComesBack) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        struct sigaction own {};
        own.sa_handler = oldHandler;
        ::sigemptyset(&own.sa_mask);
        struct sigaction previous {};
        ASSERT_EQ(::sigaction(signal, &own, &previous), 0);
        heardByOldHandler = 0;
        {
            std::vector<int> ended;
            const SessionEndSignals handling([&ended](int number) { ended.push_back(number); });
            ASSERT_TRUE(handling.Installed());
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_TRUE(ended.empty()) << "called inside the signal handler";
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ended.empty(); }, 30000));
            ASSERT_EQ(::raise(signal), 0);
            ASSERT_EQ(::raise(SIGTERM), 0);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(ended, std::vector<int>{signal});
            EXPECT_EQ(heardByOldHandler, 0);
        }
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(heardByOldHandler, 1) << "the old handler did not come back";
        ::sigaction(signal, &previous, nullptr);
    }
}

// Caught from the first moment of `main`: a signal before the application's event loop exists
// is known at once and waits for the loop instead of killing the program, and one after the
// handling has gone, while the program ends, changes nothing. Run in a child process: the catch
// lasts for the process.
TEST(SessionEndSignalsTest, SignalsCaughtFromTheFirstMomentWaitForTheLoopAndNeverKill) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!SessionEndSignals::CatchFromNowOn())
                std::_Exit(3);
            ::raise(SIGHUP);
            ::raise(SIGTERM);
            if (!SessionEndSignals::Arrived())
                std::_Exit(5);
            std::vector<int> ended;
            {
                const SessionEndSignals handling([&ended](int number) { ended.push_back(number); });
                if (!QTest::qWaitFor([&] { return !ended.empty(); }, 5000))
                    std::_Exit(4);
            }
            ::raise(SIGTERM);
            ::raise(SIGINT);
            std::_Exit(ended == std::vector<int>{SIGTERM} ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kallow
