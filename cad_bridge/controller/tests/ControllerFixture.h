#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <zemtra/ZemtraSettings.h>

#include "CadDoubles.h"
#include "controller/CADTools.h"
#include "controller/tests/BridgeFolders.h"

namespace welmar::testing_support {

// A CAD main window titled with its drawing, whose menu bar ends in "File", "Edit" and "Help";
// the data folder's command, layer and menu files; a stored CAD interface; a recording driver
// for interfaces 1 to 3 and what the designer was shown, in one list of events.
class ControllerFixture : public BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        cadWindow = desktop.AddWindow(0, "AutoCAD LT - [Drawing1.dxf]", "CadHostFrame");
        commandLine = desktop.AddWindow(cadWindow, "Headlands", "CadHostCommandLine");
        menuBar = desktop.AddMenuBar(cadWindow);
        for (const char* title : {"File", "Edit", "Help"}) {
            const MenuHandle menu = desktop.CreatePopupMenu();
            desktop.AppendMenu(menu, MF_STRING, nextCadId++, std::string(title) + " item");
            desktop.AppendMenu(menuBar, MF_POPUP, menu, title);
        }
        WriteFile(Data("Commands.txt"),
                  "ORV_BaseHse  [INSERT,ORV_BaseHse,,,];\n"
                  "ORV_Tap4  [INSERT,ORV_Tap4,,,]{ITEMNAME};\n");
        WriteFile(Data("Layers.txt"), "HOMES WHITE CONTINUOUS\n");
        WriteFile(Data("CADMenu.txt"),
                  "***POP1\n[Orvane CAD]\n[->Symbols]\n"
                  "ORV_BaseHse [House]\nORV_Tap4 [<-Tap]\n"
                  "#MapOptions [Map Options]\n"
                  "***HELPSTRINGS\nORV_BaseHse [Insert a house]\n");
        StoreInterface(2);
    }

    void TearDown() override {
        // Releasing the controller stores its options: while the test's folders still exist.
        tools.reset();
        BridgeFolders::TearDown();
    }

    void StoreInterface(int value) {
        zemtra::ZemtraSettings().WriteNumber(CadOptions::kSection, "CAD Interface", value);
    }
    int StoredInterface() {
        return zemtra::ZemtraSettings().ReadNumber(CadOptions::kSection, "CAD Interface", -1);
    }

    CadController::Services Services() {
        CadController::Services services;
        services.platform = &desktop;
        services.ui = &ui;
        services.newDriver = [this](std::int32_t cadInterface) -> std::unique_ptr<ICADProgram> {
            if (cadInterface < 1 || cadInterface > 3)
                return nullptr;
            ++driversMade;
            auto made = std::make_unique<RecordingDriver>(calls, cadWindow);
            made->actionWindows = actionWindows;
            made->failAttach = failAttach;
            driver = made.get();
            return made;
        };
        return services;
    }

    // Makes the bridge's object and lets its start-up run.
    void StartAttached() {
        tools = std::make_unique<CADTools>(Services());
        tools->OnTerminate = [this] { events.push_back("Terminate"); };
        desktop.Advance(200);
        ASSERT_NE(tools->Cad()->Driver(), nullptr);
    }

    // The captions of the menu bar's items, in order.
    std::vector<std::string> BarTitles() const {
        std::vector<std::string> titles;
        for (const auto& entry : desktop.MenuEntries(menuBar))
            titles.push_back(entry.text);
        return titles;
    }

    bool HasEvent(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    FakePlatform desktop;
    std::vector<std::string> events;
    std::vector<std::string> calls;
    RecordingUi ui{desktop, events};
    WindowHandle cadWindow = 0;
    WindowHandle commandLine = 0;
    MenuHandle menuBar = 0;
    std::int64_t nextCadId = 100;
    std::vector<WindowHandle> actionWindows;
    bool failAttach = false;
    int driversMade = 0;
    RecordingDriver* driver = nullptr;
    std::unique_ptr<CADTools> tools;
};

}  // namespace welmar::testing_support
