#pragma once

// What the presenters' tests stand on: an equipped project with one empty branch, and
// preferences with a colour of their own for every state.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraSettings.h>

#include "PlantBuilder.h"
#include "shell/Options.h"
#include "shell/SecretStore.h"

namespace orvdesk::testing {

// The plant's catalogue in a project that calculates only when asked, with one empty branch,
// "Trunk".
struct EquippedTrunk {
    EquippedTrunk() {
        project = workspace.ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        branch = project->Branches()->Add();
        branch->SetName("Trunk");
    }

    brannoc::Workspace workspace;
    std::shared_ptr<brannoc::Project> project;
    std::shared_ptr<brannoc::Branch> branch;
};

// Preferences in a settings file of the test's own ("orvdesk-<stem>-<pid>.ini"), with a colour of
// their own for every state, so each case shows which one it took.
struct StateColourOptions {
    explicit StateColourOptions(const std::string& stem)
        : file(std::filesystem::temp_directory_path() /
               ("orvdesk-" + stem + "-" + std::to_string(::getpid()) + ".ini")),
          settings(file),
          options(settings, SecretStore::Memory()) {
        options.SetColorInSpec(0x000001);
        options.SetColorInSpecActive(0x000002);
        options.SetColorInSpecTap(0x000003);
        options.SetColorInSpecPower(0x000004);
        options.SetColorMarginalUnder(0x000005);
        options.SetColorUnderSpec(0x000006);
        options.SetColorMarginalOver(0x000007);
        options.SetColorOverSpec(0x000008);
        options.SetColorOutOfSignal(0x000009);
    }
    ~StateColourOptions() { std::filesystem::remove(file); }

    std::filesystem::path file;
    zemtra::ZemtraSettings settings;
    Options options;
};

}  // namespace orvdesk::testing
