// Runs a command with a home and XDG folders of its own, made fresh for it and removed after it,
// as scripts/with-own-folders.sh does: every ctest entry runs under one or the other (see
// cmake/TestIsolation.cmake). The suite has well over a thousand entries, and the script's shell
// and its mktemp, mkdir, chmod and rm cost more than most tests; this does the same in one
// process. Exits with the command's status, so that a skip (77) stays a skip.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

pid_t child = 0;

// A signal that would end this process goes to the command, which ends in its own way; the
// folders are removed once it has.
void passOn(int signal) {
    if (child > 0)
        ::kill(child, signal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s command [argument...]\n", argv[0]);
        return 2;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string root =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/orvane-test.XXXXXX";
    if (::mkdtemp(root.data()) == nullptr) {
        std::perror("orvane-test folder");
        return 1;
    }
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_STATE_HOME", "state"},
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& f : folders) {
        const std::string path = root + "/" + f.folder;
        // Qt and D-Bus refuse a runtime folder that others may read.
        const bool runtime = std::string(f.variable) == "XDG_RUNTIME_DIR";
        if (::mkdir(path.c_str(), 0777) != 0 || (runtime && ::chmod(path.c_str(), 0700) != 0)) {
            std::perror(path.c_str());
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            return 1;
        }
        ::setenv(f.variable, path.c_str(), 1);
    }

    struct sigaction forward = {};
    forward.sa_handler = passOn;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::sigaction(signal, &forward, nullptr);
    child = ::fork();
    if (child == 0) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            ::signal(signal, SIG_DFL);
        ::execvp(argv[1], argv + 1);
        const int failure = errno;
        std::perror(argv[1]);
        ::_exit(failure == ENOENT ? 127 : 126);
    }
    int status = 0;
    if (child < 0) {
        std::perror("fork");
        status = 1 << 8;
    } else {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    // As a shell reports a command a signal ended.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
