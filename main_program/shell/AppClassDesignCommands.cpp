// The controller's commands on the branches, items and windows of the open design.
#include "AppClass.h"
#include "AppWindows.h"
#include "MainProgram.h"
#include "Options.h"
#include "StringTable.h"

namespace orvdesk {

namespace {

// Gives a reference to a form the registry has just made, or raises error 91 under the calling
// command's source name when the registry gave none. Ownership stays with the caller's unique_ptr,
// so the reference holds only as long as that pointer keeps the form.
template <typename Form>
Form& made(std::unique_ptr<Form>& form, const char* source) {
    if (!form)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
    return *form;
}

}  // namespace

// The branch joins the project first and its window is shown second, since the window set is asked
// for the window by the branch itself.
void AppClass::CreateNewBranch() {
    MainProgram::OrPassUp("Orvdesk.AppClass.CreateNewBranch", [&] {
        const auto branch = project_->Branches()->Add();
        branchWindows_->SetVisible(branch, true);
    });
}

// Empties a branch but keeps the branch itself. A null branch is ignored before the designer is
// asked anything.
void AppClass::ClearItemsFromBranch(const BranchPtr& branch) {
    MainProgram::OrPassUp("Orvdesk.AppClass.ClearItemsFromBranch", [&] {
        if (!branch)
            return;
        if (options_->WarnDeleteBranch() &&
            Ui().Message(StringTable::Text(133), StringTable::Text(252), ShellUi::Buttons::OkCancel,
                         ShellUi::Icon::Question, true) != ShellUi::Answer::Ok)
            return;
        Ui().SetPointer(ShellUi::Pointer::Hourglass);
        // The sheet is closed while its items go and comes back at the end only if it was open
        // before, so a branch without a window does not gain one.
        const bool open = branchWindows_->Visible(branch);
        if (open)
            branchWindows_->SetVisible(branch, false);
        // Items are numbered from 1 and go last to first: with three items the calls are 3, 2, 1.
        // Counting up would skip items as the later ones moved down, and would run past the end.
        for (std::int32_t n = branch->ItemCount(); n >= 1; --n)
            branch->RemoveItem(n, false);
        // No calculation follows the emptied branch: the list drops the findings about its
        // items now, and the graph the points.
        if (toolShown(orvdAppWindowResults))
            resultsForm().UpdateResults(nullptr, 0);
        if (toolShown(orvdAppWindowGraph))
            graphForm().UpdateGraph();
        if (open)
            branchWindows_->SetVisible(branch, true);
        Ui().SetPointer(ShellUi::Pointer::Default);
    });
}

void AppClass::WarnTrashBranch(const BranchPtr& branch) {
    MainProgram::OrPassUp("Orvdesk.AppClass.WarnTrashBranch", [&] {
        if (ConfirmTrashBranch())
            TrashBranch(branch);
    });
}

// Shares its preference with ClearItemsFromBranch. With the warning off the answer is true
// unasked; with it on, only Ok counts as consent.
bool AppClass::ConfirmTrashBranch() {
    return !options_->WarnDeleteBranch() ||
           Ui().Message(StringTable::Text(133), StringTable::Text(253), ShellUi::Buttons::OkCancel,
                        ShellUi::Icon::Question, true) == ShellUi::Answer::Ok;
}

// Asks nothing itself. The window closes before the branch leaves the project, so that no sheet is
// left showing a removed branch.
void AppClass::TrashBranch(const BranchPtr& branch) {
    MainProgram::OrPassUp("Orvdesk.AppClass.TrashBranch", [&] {
        branchWindows_->SetVisible(branch, false);
        project_->Branches()->Remove(branch);
    });
}

void AppClass::EditCADItems() {
    MainProgram::OrPassUp("Orvdesk.AppClass.EditCADItems", [&] {
        SetVisible(true);
        // The form belongs to this call alone: it is shown modally and destroyed when the command
        // ends.
        auto form = Forms().NewCADItemEditorForm();
        auto& editor = made(form, "Orvdesk.AppClass.EditCADItems");
        editor.SetAppObject(this);
        editor.ShowModal();
    });
}

void AppClass::EditComment(const BranchPtr& designObject) {
    MainProgram::OrPassUp("Orvdesk.AppClass.EditComment", [&] {
        SetVisible(true);
        auto form = Forms().NewEditCommentForm();
        auto& editor = made(form, "Orvdesk.AppClass.EditComment");
        editor.SetAppObject(this);
        editor.SetOwner(designObject);
        editor.ShowModal();
    });
}

// Unlike the modal editors here, this dialog is shown with Show, so the main window owns it: it
// outlives the command and is used again by the next one.
void AppClass::EditSettings(std::int32_t tab) {
    MainProgram::OrPassUp("Orvdesk.AppClass.EditSettings", [&] {
        SetVisible(true);
        auto& main = mainWindow();
        if (!main.SettingsForm()) {
            auto form = Forms().NewSettingsForm();
            // Called for its null check alone, and before the move, so that the main window is
            // never handed an empty form.
            made(form, "Orvdesk.AppClass.EditSettings");
            main.SetSettingsForm(std::move(form));
        }
        // Read back from the main window because the local pointer, if one was made, has been
        // moved from.
        SettingsDialog* dialog = main.SettingsForm();
        dialog->SetAppObject(this);
        dialog->ShowTab(tab);
        dialog->Show();
    });
}

void AppClass::ModifyBranches(const ItemPtr& item) {
    MainProgram::OrPassUp("Orvdesk.AppClass.ModifyBranches", [&] {
        // A given item wins over the active one. With neither, the command ends before it shows
        // the window.
        const ItemPtr target = item ? item : ActiveItem();
        if (!target)
            return;
        SetVisible(true);
        auto form = Forms().NewModifyBranchesForm();
        auto& dialog = made(form, "Orvdesk.AppClass.ModifyBranches");
        auto& main = mainWindow();
        // The main window gets a plain pointer to a form this call owns. It must be cleared on
        // both ways out, after a normal close and after a failure, or it would point at a
        // destroyed form.
        main.SetModifyBranchesForm(&dialog);
        try {
            dialog.SetAppObject(this);
            dialog.SetModItem(target);
            dialog.ShowModal();
        } catch (...) {
            main.SetModifyBranchesForm(nullptr);
            throw;
        }
        main.SetModifyBranchesForm(nullptr);
    });
}

void AppClass::ShowBookmarks() {
    // The source keeps its old spelling: logs are searched for it.
    MainProgram::OrPassUp("Orvdesk.AppClass.ShowBookmars", [&] {
        auto form = Forms().NewBookmarksForm();
        auto& dialog = made(form, "Orvdesk.AppClass.ShowBookmars");
        dialog.SetAppObject(this);
        dialog.ShowModal();
    });
}

bool AppClass::GotoNextMark(bool upstream) {
    // Kept outside the lambda, whose early returns leave only the lambda; the answer stays false
    // unless a mark turns up.
    bool found = false;
    MainProgram::OrPassUp("Orvdesk.AppClass.GotoNextMark", [&] {
        const auto branch = ActiveBranch();
        if (!branch)
            return;
        const auto current = ActiveItem();
        // The search starts beside the current item so that it does not find that item again: from
        // item 5 it starts at 4 upstream and at 6 downstream. Without a current item it starts at
        // the branch's last item, whichever the direction.
        const std::int32_t start = !current   ? branch->ItemCount()
                                   : upstream ? current->ItemIndex() - 1
                                              : current->ItemIndex() + 1;
        const auto mark = branch->FindNextMark(start, upstream);
        if (!mark)
            return;
        // Set before any window is opened: the result tells whether a mark exists, not whether a
        // sheet could show it.
        found = true;
        // The mark may lie in a branch whose window is closed: open it, as the bookmarks do.
        const auto target = mark->Branch();
        if (!branchWindows_->Visible(target))
            branchWindows_->SetVisible(target, true);
        BranchWindow* window = branchWindows_->Item(target);
        if (!window)
            return;  // a set without sheets opens nothing
        window->SetFocus();
        window->GotoItem(mark->ItemIndex());
    });
    return found;
}

void AppClass::SetFocus() {
    mainWindow().SetFocus();
}

void AppClass::CopyGraphToClipboard() {
    MainProgram::OrPassUp("Orvdesk.AppClass.CopyGraphToClipboard", [&] {
        // The test comes first because graphForm raises error 91 when there is no graph form; with
        // the graph not shown the command does nothing.
        if (toolShown(orvdAppWindowGraph))
            graphForm().CopyToClipboard();
    });
}

void AppClass::PrintGraph() {
    if (toolShown(orvdAppWindowGraph))
        graphForm().PrintGraph();
}

// Both flags go to the print form unchanged; without that form the command raises error 91.
void AppClass::Printout(std::int32_t actionFlag, std::int32_t optionFlag) {
    MainProgram::OrPassUp("Orvdesk.AppClass.Printout", [&] {
        if (!printForm_)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.AppClass.Printout");
        printForm_->Action(actionFlag, optionFlag);
    });
}

}  // namespace orvdesk
