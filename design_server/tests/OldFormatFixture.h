#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

namespace brannoc::testing {

// `value` five times over, each followed by a comma: a field for each of the five frequencies.
inline std::string five(const char* value) {
    std::string out;
    for (int i = 0; i < 5; ++i) {
        out += std::string(value) + ",";
    }
    return out;
}

// A project and a scratch folder for the older text files that the tests write by hand.
class OldFormatFixture : public ::testing::Test {
  protected:
    OldFormatFixture() { std::filesystem::create_directories(folder); }
    ~OldFormatFixture() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& name, const std::string& content) const {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // The error that `call` fails with; a failure of the test when it does not fail.
    static automation::Error errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const automation::Error& e) {
            return e;
        }
        ADD_FAILURE() << "no error";
        return automation::Error(0, "", "");
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("brannoc-oldformat-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Workspace workspace;
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

}  // namespace brannoc::testing
