/*
 * Lets tests read what the library logs and runs the test program. main sets the log path before
 * any test starts; LogTail then remembers how many entries exist, and NewEntries returns those
 * added since.
 */
#include "TestLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace brannoc::testing {

LogTail::LogTail() : start_(quorva::ReadLog(quorva::QuorvaManager::DefaultPath()).size()) {}

std::vector<quorva::LogEntry> LogTail::NewEntries() const {
    auto entries = quorva::ReadLog(quorva::QuorvaManager::DefaultPath());
    // The log may only grow while a LogTail lives, because start_ counts from its beginning.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(start_));
    return entries;
}

}  // namespace brannoc::testing

int main(int argc, char** argv) {
    // One log per test process, so tests never touch the user's log or each other's.
    const auto log = std::filesystem::temp_directory_path() /
                     ("brannoc-tests-" + std::to_string(::getpid()) + ".log");
    ::setenv("ORVANE_LOG_FILE", log.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove(log);
    return result;
}
