#include "Application.h"

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <brannoc/Brannoc.h>
#include <storage/InterruptedSave.h>

#include "AlertStyle.h"
#include "ArgumentLimits.h"
#include "CallerBoxes.h"
#include "ModelAdaptors.h"
#include "ShellAdaptors.h"
#include "SingleValue.h"
#include "WorkBelow.h"
#include "shell/AppClass.h"
#include "shell/MainProgram.h"

namespace orvdesk {
namespace {

// How often a Quit asked for below other event loops looks whether they have returned.
constexpr int kQuitRetryMs = 50;

}  // namespace

ApplicationObject::ApplicationObject(AdaptorSet& set, AppClass& app) : Adaptor(set), app_(app) {
    set.SetApplication(this);
    app_.Advise(this);
}

ApplicationObject::~ApplicationObject() {
    app_.Unadvise(this);
}

QObject* ApplicationObject::ActiveBranch() const {
    return guarded([&] { return WrapBranch(set(), app_.ActiveBranch()); });
}
QObject* ApplicationObject::ActiveItem() const {
    return guarded([&] { return WrapItem(set(), app_.ActiveItem()); });
}
QObject* ApplicationObject::AppWindows() const {
    return guarded([&] { return WrapAppWindows(set(), app_.AppWindows()); });
}
QObject* ApplicationObject::BranchWindows() const {
    return guarded([&] { return WrapBranchWindows(set(), app_.BranchWindows()); });
}
#define ORVDESK_WINDOW_MEASURE(Name)                                                           \
    double ApplicationObject::Name() const {                                                   \
        return guarded([&] { return SingleValue(app_.Name()); });                              \
    }                                                                                          \
    void ApplicationObject::Set##Name(double value) {                                          \
        guarded([&] { app_.Set##Name(SingleArgument(value, "Orvdesk.Application." #Name)); }); \
    }
ORVDESK_WINDOW_MEASURE(Height)
ORVDESK_WINDOW_MEASURE(Left)
ORVDESK_WINDOW_MEASURE(Top)
ORVDESK_WINDOW_MEASURE(Width)
#undef ORVDESK_WINDOW_MEASURE
int ApplicationObject::hwnd() const {
    return guarded([&] {
        // Asking a hidden program for its window would make one: it has none until shown.
        auto* window = dynamic_cast<QWidget*>(app_.MainForm());
        return window && window->isVisible() ? static_cast<int>(window->winId()) : 0;
    });
}
QObject* ApplicationObject::Macros(int SetNumber) const {
    return guarded([&]() -> QObject* {
        if (SetNumber != 1 && SetNumber != 2)
            automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                              "Orvdesk.Application.Macros");
        MacroEngine* engine = app_.Macros(SetNumber);
        return engine ? WrapMacroEngine(set(), engine) : nullptr;
    });
}
QObject* ApplicationObject::Options() const {
    return guarded([&] { return WrapOptions(set(), app_.Options()); });
}
QString ApplicationObject::RecentFile(int Index) const {
    return guarded([&] { return qs(app_.RecentFile(Index)); });
}
QObject* ApplicationObject::RecycleBin() const {
    return guarded([&] { return WrapRecycleBin(set(), app_.RecycleBin()); });
}
QString ApplicationObject::Status() const {
    return qs(app_.Status());
}
void ApplicationObject::SetStatus(const QString& value) {
    guarded([&] { app_.SetStatus(ss(value)); });
}
double ApplicationObject::StatusProgress() const {
    return guarded([&] { return SingleValue(app_.StatusProgress()); });
}
QString ApplicationObject::Title() const {
    return guarded([&] { return qs(app_.Title()); });
}
QString ApplicationObject::Version() const {
    return VersionText(ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR, ORVANE_VERSION_PATCH);
}
bool ApplicationObject::Visible() const {
    return app_.Visible();
}
void ApplicationObject::SetVisible(bool value) {
    guarded([&] { app_.SetVisible(value); });
}
QObject* ApplicationObject::Workspace() const {
    return guarded([&] { return WrapWorkspace(set(), app_.Workspace()); });
}

int ApplicationObject::Alert(const QString& Prompt, int Style, const QString& Title) {
    return guarded([&] {
        const AlertStyle style = DecodeAlertStyle(Style);
        std::optional<kallow::PromptService::ButtonsOnly> buttonsOnly;
        if (!style.closable)
            buttonsOnly.emplace();
        const kallow::MessageAnswer answer = kallow::PromptService::Current().Message(
            dynamic_cast<QWidget*>(app_.MainForm()), Title, Prompt, style.buttons, style.icon,
            style.defaultButton);
        return AlertAnswerCode(answer);
    });
}
void ApplicationObject::CopyGraphToClipboard() {
    guarded([&] { app_.CopyGraphToClipboard(); });
}
void ApplicationObject::CreateNewBranch() {
    guarded([&] { app_.CreateNewBranch(); });
}
void ApplicationObject::EditCADItems() {
    guarded([&] { app_.EditCADItems(); });
}
void ApplicationObject::EditComment(QObject* DesignObject) {
    guarded(
        [&] { app_.EditComment(BranchArgument(DesignObject, "Orvdesk.Application.EditComment")); });
}
void ApplicationObject::EmailCheck() {
    guarded([&] { app_.EmailCheck(); });
}
void ApplicationObject::EmailSend() {
    guarded([&] { app_.EmailSend(); });
}
void ApplicationObject::GotoNextMark(bool Upstream) {
    guarded([&] { app_.GotoNextMark(Upstream); });
}
void ApplicationObject::ModifyBranches(QObject* Item) {
    guarded([&] { app_.ModifyBranches(ItemArgument(Item, "Orvdesk.Application.ModifyBranches")); });
}
void ApplicationObject::NewProject(const QString& TemplateFile) {
    guarded([&] {
        constexpr const char* kSource = "Orvdesk.Application.NewProject";
        CheckPathArgument(TemplateFile, kSource);
        // The script hears what became of a journal beside the template as its call's failure,
        // before the design it has is cleared.
        brannoc::RaiseForJournalsBeside(
            ss(TemplateFile), brannoc::orvdErrorReadingDatabase, kSource,
            "No new design was started from it; start it again to read it as it now lies.");
        app_.NewProject(ss(TemplateFile));
    });
}
void ApplicationObject::PrintGraph() {
    guarded([&] { app_.PrintGraph(); });
}
void ApplicationObject::Printout(int ActionFlag, int OptionFlag) {
    guarded([&] { app_.Printout(ActionFlag, OptionFlag); });
}
void ApplicationObject::PromptNew() {
    guarded([&] { app_.PromptNew(); });
}
void ApplicationObject::PromptOpen(bool Append) {
    guarded([&] { app_.PromptOpen(Append); });
}
void ApplicationObject::PromptSave(QObject* Branch) {
    guarded([&] { app_.PromptSave(BranchArgument(Branch, "Orvdesk.Application.PromptSave")); });
}
void ApplicationObject::PromptSpec(bool Settings, int LoadEquipFlags) {
    guarded([&] { app_.PromptSpec(Settings, LoadEquipFlags); });
}
void ApplicationObject::Quit() {
    guarded([&] {
        if (!WorkBelow()) {
            app_.Quit();
            return;
        }
        // Asked below the event loop of a dialog (a macro a script runs while the designer has
        // Save As up), the window's unload would return into the frames of a window that has
        // gone, and the dialog's loop would hold the program with no window. The boxes this Quit
        // ends are answered as cancelled, and the window unloads once their loops have returned.
        // A macro's own window is left to end with the macro. Asked while a command lets the
        // window repaint before its work (the save of a Save As just answered), it waits for
        // that work, which the designer asked for first.
        QWidget* main = dynamic_cast<QWidget*>(app_.MainForm());
        bool ended = false;
        for (const QPointer<QDialog>& box : CallerBoxes::EndedByQuitOf(this, main, false)) {
            if (box.isNull() || box->objectName() == QLatin1String("frmMacroRunning"))
                continue;
            box->reject();
            ended = true;
        }
        // What the designer types on for the boxes that went is theirs, not the window's.
        if (ended && app_.MainForm())
            app_.MainForm()->QuitComing();
        quitOnceLoopsEnd();
    });
}

void ApplicationObject::quitOnceLoopsEnd() {
    QTimer::singleShot(kQuitRetryMs, this, [this] {
        if (WorkBelow()) {
            quitOnceLoopsEnd();
            return;
        }
        // The caller had its answer long ago: a failure of the unload goes to the log.
        try {
            app_.Quit();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.Application.Quit");
        }
    });
}
void ApplicationObject::Save(const QString& Filename, QObject* Branch) {
    guarded([&] {
        CheckPathArgument(Filename, "Orvdesk.Application.Save");
        const BranchPtr branch = BranchArgument(Branch, "Orvdesk.Application.Save");
        // Only an untitled project asks where; any failure goes back to the client that asked.
        if (Filename.isEmpty() && app_.ActiveProject()->File().empty()) {
            app_.PromptSave(branch);
            return;
        }
        // What became of a journal beside the file saved over: the designer's box comes once
        // the call has returned, and the script hears the same words as the call's failure,
        // never a bare success.
        if (const std::string journals = app_.SaveDesign(ss(Filename), branch); !journals.empty()) {
            app_.TellJournalsAfterCall(journals);
            throw automation::Error(brannoc::orvdErrorSaveProject, "Orvdesk.Application.Save",
                                    journals);
        }
    });
}
void ApplicationObject::SetFocus() {
    guarded([&] { app_.SetFocus(); });
}
void ApplicationObject::ShowEquipEditor() {
    guarded([&] { app_.ShowEquipEditor(); });
}

void ApplicationObject::ActivateBranch(const BranchPtr& branch) {
    emit Event("ActivateBranch", {QVariant::fromValue(WrapBranch(set(), branch))});
}
void ApplicationObject::ActivateItem(const ItemPtr& item) {
    emit Event("ActivateItem", {QVariant::fromValue(WrapItem(set(), item))});
}
void ApplicationObject::StatusUpdate(const std::string& statusText) {
    emit Event("StatusUpdate", {qs(statusText)});
}
void ApplicationObject::UnloadBranch(const BranchPtr& branch) {
    emit Event("UnloadBranch", {QVariant::fromValue(WrapBranch(set(), branch))});
}

}  // namespace orvdesk
