#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // Refused key-in codes are logged: into a log of this process, never the user's.
    const auto log = std::filesystem::temp_directory_path() /
                     ("orvane-help-tests-" + std::to_string(::getpid()) + ".log");
    ::setenv("ORVANE_LOG_FILE", log.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove(log);
    return result;
}
