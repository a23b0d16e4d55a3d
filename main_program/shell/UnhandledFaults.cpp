/*
 * Writes one line to the error log when a fatal signal or std::terminate ends the process, and
 * translates signals into named fault codes. Installing copies the log path, the stack limit and
 * the previous handlers into globals, because a handler cannot rely on the heap or on the log
 * object. A signal then passes through isStackOverflow and SignalCode to writeEntry, which formats
 * into a fixed buffer and appends it to the file. The reported flag is shared by both handlers and
 * keeps one failure to one entry. Install and remove calls are counted: the first install sets the
 * handlers and the matching last remove restores the old ones.
 */
#include "UnhandledFaults.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>

#include <quorva/QuorvaManager.h>

#include "MainProgram.h"

namespace orvdesk::UnhandledFaults {

namespace {

struct NamedCode {
    std::uint32_t code;
    const char* name;
};

// These are Windows exception codes. SignalCode translates signals into them, so a code used in
// kSignals needs a row here or the log shows it as "Unknown" with its hex digits.
constexpr std::array<NamedCode, 23> kNames{{
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single Step"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000008, "Invalid Handle"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Non Continuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide By Zero"},
    {0xC000008F, "Floating Point Inexact Result"},
    {0xC0000090, "Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide By Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Control-C Exit"},
}};

constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kStackOverflow = 0xC00000FD;
constexpr std::uint32_t kNonContinuable = 0xC0000025;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kInvalidOperation = 0xC0000090;

// Which fault each si_code of a signal stands for; the first row of a signal without a code
// (0) is its fallback.
struct SignalRow {
    int signal;
    int siCode;
    std::uint32_t code;
};

constexpr std::array<SignalRow, 19> kSignals{{
    {SIGSEGV, 0, kAccessViolation},    {SIGBUS, 0, 0xC0000006},
    {SIGBUS, BUS_ADRALN, 0x80000002},  {SIGFPE, 0, kInvalidOperation},
    {SIGFPE, FPE_INTDIV, 0xC0000094},  {SIGFPE, FPE_INTOVF, 0xC0000095},
    {SIGFPE, FPE_FLTDIV, 0xC000008E},  {SIGFPE, FPE_FLTOVF, 0xC0000091},
    {SIGFPE, FPE_FLTUND, 0xC0000093},  {SIGFPE, FPE_FLTRES, 0xC000008F},
    {SIGFPE, FPE_FLTINV, 0xC0000090},  {SIGFPE, FPE_FLTSUB, 0xC000008C},
    {SIGILL, 0, kIllegalInstruction},  {SIGILL, ILL_PRVOPC, 0xC0000096},
    {SIGILL, ILL_PRVREG, 0xC0000096},  {SIGTRAP, 0, 0x80000003},
    {SIGTRAP, TRAP_TRACE, 0x80000004}, {SIGABRT, 0, kNonContinuable},
    {SIGINT, 0, 0xC000013A},
}};

// Signals that end the program through the filter. SIGINT and SIGTRAP keep their usual meaning
// (a user's interrupt, a debugger).
constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT};

const char* knownName(std::uint32_t code) {
    for (const auto& row : kNames)
        if (row.code == code)
            return row.name;
    return nullptr;
}

// --- A log line built without allocating: the signal handler may run with the heap broken. ---

class LineBuffer {
  public:
    void Text(const char* text) {
        while (*text)
            Char(*text++);
    }
    // Tabs and newlines separate the log's fields, so texts escape them as the log does.
    void Escaped(const char* text) {
        for (; *text; ++text) {
            switch (*text) {
                case '\\':
                    Text("\\\\");
                    break;
                case '\t':
                    Text("\\t");
                    break;
                case '\n':
                    Text("\\n");
                    break;
                case '\r':
                    Text("\\r");
                    break;
                default:
                    Char(*text);
            }
        }
    }
    // The digits come out lowest first and are then written backwards, after zeros up to the
    // width: 7 with width 2 gives "07", while 1234 with width 2 stays "1234". The do loop makes 0
    // print as "0", and 24 bytes hold the 20 digits of the largest 64-bit value.
    void Decimal(std::uint64_t value, int width = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int pad = n; pad < width; ++pad)
            Char('0');
        while (n > 0)
            Char(digits[--n]);
    }
    // Goes from the top four bits down, so there are eight digits whatever the value: 0xABCD gives
    // "0000ABCD".
    void Hex8(std::uint32_t value) {
        for (int shift = 28; shift >= 0; shift -= 4)
            Char("0123456789ABCDEF"[(value >> shift) & 0xF]);
    }
    void Char(char c) {
        // One byte is kept for the newline that ends the entry.
        if (size_ + 1 < sizeof data_)
            data_[size_++] = c;
    }
    // Does not check for room: it relies on Char having kept the last byte, so it may be called
    // once per buffer and nothing may follow it. An entry that is too long is cut but still ends
    // in a newline.
    void EndLine() { data_[size_++] = '\n'; }
    // The text has no terminating zero; use it together with Size.
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

  private:
    char data_[2048];
    std::size_t size_ = 0;
};

void appendName(LineBuffer& line, std::uint32_t code) {
    if (const char* name = knownName(code)) {
        line.Text(name);
        return;
    }
    line.Text("Unknown (&H");
    line.Hex8(code);
    line.Text(")");
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), as gmtime would give but without
// its locks.
void civilDate(std::int64_t days, int& year, unsigned& month, unsigned& day) {
    // Moves day 0 to 1 March of year 0. With years starting in March the leap day comes last, so
    // month lengths follow one formula. Day 0 becomes 719468: era 4, day 135080 of the era, year
    // 369 of the era, day 306 of the year.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment for negative days makes the division
    // round down instead of towards zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 gives 10, which is January; the day is then 306 - 306
    // + 1 = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they add one: 369 + 4 * 400 +
    // 1 = 1970.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

void appendTime(LineBuffer& line) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The time is UTC, split into whole days and the seconds within the day: 90061 seconds is day
    // 1 with 3661 left, written as 1970-01-02T01:01:01.
    const std::int64_t seconds = now.tv_sec;
    int year = 1970;
    unsigned month = 1;
    unsigned day = 1;
    civilDate(seconds / 86400, year, month, day);
    const auto inDay = static_cast<std::uint64_t>(seconds % 86400);
    line.Decimal(static_cast<std::uint64_t>(year), 4);
    line.Char('-');
    line.Decimal(month, 2);
    line.Char('-');
    line.Decimal(day, 2);
    line.Char('T');
    line.Decimal(inDay / 3600, 2);
    line.Char(':');
    line.Decimal(inDay / 60 % 60, 2);
    line.Char(':');
    line.Decimal(inDay % 60, 2);
    line.Char('.');
    line.Decimal(static_cast<std::uint64_t>(now.tv_nsec / 1000000), 3);
    line.Char('Z');
}

// --- State set up while installing, read by the handlers. ---

int installCount = 0;
// An empty path means no entry is written.
char logPath[4096];
// Set before an entry is written, so that a further fault during the writing does not start
// another one. Its type is one that a signal handler may read and write.
volatile sig_atomic_t reported = 0;
std::array<struct sigaction, kFatalSignals.size()> oldActions{};
std::terminate_handler oldTerminate = nullptr;
void* altStack = nullptr;
stack_t oldAltStack{};
// The lowest address of the installing thread's stack: an overflow faults just below it.
std::uintptr_t stackLimit = 0;

// How far below the stack limit a fault still counts as an overflow, since a large frame can step
// well past the limit before it touches memory.
constexpr std::uintptr_t kGuardReach = 256 * 1024;

constexpr const char* kFilterSource = "Orvdesk.basExceptions.MyExceptionFilter";

// One entry in the shared log's own format, written with a single append.
void writeEntry(const char* source, const char* raisedBy, std::uint32_t code,
                const char* description) {
    // Empty before installing, after removing and when the log's path was too long to copy.
    if (logPath[0] == '\0')
        return;
    LineBuffer line;
    appendTime(line);
    line.Char('\t');
    line.Decimal(static_cast<std::uint64_t>(::syscall(SYS_gettid)));
    line.Text("\tERROR\t0x");
    // The number field holds the crash code for every entry; which fault it was shows in the
    // description.
    line.Hex8(kCrashCode);
    line.Char('\t');
    line.Escaped(source);
    line.Char('\t');
    // A description takes the place of the fault's name, and code is then not used.
    if (description)
        line.Escaped(description);
    else
        appendName(line, code);
    line.Char('\t');
    line.Escaped(raisedBy);
    line.EndLine();
    const int fd = ::open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A failed or short write is ignored: the process is ending and has nowhere else to report it.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.Data(), line.Size());
    ::close(fd);
}

bool nearStackPointer(const void* fault, const void* context) {
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
    const std::uintptr_t sp = 0;
    (void)context;
#endif
    // The distance is compared by adding to both sides, because subtracting 64 KB from a small
    // unsigned address would wrap round. On other processors sp is 0 and the answer is false.
    const auto address = reinterpret_cast<std::uintptr_t>(fault);
    return sp != 0 && address + 64 * 1024 >= sp && address <= sp + 64 * 1024;
}

bool isStackOverflow(const siginfo_t* info, const void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    // Covers the installing thread: with a limit of 0x7f0000100000, addresses from 0x7f00000C0000
    // up to but not including 0x7f0000110000 count. A limit of 0 means it could not be found, and
    // the test is skipped.
    if (stackLimit != 0 && address + kGuardReach >= stackLimit && address < stackLimit + 65536)
        return true;
    // Other threads have no recorded limit, so a fault close to the stack pointer is taken as an
    // overflow. A null address is excluded.
    return address != 0 && nearStackPointer(info->si_addr, context);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
    if (!reported) {
        reported = 1;
        const bool overflow = signal == SIGSEGV && isStackOverflow(info, context);
        writeEntry(kFilterSource, "MyExceptionFilter", SignalCode(signal, info->si_code, overflow),
                   nullptr);
    }
    // SA_RESETHAND has put the default action back. A fault raised by an instruction comes
    // again when the handler returns; a raised signal is delivered once the handler is left.
    ::raise(signal);
}

void onTerminate() {
    if (!reported) {
        reported = 1;
        const char* what = nullptr;
        try {
            // A bare throw with no current exception would call std::terminate again, so it is
            // checked first.
            if (std::current_exception())
                throw;
        } catch (const automation::Error& error) {
            what = error.Description().c_str();
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        // Without a text, or with an empty one, the entry falls back to the name "Non Continuable
        // Exception".
        writeEntry("Orvdesk.basExceptions.Terminate", "std::terminate", kNonContinuable,
                   what && *what ? what : nullptr);
    }
    // Raises SIGABRT, which reaches onFatalSignal; reported is already set, so that handler adds
    // no second entry and lets the process end.
    std::abort();
}

std::uintptr_t currentStackLimit() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return 0;
    void* address = nullptr;
    std::size_t size = 0;
    const bool known = ::pthread_attr_getstack(&attributes, &address, &size) == 0;
    ::pthread_attr_destroy(&attributes);
    // The address is the lowest byte of the stack, the end it grows towards.
    return known ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

void installHandlers() {
    // The path is copied before any handler is set, so the handlers never have to ask the log for
    // it. A path of 4095 bytes still fits with its terminating zero.
    const std::string path = MainProgram::ErrorLog()->Path().string();
    if (path.size() < sizeof logPath) {
        std::memcpy(logPath, path.c_str(), path.size() + 1);
    } else {
        logPath[0] = '\0';
    }
    reported = 0;
    stackLimit = currentStackLimit();

    // The handler must have a stack of its own, or a stack overflow could not be reported.
    const std::size_t altSize = 64 * 1024 + static_cast<std::size_t>(SIGSTKSZ);
    // If this fails the handlers are installed all the same and run on the faulting thread's own
    // stack.
    altStack = std::malloc(altSize);
    if (altStack) {
        stack_t stack{};
        stack.ss_sp = altStack;
        stack.ss_size = altSize;
        ::sigaltstack(&stack, &oldAltStack);
    }

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO supplies the si_code and fault address that the classification needs, and
    // SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        ::sigaction(kFatalSignals[i], &action, &oldActions[i]);
    oldTerminate = std::set_terminate(onTerminate);
}

void removeHandlers() {
    // The old handlers go back before the alternate stack is freed, so no signal handler set here
    // can still be started on freed memory.
    std::set_terminate(oldTerminate);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        ::sigaction(kFatalSignals[i], &oldActions[i], nullptr);
    if (altStack) {
        stack_t current{};
        ::sigaltstack(nullptr, &current);
        // If another alternate stack has been registered since, it is left in place.
        if (current.ss_sp == altStack) {
            // Put back what was there, or switch the alternate stack off.
            if (oldAltStack.ss_sp == nullptr)
                oldAltStack.ss_flags = SS_DISABLE;
            ::sigaltstack(&oldAltStack, nullptr);
        }
        std::free(altStack);
        altStack = nullptr;
    }
    logPath[0] = '\0';
}

}  // namespace

std::string ExceptionName(std::uint32_t code) {
    LineBuffer line;
    // Uses the same routine as the log, so both give the same wording; no newline is added, as
    // EndLine is not called.
    appendName(line, code);
    return std::string(line.Data(), line.Size());
}

std::uint32_t SignalCode(int signal, int siCode, bool stackOverflow) {
    if (signal == SIGSEGV && stackOverflow)
        return kStackOverflow;
    // Kept for a signal that has no row at all.
    std::uint32_t fallback = kNonContinuable;
    for (const auto& row : kSignals) {
        if (row.signal != signal)
            continue;
        // A row without a code is remembered while the search goes on for an exact one: SIGFPE
        // with FPE_INTDIV returns 0xC0000094, while SIGFPE with an unlisted code ends with
        // 0xC0000090.
        if (row.siCode == 0)
            fallback = row.code;
        else if (row.siCode == siCode)
            return row.code;
    }
    return fallback;
}

void InstallExceptionFilter() {
    // Later calls just raise the count; installing twice would save our own handlers as the old
    // ones.
    if (installCount++ == 0)
        installHandlers();
}

void RemoveExceptionFilter() {
    // A remove without an install is ignored, so the count cannot go below zero and the next
    // install still sets the handlers.
    if (installCount == 0)
        return;
    if (--installCount == 0)
        removeHandlers();
}

bool ExceptionFilterInstalled() {
    return installCount > 0;
}

}  // namespace orvdesk::UnhandledFaults
