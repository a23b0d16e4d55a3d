// The bridge's command file typed into the host as the keystroke driver types it, with no item
// picked: the designer answers each wait, a pick where a point or an angle is asked and a value
// with Enter otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <quorva/QuorvaManager.h>

#include "LibraryFixture.h"
#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/CompileExportFiles.h"
#include "controller/ExpandMacros.h"
#include "drivers/AutoCadLtDriver.h"
#include "platform/BridgeErrors.h"

namespace welmar::cadhost::test {
namespace {

struct CommandsOnHost : ::testing::Test {
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (host.folder / "data").c_str(), 1);
        ::setenv("ORVANE_CONFIG_DIR", (host.folder / "config").c_str(), 1);
        CadBridge::SetErrorLog(std::make_shared<quorva::QuorvaManager>(host.folder / "errors.log"));
        LoadCommands(commands, std::string(CADHOST_DATA_DIR) + "/Commands.txt");
        ASSERT_NE(commands, nullptr);
        options = std::make_unique<CadOptions>();
    }
    void TearDown() override {
        options.reset();
        CadBridge::SetErrorLog(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
        ::unsetenv("ORVANE_CONFIG_DIR");
    }

    // Types the command filed under `key`, the designer typing `value` at every wait that asks
    // for no pick, and ending whatever the command leaves open with Enter.
    void Place(const std::string& key, const std::string& value) {
        const std::string* text = commands->Find(key);
        ASSERT_NE(text, nullptr) << key;
        const std::string typed = welmar::AutoCadLtDriver::TranslateCommand(
            ExpandMacros(*text, *options, nullptr), options->MapScale(), false, true);
        const auto answer = [&] {
            if (host.line.WantsPick())
                host.line.Pick({x += 7, 40}, 0.5);
            else
                host.Type(value + ";");
        };
        std::size_t from = 0;
        for (std::size_t pause; (pause = typed.find('\\', from)) != std::string::npos;
             from = pause + 1) {
            host.Type(typed.substr(from, pause - from));
            answer();
        }
        host.Type(typed.substr(from));
        for (int round = 0; round < 5 && host.line.Prompt() != "Command:"; ++round)
            host.Type(";");
    }

    LibraryHost host;
    std::unique_ptr<CommandTable> commands;
    std::unique_ptr<CadOptions> options;
    double x = 0;
};

// An Enter at "Command:" repeats the last command in AutoCAD: no command may leave one over
// after its block's last attribute.
TEST_F(CommandsOnHost, NoCommandSendsABareEnterAtTheCommandPrompt) {
    for (const auto& [key, text] : commands->Entries()) {
        if (key.front() == '#')
            continue;
        const std::size_t before = host.line.History().size();
        Place(key, "5");
        const std::vector<std::string>& history = host.line.History();
        for (std::size_t i = before; i < history.size(); ++i)
            EXPECT_NE(history[i], "Command:") << key << ": " << text;
    }
}

// A terminating tap is counted by its value in the two-way taps' group, as the other taps are.
TEST_F(CommandsOnHost, ATerminatingTapIsCountedOnTheMapStatistics) {
    Place("ORV_DTermTap", "11");
    Place("ORV_DTermTap", "11");
    Place("ORV_Tap2", "11");
    Place("ORV_DTermTap", "8");
    const std::string templates = std::string(CADHOST_DATA_DIR) + "/Symbols/TEMPLT";
    const std::string stem = host.folder / "ORVExtract_";
    host.Type("_SETVAR;FILEDIA;0;_ATTEXT;S;" + templates + "A.TXT;" + stem + "A;");
    host.Type("_ATTEXT;C;" + templates + "B.TXT;" + stem + "B;");
    host.Type("_ATTEXT;C;" + templates + "D.TXT;" + stem + "D;");
    CompileExportFiles("Taps.dxf", stem, host.folder / "data/");
    const std::string bom = host.folder.Read("data/BOM/Taps.bom");
    EXPECT_NE(bom.find("\r\nT2 '11'\r\n3\r\nT2 '8'\r\n1\r\n"), std::string::npos) << bom;
}

}  // namespace
}  // namespace welmar::cadhost::test
