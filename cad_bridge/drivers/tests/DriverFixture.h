#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/tests/BridgeFolders.h"
#include "drivers/DriverServices.h"
#include "drivers/DriverWindows.h"
#include "drivers/ICADProgram.h"
#include "platform/FakePlatform.h"

namespace welmar::testing_support {

// The registry's roots under the names the products' install notes give them.
inline constexpr auto HKLM = RegistryRoot::LocalMachine;
inline constexpr auto HKCU = RegistryRoot::CurrentUser;

// The CAD controller as a driver sees it: a layer table, and the export compilations asked for
// (one that fails when told to).
class HostDouble : public DriverHost {
  public:
    const LayerTable* Layers() const override { return layers.get(); }
    void CompileExportFiles(const std::string& drawingName) override {
        compiled.push_back(drawingName);
        if (failCompile)
            throw automation::Error(0x800403E9, "Welmar.CompileExportFiles",
                                    "The extract \"B\" has a malformed record 2.");
    }
    std::unique_ptr<LayerTable> layers = std::make_unique<LayerTable>();
    std::vector<std::string> compiled;
    bool failCompile = false;
};

// A desktop, folders and options of the test's own, and what the designer was told.
class DriverFixture : public BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        options = std::make_unique<CadOptions>();
    }
    void TearDown() override {
        options.reset();
        BridgeFolders::TearDown();
    }
    DriverServices Services() {
        DriverServices services;
        services.platform = &desktop;
        services.tell = [this](const std::string& title, const std::string& text) {
            told.emplace_back(title, text);
        };
        return services;
    }
    // The log entries of one error source.
    std::vector<quorva::LogEntry> LoggedBy(const std::string& source) const {
        std::vector<quorva::LogEntry> entries;
        for (auto& entry : Logged()) {
            if (entry.source == source)
                entries.push_back(entry);
        }
        return entries;
    }
    // Whether the keys typed since the last call, all into `window`, are those of `text`.
    bool Typed(const std::string& text, WindowHandle window) {
        FakePlatform other;
        const WindowHandle target = other.AddWindow(0, "target");
        if (!text.empty())
            DriverWindows::SendKeys(other, target, text);
        const auto& expected = other.Keys();
        const auto& actual = desktop.Keys();
        bool same = expected.size() == actual.size();
        for (std::size_t i = 0; same && i < actual.size(); ++i)
            same = actual[i].window == window && actual[i].event == expected[i].event;
        desktop.ClearInput();
        return same;
    }
    // The driver hears its own keys come back from the CAD program's watched windows.
    static void Echo(ICADProgram& driver, const std::string& text) {
        for (const char c : text)
            driver.DoKeyPress(c == ';' ? 13 : c == '^' ? 27 : static_cast<unsigned char>(c));
    }
    // A program file that exists, as a registered path must name one to be started.
    std::string ProgramFile(const std::string& name) {
        const auto path = Root() / "programs" / name;
        WriteFile(path, "");
        return path.string();
    }

    FakePlatform desktop;
    std::unique_ptr<CadOptions> options;
    HostDouble host;
    std::vector<std::pair<std::string, std::string>> told;
};

}  // namespace welmar::testing_support
