/*
 * Checks how fatal faults are named, how signals map to fault codes, and what a dying process
 * leaves in the error log. The table tests call the mapping functions directly, and another
 * follows the filter through nested installs and removals. The crash tests fork a child that opens
 * the log, installs the filter and then faults, in that order. The parent checks which signal
 * killed the child and reads the log back from the path both share.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <quorva/QuorvaManager.h>

#include "shell/MainProgram.h"
#include "shell/UnhandledFaults.h"

namespace orvdesk {
namespace {

using UnhandledFaults::ExceptionName;
using UnhandledFaults::SignalCode;

// A code without a name falls back to eight upper-case hex digits, padded with zeros: 0xABCD gives
// "Unknown (&H0000ABCD)".
TEST(UnhandledFaultsTest, NamesOfFaultCodes) {
    const struct {
        std::uint32_t code;
        const char* name;
    } cases[] = {
        {0x80000001, "Guard Page Violation"}, {0xC0000005, "Access Violation"},
        {0xC000001D, "Illegal Instruction"},  {0xC0000094, "Integer Divide By Zero"},
        {0xC00000FD, "Stack Overflow"},       {0xC000013A, "Control-C Exit"},
        {0x0000ABCD, "Unknown (&H0000ABCD)"}, {0xE06D7363, "Unknown (&HE06D7363)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExceptionName(c.code), c.name) << std::hex << c.code;
}

TEST(UnhandledFaultsTest, SignalsMapToTheirFaultCodes) {
    const struct {
        int signal;
        int siCode;
        // Needed because the signal and its code can be the same for both faults: SIGSEGV with
        // SEGV_MAPERR gives 0xC0000005 when this is false and 0xC00000FD when it is true.
        bool overflow;
        std::uint32_t code;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005}, {SIGSEGV, SEGV_ACCERR, false, 0xC0000005},
        {SIGSEGV, SEGV_MAPERR, true, 0xC00000FD},  {SIGFPE, FPE_INTDIV, false, 0xC0000094},
        {SIGFPE, FPE_FLTDIV, false, 0xC000008E},   {SIGFPE, FPE_INTOVF, false, 0xC0000095},
        {SIGILL, ILL_ILLOPC, false, 0xC000001D},   {SIGILL, ILL_PRVOPC, false, 0xC0000096},
        {SIGBUS, BUS_ADRALN, false, 0x80000002},   {SIGBUS, BUS_ADRERR, false, 0xC0000006},
        {SIGABRT, SI_TKILL, false, 0xC0000025},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalCode(c.signal, c.siCode, c.overflow), c.code)
            << c.signal << "/" << c.siCode;
}

// Two installs need two removals before the filter goes. The state belongs to the whole process,
// so the test starts from none installed and must leave none behind.
TEST(UnhandledFaultsTest, TheFilterStaysWhileAnyInstallerLives) {
    EXPECT_FALSE(UnhandledFaults::ExceptionFilterInstalled());
    UnhandledFaults::InstallExceptionFilter();  // the user's controller
    UnhandledFaults::InstallExceptionFilter();  // one made for an automation client
    UnhandledFaults::RemoveExceptionFilter();   // the automation client's ends first
    EXPECT_TRUE(UnhandledFaults::ExceptionFilterInstalled());
    UnhandledFaults::RemoveExceptionFilter();
    EXPECT_FALSE(UnhandledFaults::ExceptionFilterInstalled());
    UnhandledFaults::RemoveExceptionFilter();  // one too many does no harm
    EXPECT_FALSE(UnhandledFaults::ExceptionFilterInstalled());
}

// --- Child processes that crash: the log names each fault. ---

[[gnu::noinline]] void nullPointer() {
    // Both volatiles matter: the pointer is really read and the write really made, where the
    // compiler could otherwise drop or replace a store it knows goes to null.
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

[[gnu::noinline]] int divideByZero() {
    // Volatile operands keep the division from being worked out at compile time, so it traps when
    // run.
    volatile int zero = 0;
    volatile int one = 1;
    volatile int result = one / zero;
    return result;
}

// Stays false, but as a volatile it is read on each call, so the compiler cannot treat the
// recursion as endless.
volatile bool stopRecursion = false;

[[gnu::noinline]] int recurse(int depth) {
    if (stopRecursion)
        return depth;
    // Each call uses at least 512 bytes, so an 8 MiB stack is gone within 16384 calls.
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    // Reading the frame after the call returns keeps this from becoming a tail call, which could
    // run as a loop without using up stack.
    return recurse(depth + 1) + frame[(depth * 7) % 512];
}

[[noreturn]] void throwNowhere() {
    throw std::runtime_error("Design file locked");
}

// An exception leaving a noexcept function ends in std::terminate, with nothing to catch it.
void throwThroughNoexcept() noexcept {
    throwNowhere();
}

class CrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__) || defined(ORVANE_SANITIZERS)
        GTEST_SKIP() << "the sanitizers report these faults themselves";
#endif
        // Forked, not re-run: the child must write to the file this test names.
        GTEST_FLAG_SET(death_test_style, "fast");
        // The process id keeps test runs side by side apart. It is taken before the fork, so the
        // child inherits the same path.
        file_ = std::filesystem::temp_directory_path() /
                ("orvdesk-crash-" + std::to_string(::getpid()) + ".log");
        std::filesystem::remove(file_);
    }
    void TearDown() override {
        std::filesystem::remove(file_);
    }

    // Runs in the child: the filter as a controller installs it, then the fault.
    void crashWith(void (*fault)()) {
        MainProgram::SetErrorLog(std::make_shared<const quorva::QuorvaManager>(file_));
        UnhandledFaults::InstallExceptionFilter();
        fault();
        // Reached only if the fault did not kill the child; exit code 0 then fails the
        // killed-by-signal check.
        std::_Exit(0);
    }

    void expectLogged(const char* name) {
        const auto entries = quorva::ReadLog(file_);
        // Stops before entries[0] is read from an empty log, but returns only from this helper, so
        // callers that index the entries check again.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, "ERROR");
        EXPECT_EQ(entries[0].number, UnhandledFaults::kCrashCode);
        EXPECT_EQ(entries[0].description, name);
        EXPECT_NE(entries[0].threadId, 0u);
        EXPECT_EQ(entries[0].time.size(), 24u);
    }

    std::filesystem::path file_;
};

TEST_F(CrashTest, NullPointer) {
    EXPECT_EXIT(crashWith(nullPointer), ::testing::KilledBySignal(SIGSEGV), "");
    expectLogged("Access Violation");
    const auto entries = quorva::ReadLog(file_);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].source, "Orvdesk.basExceptions.MyExceptionFilter");
    EXPECT_EQ(entries[0].raisedBy, "MyExceptionFilter");
}

#if defined(__x86_64__) || defined(__i386__)
// Limited to x86, where an integer division by zero traps; some other processors just yield a
// result.
TEST_F(CrashTest, DivisionByZero) {
    // The lambda drops the int result to fit the void function pointer.
    EXPECT_EXIT(crashWith([] { divideByZero(); }), ::testing::KilledBySignal(SIGFPE), "");
    expectLogged("Integer Divide By Zero");
}
#endif

// Dies of the same signal as the null pointer, so only the logged name tells the two apart.
TEST_F(CrashTest, StackOverflow) {
    EXPECT_EXIT(crashWith([] { recurse(0); }), ::testing::KilledBySignal(SIGSEGV), "");
    expectLogged("Stack Overflow");
}

// The logged description is the exception's own text, not the name of a fault code, and the source
// is the terminate path instead of the filter.
TEST_F(CrashTest, ExceptionNobodyCaught) {
    EXPECT_EXIT(crashWith(throwThroughNoexcept), ::testing::KilledBySignal(SIGABRT), "");
    expectLogged("Design file locked");
    const auto entries = quorva::ReadLog(file_);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].source, "Orvdesk.basExceptions.Terminate");
}

// The log is set up as in the other crashes, so an empty one shows that removal took effect.
TEST_F(CrashTest, AfterRemovalAFaultIsNotLogged) {
    EXPECT_EXIT(
        {
            MainProgram::SetErrorLog(std::make_shared<const quorva::QuorvaManager>(file_));
            UnhandledFaults::InstallExceptionFilter();
            UnhandledFaults::RemoveExceptionFilter();
            nullPointer();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_TRUE(quorva::ReadLog(file_).empty());
}

}  // namespace
}  // namespace orvdesk
