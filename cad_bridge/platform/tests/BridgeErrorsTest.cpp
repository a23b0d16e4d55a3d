/*
 * Checks the two ways bridge code deals with a caught error: logging it, or logging it and raising
 * it again for the caller. Both calls are made inside a catch block and are given only the name of
 * the reporting routine, so the error itself comes from the exception being handled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <quorva/QuorvaManager.h>

#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

TEST(BridgeErrorsTest, LogErrorWritesTheSourceAndPassUpErrorRaisesItAgainMarkedPassed) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("welmar_log_" + std::to_string(::getpid()) + ".log");
    // A leftover file would add to the two entries counted below.
    std::filesystem::remove(file);
    CadBridge::SetErrorLog(std::make_shared<quorva::QuorvaManager>(file));

    try {
        throw automation::Error(53, "WelmarclsCAD.LoadCommands", "File \"x\" not found.");
    } catch (...) {
        CadBridge::LogError("WelmarclsCAD.Startup");
    }
    try {
        try {
            throw std::runtime_error("broken");
        } catch (...) {
            CadBridge::PassUpError("WelmarclsCAD.GetCADProgram");
        }
        FAIL() << "PassUpError must raise";
    } catch (const automation::Error& e) {
        // A standard exception carries no error number, so it is raised again under the general
        // failure code with its text as description.
        EXPECT_EQ(e.Number(), 0x80004005u);
        EXPECT_EQ(e.Source(), "WelmarclsCAD.GetCADProgram (Passed)");
        EXPECT_EQ(e.Description(), "broken");
    }

    const auto entries = quorva::ReadLog(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, 53u);
    EXPECT_EQ(entries[0].source, "WelmarclsCAD.Startup");
    EXPECT_EQ(entries[0].raisedBy, "WelmarclsCAD.LoadCommands");
    // The log holds the plain source; the "(Passed)" mark appears only on the raised error.
    EXPECT_EQ(entries[1].source, "WelmarclsCAD.GetCADProgram");
    CadBridge::SetErrorLog(nullptr);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace welmar
