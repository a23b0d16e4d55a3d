/*
 * Checks the lookup of the program that opens .dwg files, which goes from the extension's class
 * name to that class's open command in a fake registry, together with what the lookup logs.
 */
#include <gtest/gtest.h>

#include "controller/tests/BridgeFolders.h"
#include "drivers/RegisteredDWGPath.h"
#include "platform/FakePlatform.h"

namespace welmar {
namespace {

using RegisteredDWGPathTest = testing_support::BridgeFolders;

TEST_F(RegisteredDWGPathTest, TakesTheFirstQuotedPieceOrTheWholeLine) {
    struct Case {
        const char* commandLine;
        const char* path;
    };
    // The third line has an empty first quoted piece, so the result comes from the second one with
    // its spaces trimmed; a lone quote yields an empty path and still logs nothing.
    const Case cases[] = {
        {"\"/opt/LT/aclt.exe\" \"%1\"", "/opt/LT/aclt.exe"},
        {"/opt/LT/aclt.exe /b %1", "/opt/LT/aclt.exe /b %1"},
        {"  \"\" \"  /opt/LT/aclt.exe \" \"%1\"", "/opt/LT/aclt.exe"},
        {"\"", ""},
    };
    for (const Case& c : cases) {
        FakePlatform desktop;
        desktop.Registry().Write(RegistryRoot::ClassesRoot, ".dwg", "", "AutoCAD.Drawing");
        desktop.Registry().Write(RegistryRoot::ClassesRoot, "AutoCAD.Drawing\\Shell\\Open\\Command",
                                 "", c.commandLine);
        EXPECT_EQ(CadBridge::RegisteredDWGPath(desktop), c.path) << c.commandLine;
    }
    EXPECT_TRUE(Logged().empty());
}

TEST_F(RegisteredDWGPathTest, NothingRegisteredIsLoggedAndEmpty) {
    FakePlatform desktop;
    EXPECT_EQ(CadBridge::RegisteredDWGPath(desktop), "");
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& entry : logged)
        EXPECT_EQ(entry.source, "modCAD.RegisteredDWGPath");
}

}  // namespace
}  // namespace welmar
