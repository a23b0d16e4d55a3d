// main() of the plain C++ tests of the main program: the shared log goes to a file of the test's
// own, so that a test can read back what was logged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvdesk-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("ORVANE_LOG_FILE", (folder / "orvane.log").c_str(), 0);
    ::setenv("ORVANE_CONFIG_DIR", (folder / "config").c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
