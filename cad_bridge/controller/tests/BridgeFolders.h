#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <quorva/QuorvaManager.h>

#include "platform/BridgeErrors.h"

namespace welmar::testing_support {

// A data folder, a configuration folder and an error log of the test's own, so that tests
// never touch the user's files and can read back what was logged.
class BridgeFolders : public ::testing::Test {
  public:
    // Writes bytes as they are: callers give ANSI text where the file is ANSI.
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("welmar_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "config");
        ::setenv("ORVANE_DATA_DIR", (root_ / "data").c_str(), 1);
        ::setenv("ORVANE_CONFIG_DIR", (root_ / "config").c_str(), 1);
        CadBridge::SetErrorLog(std::make_shared<quorva::QuorvaManager>(root_ / "errors.log"));
    }
    void TearDown() override {
        CadBridge::SetErrorLog(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
        ::unsetenv("ORVANE_CONFIG_DIR");
        std::filesystem::remove_all(root_);
    }

    std::string Data(const std::string& name = {}) const {
        return (root_ / "data" / name).string();
    }
    std::filesystem::path Root() const { return root_; }
    std::vector<quorva::LogEntry> Logged() const { return quorva::ReadLog(root_ / "errors.log"); }

  private:
    std::filesystem::path root_;
};

}  // namespace welmar::testing_support
