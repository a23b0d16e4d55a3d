/*
 * Checks what QuorvaManager writes by reading the log back with ReadLog. The fixture gives each
 * test a path of its own, built from the process id and the test's name, so parallel runs do not
 * share a log. The tests cover a round trip of fields, two managers on one file, and a log whose
 * path cannot be made.
 */
#include <quorva/QuorvaManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace quorva {
namespace {

namespace fs = std::filesystem;

class QuorvaManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quorva-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a stopped run with the same process id may have left, and leaves no folder
        // behind, so a test that needs one makes it.
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(QuorvaManagerTest, ErrorsAndEventsReadBackWithEveryField) {
    // Neither folder exists yet, so this also checks that the missing parents are made.
    const QuorvaManager log(folder_ / "nested" / "orvane.log");
    const automation::Error error(0x80041C0A, "Brannoc.Project.Load", "File does\tnot\nexist");
    log.LogError(error, 77, "Brannoc.Workspace.Open");
    log.LogEvent(0x80041C18, "Brannoc.Project.Save", "An error occured", CurrentThreadId());

    const auto entries = ReadLog(log.Path());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, "ERROR");
    EXPECT_EQ(entries[0].threadId, 77u);
    EXPECT_EQ(entries[0].number, 0x80041C0Au);
    // The source is the caller's name passed to LogError; the error's own source comes back in
    // raisedBy.
    EXPECT_EQ(entries[0].source, "Brannoc.Workspace.Open");
    EXPECT_EQ(entries[0].description, "File does\tnot\nexist");
    EXPECT_EQ(entries[0].raisedBy, "Brannoc.Project.Load");
    EXPECT_EQ(entries[1].kind, "EVENT");
    EXPECT_EQ(entries[1].number, 0x80041C18u);
    EXPECT_EQ(entries[1].threadId, CurrentThreadId());
    EXPECT_EQ(entries[1].time.size(), 24u);
}

TEST_F(QuorvaManagerTest, EnvironmentNamesTheSharedLog) {
    const fs::path file = folder_ / "shared.log";
    ::setenv("ORVANE_LOG_FILE", file.c_str(), 1);
    // The path comes from the environment, so the variable must be set before either manager is
    // built.
    const QuorvaManager first;
    const QuorvaManager second;
    first.LogEvent(1, "a", "one", 1);
    second.LogEvent(2, "b", "two", 2);
    ::unsetenv("ORVANE_LOG_FILE");
    EXPECT_EQ(first.Path(), file);
    EXPECT_EQ(ReadLog(file).size(), 2u);
}

TEST_F(QuorvaManagerTest, ALogThatCannotBeCreatedRaises) {
    fs::create_directories(folder_);
    const fs::path blocker = folder_ / "file";
    // A plain file as parent makes the log impossible to create whatever the user's rights.
    std::ofstream(blocker) << "x";
    try {
        QuorvaManager log(blocker / "orvane.log");
        FAIL() << "created a log below a plain file";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 75u);
    }
}

}  // namespace
}  // namespace quorva
