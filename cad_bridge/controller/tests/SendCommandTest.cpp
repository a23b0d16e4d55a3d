/*
 * Checks the way of a command key through SendCommand: lookup in the command table, macro
 * expansion, then the driver. RecordingHost stands for the controller and notes which of its
 * actions are called, and the RecordingDriver inside it notes the texts that would reach the CAD
 * program. The fixture writes a small Commands.txt and loads it into the host's table before each
 * test. SendCommand returns true when a command of the table or the export word was passed to the
 * driver, and false for error words, built-in words and calls that do nothing.
 */
#include <gtest/gtest.h>

#include "BridgeFolders.h"
#include "ItemDouble.h"
#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/SendCommand.h"
#include "drivers/ICADProgram.h"

namespace welmar {
namespace {

using testing_support::ItemDouble;

struct RecordingDriver : ICADProgram {
    struct Command {
        std::string text;
        // Kept for comparing addresses; the item belongs to the test and is not read through this
        // pointer.
        const ItemValues* item;
    };
    std::vector<Command> commands;
    bool fail = false;

    std::vector<WindowHandle> ActionHWnds() override { return {}; }
    // The handle does not fit into 32 bits.
    WindowHandle hwnd() const override { return 0x100000020; }
    std::string Name() const override { return "Recorder"; }
    std::string Path() const override { return {}; }
    std::string Version() const override { return "1"; }
    void Attach(DriverHost&) override {}
    void DoCommand(const std::string& text, const CadOptions&, const ItemValues* item) override {
        // Recorded before the throw, so a refused command still counts as one that reached the
        // driver.
        commands.push_back({text, item});
        if (fail)
            throw automation::Error(5, "RecordingDriver", "refused");
    }
    void DoClick(std::int32_t, std::int16_t, std::int16_t) override {}
    void DoKeyPress(std::int32_t) override {}
    void Quit() override {}
};

// A driver is reported while attached is true, and commands stays null until the fixture loads the
// table. The calls list keeps the order in which SendCommand used the host.
struct RecordingHost : CommandHost {
    RecordingDriver driver;
    bool attached = true;
    std::unique_ptr<CommandTable> commands;
    std::unique_ptr<CadOptions> options = std::make_unique<CadOptions>();
    bool manualTargets = false;
    std::vector<std::string> calls;

    ICADProgram* Driver() override { return attached ? &driver : nullptr; }
    const CommandTable* Commands() const override { return commands.get(); }
    const CadOptions& Options() const override { return *options; }
    bool ManualTargets() const override { return manualTargets; }
    void RefreshTargets() override { calls.push_back("RefreshTargets"); }
    void ShowSetOptions() override { calls.push_back("ShowSetOptions"); }
    void PromptProject() override { calls.push_back("PromptProject"); }
    void LoadCommands() override {
        calls.push_back("LoadCommands");
        // This reload fails each time, which lets a test see what SendCommand does with the error.
        throw automation::Error(53, "WelmarclsCAD.LoadCommands", "File \"x\" not found.");
    }
    void LoadLayers() override { calls.push_back("LoadLayers"); }
    void ConfigSubclass() override { calls.push_back("ConfigSubclass"); }
};

class SendCommandTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        // The file has to be there before LoadCommands reads it. In each line the key ends at the
        // first blank and the rest is the command text.
        WriteFile(Data("Commands.txt"),
                  "ORV_TAmp [LAYER,AMPS]_INSERT;ORV_TAmp;\\;{Scale};;\\;\r\n"
                  "ORV_Label _TEXT;\\;{#Name}\r\n"
                  "ORV_Device _TEXT;\\;{#Device}\r\n");
        host = std::make_unique<RecordingHost>();
        LoadCommands(host->commands);
    }
    void TearDown() override {
        host.reset();
        BridgeFolders::TearDown();
    }
    std::unique_ptr<RecordingHost> host;
};

TEST_F(SendCommandTest, AKeyOfTheTableReachesTheDriverExpandedWithTheItem) {
    ItemDouble item;
    item.name = "A1";
    EXPECT_TRUE(SendCommand(*host, "orv_tamp", nullptr));
    EXPECT_TRUE(SendCommand(*host, "ORV_Label", &item));
    // The export word is not a key of the table and is handed on unchanged.
    EXPECT_TRUE(SendCommand(*host, "#ExportData", nullptr));
    ASSERT_EQ(host->driver.commands.size(), 3u);
    EXPECT_EQ(host->driver.commands[0].text, "[LAYER,AMPS]_INSERT;ORV_TAmp;\\;200.0;;\\;");
    EXPECT_EQ(host->driver.commands[1].text, "_TEXT;\\;A1;");
    EXPECT_EQ(host->driver.commands[1].item, &item);
    EXPECT_EQ(host->driver.commands[2].text, "#ExportData");
    // The target windows are refreshed once for each of the three commands.
    EXPECT_EQ(host->calls, (std::vector<std::string>(3, "RefreshTargets")));
}

TEST_F(SendCommandTest, FailedLookupsAndExpansionsSendTheErrorWordWithoutTheItem) {
    ItemDouble noDevice;
    EXPECT_FALSE(SendCommand(*host, "ORV_Unknown", &noDevice));
    // The key is found, but {#Device} makes the empty ItemDouble throw during expansion. That
    // error also ends as the error word instead of reaching the caller.
    EXPECT_FALSE(SendCommand(*host, "ORV_Device", &noDevice));
    host->commands.reset();
    // Without a loaded table even the export word, which needs no entry, is answered with the
    // error word.
    EXPECT_FALSE(SendCommand(*host, "#ExportData", nullptr));
    ASSERT_EQ(host->driver.commands.size(), 3u);
    for (const auto& command : host->driver.commands) {
        EXPECT_EQ(command.text, "ERROR_COMMAND_ERROR");
        EXPECT_EQ(command.item, nullptr);
    }
}

TEST_F(SendCommandTest, BuiltInWordsRunInAnyCaseAndReachNoDriver) {
    const std::pair<const char*, const char*> cases[] = {
        {"#mapoptions", "ShowSetOptions"}, {"#SetProject", "PromptProject"},
        {"#RELOADLYRS", "LoadLayers"},     {"#Config", "ConfigSubclass"},
        {"#ReloadCmds", "LoadCommands"},  // its failure is logged, not raised
    };
    for (const auto& [word, call] : cases) {
        host->calls.clear();
        // False although the word was carried out, because nothing went to the driver.
        EXPECT_FALSE(SendCommand(*host, word, nullptr)) << word;
        EXPECT_EQ(host->calls, std::vector<std::string>{call}) << word;
    }
    host->calls.clear();
    // An unknown "#" word is dropped silently, while an unknown plain key sends the error word.
    EXPECT_FALSE(SendCommand(*host, "#Whatever", nullptr));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host->driver.commands.empty());
    ASSERT_EQ(Logged().size(), 2u);  // the missing menu file, then the failed reload
    EXPECT_EQ(Logged()[1].source, "WelmarclsCAD.SendCommand");
}

TEST_F(SendCommandTest, NothingHappensWithoutADriverOrAKey) {
    EXPECT_FALSE(SendCommand(*host, "", nullptr));
    host->attached = false;
    EXPECT_FALSE(SendCommand(*host, "ORV_TAmp", nullptr));
    // The driver is needed even for built-in words that would not use it.
    EXPECT_FALSE(SendCommand(*host, "#MapOptions", nullptr));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(host->driver.commands.empty());
}

TEST_F(SendCommandTest, HandPickedTargetsAreLeftAloneAndADriverFailureIsIgnored) {
    host->manualTargets = true;
    host->driver.fail = true;
    // The driver throws here, yet the result is true: it tells that the command was handed over,
    // not that it succeeded. With manualTargets set, RefreshTargets is skipped.
    EXPECT_TRUE(SendCommand(*host, "ORV_TAmp", nullptr));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(host->driver.commands.size(), 1u);
}

}  // namespace
}  // namespace welmar
