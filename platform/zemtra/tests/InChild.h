#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace zemtra::testing {

// Runs `body` in a child process after `prepare` has set it up (another user, a limit), so that
// nothing of the change reaches the test itself. `prepare` and `body` return what went wrong,
// empty when all was as expected; so does this.
inline std::string InChild(const std::function<std::string()>& prepare,
                           const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return "no fork";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string failure = prepare();
        if (failure.empty()) {
            try {
                failure = body();
            } catch (const std::exception& error) {
                failure = std::string("unexpected exception: ") + error.what();
            } catch (...) {
                failure = "unexpected exception";
            }
        }
        const char* data = failure.data();
        std::size_t left = failure.size();
        while (left > 0) {
            const ssize_t wrote = ::write(channel[1], data, left);
            if (wrote <= 0) {
                break;
            }
            data += wrote;
            left -= static_cast<std::size_t>(wrote);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        failure.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure += " (the child process did not end normally)";
    }
    return failure;
}

// Runs `body` as the user "nobody" when the tests run as root, who reads and writes any file
// whatever its mode; as any other user it runs the body as that user.
inline std::string AsOtherUser(const std::function<std::string()>& body) {
    return InChild(
        [] {
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                                     ::setuid(kNobody) != 0)) {
                return std::string("cannot leave root");
            }
            return std::string();
        },
        body);
}

// Runs `body` where no file may grow past `bytes`: a write beyond fails as on a full disk
// (though with "File too large"), which no small disk of its own is needed for.
inline std::string OnAFullDisk(rlim_t bytes, const std::function<std::string()>& body) {
    return InChild(
        [bytes] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string()
                                                          : std::string("no file size limit");
        },
        body);
}

}  // namespace zemtra::testing
