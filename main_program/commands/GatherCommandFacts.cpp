#include "GatherCommandFacts.h"

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "CommandStates.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

// Each group of facts is read on its own, so that one failure leaves only its own facts at
// "no".
template <typename Read>
void readFacts(const char* source, Read&& read) {
    try {
        read();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
}

constexpr std::int32_t kRecentFilesSection = 1;

}  // namespace

bool PowerSupplyKnown(const ItemPtr& item) {
    // An item just removed is still the sheet's current one until its row goes: it has no
    // place to search from.
    if (!item || item->ItemIndex() == 0)
        return false;
    bool known = false;
    readFacts("Orvdesk.frmDesign.UpdateForItem", [&] { known = item->PowerSupply() != nullptr; });
    return known;
}

std::optional<ItemFacts> GatherItemFacts(const ItemPtr& item, SupplySearch supply) {
    if (!item)
        return std::nullopt;
    constexpr const char* source = "Orvdesk.frmDesign.UpdateForItem";
    ItemFacts facts;
    readFacts(source, [&] {
        if (const auto device = item->Device()) {
            facts.deviceType = device->DeviceType();
            facts.numberOfOutputs = device->NumberOfOutputs();
        }
    });
    if (supply == SupplySearch::Search)
        facts.powerSupplyKnown = PowerSupplyKnown(item);
    readFacts(source, [&] {
        if (const auto branch = item->Branch(); branch && branch->ItemCount() > 0) {
            facts.first = branch->Item(1) == item;
            facts.last = branch->Item(branch->ItemCount()) == item;
        }
    });
    readFacts(source, [&] {
        facts.mark = item->Mark();
        facts.locked = item->Locked();
        facts.powerMode = item->PowerMode();
    });
    readFacts(source, [&] {
        for (std::int32_t leg = 1; leg <= 8; ++leg) {
            facts.legConnected[leg - 1] = item->BranchTo(leg) != nullptr;
            facts.legBlocked[leg - 1] = item->PowerBlockLeg(leg);
        }
    });
    return facts;
}

CommandFacts GatherCommandFacts(const AppClass& app, const ItemPtr& item, SupplySearch supply) {
    CommandFacts facts;
    facts.item = GatherItemFacts(item, supply);

    readFacts("Orvdesk.frmDesign.UpdateForBranch", [&] {
        facts.branchWindowCount = app.BranchWindows().Count();
        const BranchPtr branch = app.ActiveBranch();
        if (!branch)
            return;
        facts.branch = BranchFacts{branch->ItemCount(), branch->Root() == branch, false};
        facts.projectItemCount = app.ActiveProject()->BranchItems()->Count();
    });
    if (facts.branch) {
        try {
            const BranchPtr branch = app.ActiveBranch();
            if (const BranchWindow* window = branch ? app.BranchWindows().Item(branch) : nullptr)
                facts.branch->nodeView = window->NodeView();
        } catch (const automation::Error&) {
            // A window without a node view (one that answers it does not support it) is not
            // split: the check stays off, which is no failure to log.
        }
    }

    readFacts("Orvdesk.frmDesign.UpdateForAuto", [&] {
        const auto& project = *app.ActiveProject();
        facts.autoSwitches = {project.AutoCalc(), project.AutoDesign(), project.AutoEqualize(),
                              project.AutoPower(), project.AutoTap()};
    });

    readFacts("Orvdesk.frmDesign.UpdateForWindow", [&] {
        for (std::int32_t index = 1; index <= 7; ++index)
            facts.toolWindowVisible[index - 1] = app.AppWindows().Item(index).Visible();
    });

    readFacts("Orvdesk.frmDesign.UpdateForOptions", [&] {
        const Options& options = app.Options();
        facts.statusBar = options.Statusbar();
        facts.insertMode = options.InsertMode();
        facts.showComments = options.BranchShowComments();
    });

    // The recent-file entries report nothing: a failure shows fewer entries.
    try {
        facts.files = app.Settings().ReadNumber(kRecentFilesSection, "Files", 8, true);
        for (std::int32_t i = 0; i < CommandStates::kPastFileEntries; ++i)
            facts.recentFiles.push_back(app.RecentFile(i));
    } catch (...) {
    }
    return facts;
}

CommandFacts GatherCommandFacts(const AppClass& app, SupplySearch supply) {
    return GatherCommandFacts(app, app.ActiveItem(), supply);
}

}  // namespace orvdesk
