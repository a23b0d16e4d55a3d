/*
 * Keeps the project's branches in one list by key and carries out the changes that touch the list
 * and the tree together. Add, Remove and Swap work on a live project, reached through a weak
 * pointer that SetProject must have filled, and raise its event once list and links are in their
 * new state. Keys come from one running counter, which the loading of stored branches also draws
 * on. ReleaseAll empties the list and forgets the project, after which requireProject raises.
 */
#include "Branches.h"

#include "Branch.h"
#include "BranchItem.h"
#include "ErrorHandler.h"
#include "Frequencies.h"
#include "Globals.h"
#include "KeyCounter.h"
#include "Project.h"
#include "Settings.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

// Whether `ancestor` is met walking up from `branch` to its root (the branch itself excluded).
bool hasAncestor(const Branch& branch, const Branch& ancestor) {
    // Ends at a root, which has no parent item, or at a parent item that belongs to no branch; it
    // relies on the links forming no cycle.
    for (auto parent = branch.ParentItem(); parent;) {
        const auto up = parent->Branch();
        if (!up) {
            return false;
        }
        if (up.get() == &ancestor) {
            return true;
        }
        parent = up->ParentItem();
    }
    return false;
}

}  // namespace

Branches::Branches() : branches_(automation::KeyCompare::Text, "Brannoc.Branches") {}

Branches::~Branches() {
    ReleaseAll();
}

std::shared_ptr<Project> Branches::requireProject(const char* source) const {
    auto project = project_.lock();
    if (!project) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, source);
    }
    return project;
}

std::string Branches::NextBranchKey() {
    return Globals::MakeBranchKey(nextBranchNumber_++);
}

// The key's number is the next one handed out, not the last one used: after a key numbered 12,
// NextBranchKey gives 12 and then 13.
void Branches::SetNextBranchNumber(std::string_view key) {
    nextBranchNumber_ = KeyCounter::NumberOfKey(key);
}

Branches::BranchPtr Branches::Add() {
    constexpr const char* kSource = "Brannoc.Branches.Add";
    try {
        const auto project = requireProject(kSource);
        auto branch = Branch::Create();
        branch->SetProject(project);
        const std::string key = NextBranchKey();
        const std::string name =
            project->BranchDefaultName() + " " + std::to_string(Globals::BranchKeyNumber(key));
        branches_.Add(branch, key);
        branch->SetKey(key);
        branch->SetReferenceI("Start Levels");
        const auto settings = project->Settings();
        for (std::int16_t f = 0; f < project->Frequencies()->Count(); ++f) {
            branch->SetBranchInputI(f, settings->StartLevelDefault(f));
        }
        branch->SetNameI(name);
        branch->SetDirty(true);
        project->RaiseBranchAdd(branch);
        return branch;
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

void Branches::Remove(const BranchPtr& branch) {
    constexpr const char* kSource = "Brannoc.Branches.Remove";
    try {
        const auto project = requireProject(kSource);
        if (!branch) {
            ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
        }
        // A root has no parent item and skips this; a sub-branch is taken off its leg before its
        // items go.
        if (const auto parent = branch->ParentItem()) {
            parent->SetBranchTo(branch->LegNumberOfParent(), nullptr);
        }
        // Removing from the end means no removal starts a recalculation.
        for (std::int32_t i = branch->ItemCount(); i >= 1; --i) {
            branch->RemoveItem(i, false);
        }
        branches_.Remove(branch->Key());
        project->SetDirty(true);
        project->RaiseBranchRemove(branch);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

void Branches::Swap(const BranchPtr& branch1, const BranchPtr& branch2) {
    constexpr const char* kSource = "Brannoc.Branches.Swap";
    if (!branch1 || !branch2 || branch1 == branch2) {
        return;
    }
    // Hanging a branch below itself would make every later walk of the tree endless.
    if (hasAncestor(*branch1, *branch2) || hasAncestor(*branch2, *branch1)) {
        // Raised before any link has changed, and outside the try block, so it does not pass
        // through PassUpError.
        ErrorHandler::Raise(orvdErrorCannotSwapAmongSameLineage, kSource);
    }
    try {
        const auto project = requireProject(kSource);
        // Both places are noted before the first SetBranchTo, because the second call needs them
        // as they stood. When both branches are roots, neither call is made and only the
        // references change hands.
        const auto parent1 = branch1->ParentItem();
        const auto parent2 = branch2->ParentItem();
        const std::int32_t leg1 = branch1->LegNumberOfParent();
        const std::int32_t leg2 = branch2->LegNumberOfParent();
        if (parent1) {
            parent1->SetBranchTo(leg1, branch2);
        }
        if (parent2) {
            parent2->SetBranchTo(leg2, branch1);
        }
        const std::string reference1 = branch1->Reference();
        branch1->SetReference(branch2->Reference());
        branch2->SetReference(reference1);
        project->SetDirty(true);
        project->RaiseBranchSwap(branch1, branch2);
    } catch (...) {
        ErrorHandler::PassUpError(kSource);
    }
}

// A second call, such as the destructor's after an explicit one, finds an empty list and releases
// nothing more.
void Branches::ReleaseAll() {
    for (const auto& branch : branches_) {
        try {
            branch->ReleaseLinks();
        } catch (...) {
            // Releasing never stops halfway: the next branch still drops its links.
        }
    }
    branches_.Clear();
    project_.reset();
}

}  // namespace brannoc
