// Interim controller: enough to build the program; the commands and the relay fill it in.
#include "AppClass.h"

#include <zemtra/ZemtraSettings.h>

#include "AppWindows.h"
#include "ErrorPrompt.h"
#include "Options.h"
#include "ProjectRelay.h"
#include "RecycleBin.h"
#include "SecretStore.h"
#include "basDesign.h"

namespace orvdesk {

AppClass::AppClass(Services services) : services_(std::move(services)) {
    try {
        workspace_ = std::make_unique<brannoc::Workspace>();
        basDesign::TwipsPerPixelX = Ui().TwipsPerPixelX();
        basDesign::TwipsPerPixelY = Ui().TwipsPerPixelY();
        options_ = std::make_unique<orvdesk::Options>(
            Settings(), services_.secrets ? services_.secrets : SecretStore::Memory());
        options_->SetAppObject(this);
        appWindows_ = std::make_unique<orvdesk::AppWindows>(Settings());
        appWindows_->SetAppObject(this);
        branchWindows_ = Forms().NewBranchWindows();
        if (branchWindows_)
            branchWindows_->SetAppObject(this);
        recycleBin_ = std::make_unique<orvdesk::RecycleBin>();
        recycleBin_->SetAppObject(this);
        project_ = workspace_->ActiveProject();
        relay_ = std::make_unique<ProjectRelay>(*this);
        project_->Advise(relay_.get());
        resForm_ = Forms().NewResForm();
        if (resForm_)
            resForm_->SetAppObject(this);
        printForm_ = Forms().NewPrintForm();
        if (printForm_)
            printForm_->SetAppObject(this);
    } catch (...) {
        basDesign::PassUpError(basDesign::CurrentError(), "Orvdesk.AppClass.Initialize");
    }
}

AppClass::~AppClass() {
    if (project_ && relay_)
        project_->Unadvise(relay_.get());
}

void AppClass::Advise(AppClassEvents* client) {
    clients_.push_back(client);
}
void AppClass::Unadvise(AppClassEvents* client) {
    std::erase(clients_, client);
}
void AppClass::raiseEvent(const std::function<void(AppClassEvents&)>& raise) {
    for (auto* client : std::vector<AppClassEvents*>(clients_))
        raise(*client);
}

BranchPtr AppClass::ActiveBranch() const {
    return nullptr;
}
ItemPtr AppClass::ActiveItem() const {
    return nullptr;
}
std::string AppClass::RecentFile(std::int32_t index) const {
    return index >= 0 && index <= 32 ? recentFiles_[index] : std::string();
}
void AppClass::SetStatus(const std::string& text) {
    status_ = text;
}
float AppClass::StatusProgress() const {
    return project_->IOProgress();
}
std::string AppClass::Title() const {
    return "Orvane - [Untitled]";
}
void AppClass::SetVisible(bool value) {
    if (value && !mainForm_) {
        mainForm_ = MainWindowPtr(Forms().NewMainWindow().release());
        if (mainForm_)
            mainForm_->SetAppObject(this);
    }
    visible_ = value;
    if (mainForm_)
        mainForm_->SetVisible(value);
}
float AppClass::Height() const {
    return 0;
}
void AppClass::SetHeight(float) {}
float AppClass::Left() const {
    return 0;
}
void AppClass::SetLeft(float) {}
float AppClass::Top() const {
    return 0;
}
void AppClass::SetTop(float) {}
float AppClass::Width() const {
    return 0;
}
void AppClass::SetWidth(float) {}
void AppClass::NewProject(const std::string&) {}
void AppClass::PromptNew() {}
void AppClass::PromptOpen(bool) {}
void AppClass::fProjectLoad(const std::string&, bool) {}
bool AppClass::PromptSave(const BranchPtr&) {
    return false;
}
void AppClass::Save(const std::string&, const BranchPtr&) {}
void AppClass::PromptSpec(bool, std::int32_t) {}
void AppClass::Quit() {
    if (mainForm_)
        mainForm_->Unload();
}
void AppClass::mEmail_OpenProject(const std::string&) {}
void AppClass::CreateNewBranch() {
    project_->Branches()->Add();
}
void AppClass::ClearItemsFromBranch(const BranchPtr&) {}
void AppClass::WarnTrashBranch(const BranchPtr&) {}
void AppClass::EditCADItems() {}
void AppClass::EditComment(const BranchPtr&) {}
void AppClass::EditSettings(std::int32_t) {}
void AppClass::ModifyBranches(const ItemPtr&) {}
void AppClass::GotoNextMark(bool) {}
void AppClass::ShowBookmarks() {}
void AppClass::SetFocus() {}
void AppClass::CopyGraphToClipboard() {}
void AppClass::PrintGraph() {}
void AppClass::Printout(std::int32_t, std::int32_t) {}
std::int32_t AppClass::PromptError(const automation::Error& error, const std::string& source) {
    return PromptErrorDialog(*this, error, source);
}
const std::string& AppClass::EquipList(std::int32_t n) const {
    return equipLists_[n >= 1 && n <= 7 ? n : 0];
}
void AppClass::UpdateEquipLists(std::int32_t) {}
void AppClass::MainFormUnloaded() {
    visible_ = false;
    mainForm_.reset();
}
void AppClass::AddToRecent(const std::string&) {}
void AppClass::RefreshItem(const BranchPtr&, std::int32_t) {}
void AppClass::SetFocusTopWindow() {}
void AppClass::SetIcon(const BranchPtr&) {}
void AppClass::UpdateForFrequenciesChanged() {}
void AppClass::UpdateWindowChangeFocus() {}
void AppClass::BranchActivated(const std::string&) {}
void AppClass::BranchUnloaded(const std::string&) {}

}  // namespace orvdesk
