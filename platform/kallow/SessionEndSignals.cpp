#include "SessionEndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace kallow {

namespace {

constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};

// Written by the handler, so plain ints: nothing else is safe to touch there.
volatile sig_atomic_t writeEnd = -1;
volatile sig_atomic_t arrived = 0;
int readEnd = -1;
std::array<struct sigaction, kEndSignals.size()> oldActions{};
// Caught for the whole process: the handler and the pipe stay when an instance goes.
bool caughtForProcess = false;
// Whether an instance reads the pipe now.
bool instanceLive = false;

extern "C" void onEndSignal(int signal) {
    const int saved = errno;
    arrived = 1;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; the number is then not needed.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    errno = saved;
}

bool catchSignals() {
    if (writeEnd != -1)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    ::sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on, so no read or write elsewhere fails with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &action, &oldActions[i]);
    return true;
}

}  // namespace

bool SessionEndSignals::Arrived() {
    return arrived != 0;
}

bool SessionEndSignals::CatchFromNowOn() {
    caughtForProcess = caughtForProcess || catchSignals();
    return caughtForProcess;
}

SessionEndSignals::SessionEndSignals(std::function<void(int)> ended, QObject* parent)
    : QObject(parent), ended_(std::move(ended)) {
    if (instanceLive || !catchSignals())
        return;
    instanceLive = true;
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
}

SessionEndSignals::~SessionEndSignals() {
    if (!notifier_)
        return;
    delete notifier_;
    instanceLive = false;
    if (caughtForProcess)
        return;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        ::sigaction(kEndSignals[i], &oldActions[i], nullptr);
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = -1;
    writeEnd = -1;
}

void SessionEndSignals::readPipe() {
    std::array<unsigned char, 16> numbers{};
    ssize_t count = 0;
    int signal = 0;
    while ((count = ::read(readEnd, numbers.data(), numbers.size())) > 0)
        signal = numbers[static_cast<std::size_t>(count) - 1];
    // A second signal while the program is ending changes nothing: it is ending already.
    if (signal == 0 || ending_)
        return;
    ending_ = true;
    ended_(signal);
}

}  // namespace kallow
