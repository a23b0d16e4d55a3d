/*
 * Cleans up the processes a test run leaves behind, using what Linux reports under /proc.
 * AdoptDetachedProcesses has to run before the detached programs lose their parents, since only
 * then do they come to this process, where EndChildProcesses looks for them.
 */
#include "ChildProcesses.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::testing {
namespace {

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and this read; it is then skipped.
        if (!std::getline(stat, line)) {
            continue;
        }
        // "pid (command) state ppid ...": the command may hold blanks and brackets.
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        // Zombies have already ended and only await reaping, so they do not count as running.
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent &&
            state != 'Z') {
            children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return children;
}

void reapEnded() {
    // Stops at 0 (children remain, none has ended) as well as at -1 (no children left).
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace

void AdoptDetachedProcesses() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void EndChildProcesses() {
    const pid_t self = ::getpid();
    // Each signal gets 100 rounds of 20 ms, about two seconds.
    for (const int signal : {SIGTERM, SIGKILL}) {
        // A child that ends may leave children of its own, which then come to this process.
        for (int round = 0; round < 100; ++round) {
            reapEnded();
            const std::vector<pid_t> children = childrenOf(self);
            if (children.empty()) {
                return;
            }
            // Repeated every half second or so, to reach children adopted since the last signal.
            if (round % 25 == 0) {
                for (const pid_t child : children) {
                    ::kill(child, signal);
                }
            }
            ::usleep(20000);
        }
    }
    reapEnded();
}

// The kernel prints the caught signals as a hex mask with signal n at bit n - 1: SIGTERM, 15, is
// bit 14, or 4000. If the process is gone, no line is read and the answer is false.
bool CatchesSignal(long long pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1U) != 0;
    return false;
}

}  // namespace orvane::testing
