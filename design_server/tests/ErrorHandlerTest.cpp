/*
 * Checks how errors are raised, passed up, described and logged. PassUpError and LogError get only
 * a source name, so they take the error from the exception being handled and have to be called
 * inside a catch block. The logging tests make a LogTail before they act and read NewEntries
 * afterwards, which limits the checks to entries written in between.
 */
#include <model/ErrorHandler.h>
#include <model/orvdErrorEnum.h>

#include <automation/Collection.h>
#include <brannoc/Brannoc.h>
#include <gtest/gtest.h>

#include "TestLog.h"

namespace brannoc {
namespace {

TEST(ErrorHandlerTest, DescribeErrKnowsOnlyTheLibraryNumbers) {
    const struct {
        std::uint32_t number;
        const char* message;
    } cases[] = {
        {0x80041C0A, "File does not exist"},
        {0x80041C16, "An error occured while reading from the database"},
        {0x80041C24, "Cannot swap members of the same lineage (circular reference)"},
        {0x80041C05, ""},  // inside the range, but no member
        {5, ""},
        {0x800403E8, ""},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(ErrorHandler::DescribeErr(tc.number), tc.message) << std::hex << tc.number;
    }
}

// The empty collection raises error 5 for the unknown key. PassUpError throws it on with the same
// number and description but puts its own source name plus " (Passed)" on it, while the log entry
// gets the plain name.
TEST(ErrorHandlerTest, PassUpKeepsNumberAndDescriptionUnderThePassingSource) {
    testing::LogTail log;
    automation::Collection<int> branches;
    try {
        try {
            branches.Item("BR0000000001");
        } catch (...) {
            ErrorHandler::PassUpError("Brannoc.Branches.Remove");
        }
        // If PassUpError returned normally, the checks in the catch block would be skipped
        // unnoticed without this line.
        FAIL() << "nothing passed up";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 5u);
        EXPECT_EQ(e.Description(), "Invalid procedure call or argument");
        EXPECT_EQ(e.Source(), "Brannoc.Branches.Remove (Passed)");
    }
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "ERROR");
    EXPECT_EQ(entries[0].source, "Brannoc.Branches.Remove");
    EXPECT_EQ(entries[0].number, 5u);
}

TEST(ErrorHandlerTest, NestedPassUpShowsOnlyTheOuterSourceAndLogsTwice) {
    Workspace workspace;
    testing::LogTail log;
    const auto inner = [] {
        try {
            // The false turns off logging by Raise itself, so the two entries expected below come
            // from the two PassUpError calls alone.
            ErrorHandler::Raise(orvdErrorParameterOutOfBounds, "Brannoc.Branch.MoveItem", false);
        } catch (...) {
            ErrorHandler::PassUpError("Brannoc.Branch.Recalc_I");
        }
    };
    try {
        try {
            inner();
        } catch (...) {
            ErrorHandler::PassUpError("Brannoc.Branch.Recalc");
        }
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), orvdErrorParameterOutOfBounds);
        EXPECT_EQ(e.Source(), "Brannoc.Branch.Recalc (Passed)");
        EXPECT_EQ(e.Description(), "Parameter passed to method is out of bounds");
    }
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].source, "Brannoc.Branch.Recalc_I");
    EXPECT_EQ(entries[1].source, "Brannoc.Branch.Recalc");
    // The first pass left its source on the exception and the second logs it as raisedBy, so the
    // log keeps the chain that the final error no longer shows.
    EXPECT_EQ(entries[1].raisedBy, "Brannoc.Branch.Recalc_I (Passed)");
}

TEST(ErrorHandlerTest, RaiseWithLogWritesAnEventToTheWorkspaceLog) {
    Workspace workspace;
    testing::LogTail log;
    try {
        ErrorHandler::Raise(orvdErrorSaveProject, "Brannoc.Project.Save");
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Source(), "Brannoc.Project.Save");
        EXPECT_EQ(e.Description(), "An error occured while attempting to save the project");
    }
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "EVENT");
    EXPECT_EQ(entries[0].number, orvdErrorSaveProject);
    EXPECT_EQ(entries[0].description, "An error occured while attempting to save the project");
}

TEST(ErrorHandlerTest, LogErrorGoesOnAndForeignExceptionsBecomeGeneralFailures) {
    testing::LogTail log;
    try {
        throw std::runtime_error("disk on fire");
    } catch (...) {
        // LogError returns instead of throwing, so the test goes on. A std::runtime_error has no
        // error number, hence the general failure number with the text of what().
        ErrorHandler::LogError("Brannoc.Project.StatusProgressIncrement");
    }
    ErrorHandler::WriteError(42, "Brannoc.DesignDB.Load", "a skipped value");
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, orvdErrorGeneralFailure);
    EXPECT_EQ(entries[0].description, "disk on fire");
    EXPECT_EQ(entries[1].kind, "EVENT");
    EXPECT_EQ(entries[1].number, 42u);
}

// A fresh process that never made a workspace: the threadsafe style re-runs the binary.
TEST(ErrorHandlerDeathTest, RaiseWithoutAnyWorkspaceStillRaisesButLogsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, whose exit code carries the result back: 0 only if the
    // right error was raised and the log stayed empty.
    EXPECT_EXIT(
        {
            testing::LogTail log;
            bool raised = false;
            try {
                // Logging is asked for outright, so the empty log is due to the missing workspace
                // and not to this argument.
                ErrorHandler::Raise(orvdErrorSaveProject, "Brannoc.Project.Save", true);
            } catch (const automation::Error& e) {
                raised = e.Number() == orvdErrorSaveProject &&
                         e.Description() == ErrorHandler::DescribeErr(orvdErrorSaveProject);
            }
            std::exit(raised && log.NewEntries().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brannoc
