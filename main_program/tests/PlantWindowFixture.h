#pragma once

// A shown controller whose project is emptied and given the plant's catalogue, for the tests
// that open branch sheets and the dialogs over them: each test makes the branches it needs.

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk::testing {

class PlantWindowFixture : public WindowFixture {
  protected:
    // Shows the controller made by app() and empties its project: no open sheet, no branch,
    // the plant's catalogue, calculations only when asked, nothing to save.
    void showEmptyPlant() {
        app().SetVisible(true);
        QApplication::processEvents();
        // On an X server the first activation waits for the window manager to show the window;
        // the project is emptied after it, not before it gives the project its first branch.
        if (auto* main = dynamic_cast<QtMainWindow*>(app().MainForm()))
            for (int waited = 0; !main->Activated() && waited < 15000; waited += 20)
                QTest::qWait(20);
        sheets().CloseAllBranches();
        project = app().ActiveProject();
        while (project->Branches()->Count() > 0)
            project->Branches()->Remove(project->Branches()->Item(1));
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        project->SetDirty(false);
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }
    QtBranchWindow& open(const BranchPtr& branch) {
        sheets().SetVisible(branch, true);
        QApplication::processEvents();
        return *sheets().Window(branch);
    }
    // A branch fed 38 dB forward and 30 dB back, with the items of `codes`.
    BranchPtr branch(const std::string& name, const std::vector<std::string>& codes = {}) {
        auto b = project->Branches()->Add();
        b->SetName(name);
        for (std::int16_t f = 0; f < 5; ++f)
            b->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        for (const auto& code : codes)
            b->AddItem(code);
        return b;
    }

    std::shared_ptr<brannoc::Project> project;
};

}  // namespace orvdesk::testing
