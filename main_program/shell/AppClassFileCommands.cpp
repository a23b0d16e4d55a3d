// The controller's commands that empty, fill, save and close the project.
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include <storage/ReplacementFile.h>
#include <zemtra/ReplaceTarget.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "AppClass.h"
#include "AppWindows.h"
#include "MainProgram.h"
#include "Options.h"
#include "ProjectRelay.h"
#include "StepRunner.h"
#include "StringTable.h"

namespace orvdesk {

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kSection = 1;
// Explorer style, file must exist, hide read-only.
constexpr std::int32_t kOpenFlags = 528388;
// Explorer style, path must exist, hide read-only, ask before overwriting.
constexpr std::int32_t kSaveFlags = 526342;

std::string entry(int text, const char* extension) {
    return StringTable::Text(text) + " (*." + extension + ")|*." + extension;
}

std::string openFilter() {
    return StringTable::Text(262) + " (*.dsgn; *.des; *.@*; *.9*)|*.dsgn;*.des;*.@*;*.9*|" +
           entry(258, "dsgn") + "|" + entry(259, "des") + "|" + StringTable::Text(261) +
           " (*.@*)|*.@*|" + StringTable::Text(260) + " (*.9*)|*.9*|" + entry(263, "bak") + "|" +
           StringTable::Text(264) + " (*.*)|*.*";
}

std::string saveFilter() {
    return entry(258, "dsgn") + "|Microsoft Access v2.0 (*.mdb)|*.mdb";
}

std::string applyFilter() {
    return entry(258, "dsgn") + "|" + entry(259, "des") + "|" + entry(265, "spe");
}

// The file name without its folder; names from other systems may use backslashes.
std::string namePart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderPart(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The text after the last point of the file name; empty when the name has none.
std::string extensionOf(const std::string& path) {
    const std::string name = namePart(path);
    const auto point = name.rfind('.');
    return point == std::string::npos ? std::string() : name.substr(point + 1);
}

bool isImport(const std::string& file) {
    const std::string extension = extensionOf(file);
    return !extension.empty() && (extension[0] == '9' || extension[0] == '@');
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - tail.size() + i])) !=
            std::toupper(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

// The words of the failure that started it all: the library's own errors stand for the
// file-system or database failure inside them.
std::string fileFailureCause(std::exception_ptr failure) {
    std::string cause;
    while (failure) {
        std::exception_ptr inner;
        try {
            std::rethrow_exception(failure);
        } catch (const automation::Error& error) {
            cause = error.Description();
            if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
                inner = nested->nested_ptr();
        } catch (const std::exception& error) {
            cause = error.what();
        } catch (...) {
        }
        failure = inner;
    }
    return cause;
}

// What a user reads about a failure: the error, and the failure inside it where that says more.
std::string fileFailureWords(std::exception_ptr failure) {
    const automation::Error error = MainProgram::ToError(failure);
    const std::string cause = fileFailureCause(failure);
    if (cause.empty() || cause == error.Description())
        return error.Description();
    return error.Description() + ": " + cause;
}

}  // namespace

// A file dialog that fails is logged and ends the command like a cancel: the designer has
// nothing to answer.
static std::optional<std::string> chooseFile(ShellUi& ui, const ShellUi::FileDialog& dialog,
                                             const char* source) {
    try {
        return ui.ChooseFile(dialog);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
        return std::nullopt;
    }
}

bool AppClass::askSave(int titleText) {
    if (!project_->Dirty() || !options_->WarnSaveProject())
        return true;
    switch (Ui().Message(StringTable::Text(titleText), StringTable::Text(250),
                         ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Question)) {
        case ShellUi::Answer::Yes:
            return PromptSave(nullptr);
        case ShellUi::Answer::No:
            return true;
        default:
            return false;
    }
}

void AppClass::NewProject(const std::string& templateFile) {
    MainProgram::OrPassUp("Orvdesk.NewProject", [&] {
        branchWindows_->CloseAllBranches();
        if (toolShown(orvdAppWindowResults))
            resultsForm().Clear();
        project_->Clear();
        if (!templateFile.empty()) {
            project_->LoadSettings(templateFile);
            project_->LoadEquipment(templateFile, brannoc::orvdLoadEquipmentNoMatch);
        }
        CreateNewBranch();
        project_->SetName(StringTable::Text(139));
        project_->SetDirty(false);
    });
}

std::string AppClass::DefaultTemplate() const {
    const std::string chosen =
        Settings().ReadText(kSection, "Spec Filename", "Samples/Sample.dsgn");
    if (!chosen.empty() && chosen.front() == '/')
        return chosen;
    return (fs::path(zemtra::ZemtraSettings::ProgramFolder()) / chosen).string();
}

void AppClass::PromptNew() {
    MainProgram::OrPassUp("Orvdesk.AppClass.PromptNew", [&] {
        if (!askSave(135))
            return;
        auto dialog = Forms().NewStartupForm();
        if (!dialog)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.AppClass.PromptNew");
        dialog->SetAppObject(this);
        dialog->NonStartupMode();
        dialog->ShowModal();
        const std::int32_t startOp = dialog->StartOp();
        const std::string file = dialog->Filename();
        dialog.reset();
        Ui().DoEvents();
        switch (startOp) {
            case 1:
                NewProject("");
                break;
            case 2:
                NewProject(file);
                Settings().WriteText(kSection, "Spec Filename", file);
                break;
            case 3:
                fProjectLoad(file, false);
                if (project_->File().empty())
                    NewProject("");
                break;
            default:
                break;
        }
    });
}

void AppClass::PromptOpen(bool append) {
    MainProgram::OrPassUp("Orvdesk.AppClass.PromptOpen", [&] {
        if (!append && !askSave(136))
            return;
        ShellUi::FileDialog dialog;
        dialog.filter = openFilter();
        dialog.flags = kOpenFlags;
        const auto file = chooseFile(Ui(), dialog, "Orvdesk.AppClass.PromptOpen");
        if (!file)
            return;
        Ui().DoEvents();
        fProjectLoad(*file, append);
    });
}

void AppClass::fProjectLoad(const std::string& file, bool append) {
    StepRunner run(
        [this](const automation::Error& e, const std::string& s) { return PromptError(e, s); },
        "Orvdesk.AppClass.fProjectLoad");
    bool import = false;
    std::unique_ptr<DAGetOptionsForm> options;
    run([&] { import = isImport(file); });
    if (run.Left())
        return;
    if (import) {
        bool cancelled = true;
        run([&] {
            options = Forms().NewDAGetOptionsForm();
            if (!options)
                automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                                  "Orvdesk.AppClass.fProjectLoad");
            options->SetAppObject(this);
            options->ShowModal();
            cancelled = options->Cancel();
        });
        if (run.Left() || cancelled)
            return;
    }
    // An opened design file is as it was saved, not the user's edit: no powering box comes up
    // over it (the results list has its finding). An import is a new design made from the other
    // vendor's plant: its finding comes once, after its own windows (the raw data). A file that
    // fails to open leaves none.
    struct Opening {
        AppClass& app;
        bool import;
        Opening(AppClass& opener, bool imported) : app(opener), import(imported) {
            app.opening_ = true;
        }
        ~Opening() {
            app.opening_ = false;
            try {
                if (import)
                    app.relay_->ReleasePoweringNotice();
                else
                    app.relay_->DropPoweringNotice();
            } catch (...) {
                MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.AppClass.fProjectLoad");
            }
        }
    } opening(*this, import);
    try {
        project_->Load(file, append);
    } catch (...) {
        // The designer may have picked a file among many: the message says which one failed.
        Ui().Message("Orvane",
                     "The file " + file + " could not be opened.\n\n" +
                         fileFailureWords(std::current_exception()),
                     ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
        return;
    }
    if (!import)
        return;
    for (int i = 0; i < 4; ++i)
        run([&] {
            project_->Frequencies()->Item(i)->SetMHz(
                zemtra::ZemtraUtil::ToLong(options->FreqText(i)));
        });
    run([&] {
        if (project_->Branches()->Count() == 0)
            CreateNewBranch();
    });
    // The equipment editor opens on the imported catalogue here once the outside tools exist.
    run([&] {
        if (!options->DisplayRawData())
            return;
        auto raw = Forms().NewDAImportForm();
        if (!raw)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.AppClass.fProjectLoad");
        raw->Show();
        raw->Display(project_->ExData());
        // It stays open after the load; the next import's window replaces it.
        rawDataForm_ = std::move(raw);
    });
    options.reset();
}

// A save that did not happen is never only a line in the log: the designer would go on
// believing the work is safe.
void AppClass::tellSaveFailed(const std::string& file, std::exception_ptr failure) {
    MainProgram::LogError(MainProgram::ToError(failure), "Orvdesk.AppClass.Save");
    std::string cause = fileFailureCause(failure);
    if (cause.empty())
        cause = MainProgram::ToError(failure).Description();
    try {
        Ui().SetPointer(ShellUi::Pointer::Default);
        Ui().Message("Orvane",
                     "The design was not saved to " + file + ".\n\n" + cause +
                         "\n\nThe file on disk and its backup are as they were. Your changes are "
                         "still open: save them to another place, or make room and save again.",
                     ShellUi::Buttons::Ok, ShellUi::Icon::Critical);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.AppClass.Save");
    }
}

bool AppClass::PromptSave(const BranchPtr& branch) {
    return MainProgram::OrPassUp("Orvdesk.AppClass.PromptSave", [&] {
        ShellUi::FileDialog dialog;
        dialog.save = true;
        dialog.filter = saveFilter();
        // Both saves start in the project's folder: the program's data folder is read-only.
        dialog.initialDir = folderPart(project_->File());
        dialog.fileName = branch ? std::string() : namePart(designFileName());
        dialog.defaultExt = "dsgn";
        dialog.flags = kSaveFlags;
        auto chosen = chooseFile(Ui(), dialog, "Orvdesk.AppClass.PromptSave");
        if (!chosen)
            return false;
        Ui().DoEvents();
        std::string name = *chosen;
        // Dialogs that add only three characters of the default extension leave "x.dsg".
        if (endsWithNoCase(namePart(name), ".dsg"))
            name += 'n';
        try {
            project_->Save(name, branch);
        } catch (...) {
            tellSaveFailed(name, std::current_exception());
            return false;
        }
        noteSavedAs(name, branch);
        return true;
    });
}

bool AppClass::Save(const std::string& fileName, const BranchPtr& branch) {
    return MainProgram::OrPassUp("Orvdesk.AppClass.Save", [&] {
        if (fileName.empty() && (project_->File().empty() || readFromOtherFormat_))
            return PromptSave(nullptr);
        try {
            SaveDesign(fileName, branch);
        } catch (...) {
            tellSaveFailed(fileName.empty() ? project_->File() : fileName,
                           std::current_exception());
            return false;
        }
        return true;
    });
}

void AppClass::SaveDesign(const std::string& fileName, const BranchPtr& branch) {
    std::string path = fileName.empty() ? project_->File() : fileName;
    if (path.empty())
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          "Orvdesk.AppClass.Save");
    if (fileName.empty() && readFromOtherFormat_)
        throw automation::Error(automation::platform_error::InvalidProcedureCall,
                                "Orvdesk.AppClass.Save",
                                "The design was read from " + project_->File() +
                                    ", which is no design file; name a design file to save it "
                                    "to, such as " + designFileName());
    // Only the file name decides: a point in a folder name is no extension.
    if (namePart(path).find('.') == std::string::npos)
        path += ".dsgn";
    if (options_->RetainBackup()) {
        std::error_code ignored;
        if (fs::exists(path, ignored)) {
            // The copy is built beside the backup and takes its place only when complete, so
            // the designer's previous backup survives a full disk or any other failure. It lies
            // beside the design itself: through a link, in the folder the link leads to.
            brannoc::ReplacementFile backup(
                zemtra::ReplaceTarget::Of(path).path.replace_extension(".bak"));
            fs::copy_file(path, backup.Path(), fs::copy_options::overwrite_existing);
            backup.Replace();
        }
    }
    project_->Save(path, branch);
    noteSavedAs(path, branch);
}

// A recovery copy or a branch saved elsewhere leaves the design where it was read from.
void AppClass::noteSavedAs(const std::string& file, const BranchPtr& branch) {
    if (!branch && project_->File() == file)
        readFromOtherFormat_ = false;
}

void AppClass::AdoptRecoveredDesign(const std::string& origin) {
    project_->SetFile(origin);
    // A design file that is gone since is offered again under its name, never written unasked.
    std::error_code ignored;
    readFromOtherFormat_ = !origin.empty() && !(fs::is_regular_file(origin, ignored) &&
                                                brannoc::IsDesignDatabase(origin));
    project_->SetDirty(true);
    if (visible_ && mainForm_)
        mainForm_->SetCaption(Title());
}

std::string AppClass::designFileName() const {
    const std::string file = project_->File();
    if (!readFromOtherFormat_)
        return file;
    const std::string name = namePart(file);
    const auto dot = name.rfind('.');
    return file.substr(0, file.size() - name.size()) +
           (dot == std::string::npos ? name : name.substr(0, dot)) + ".dsgn";
}

void AppClass::PromptSpec(bool settings, std::int32_t loadEquipFlags) {
    MainProgram::OrPassUp("Orvdesk.AppClass.PromptSpec", [&] {
        if (!settings && loadEquipFlags <= 0)
            return;
        ShellUi::FileDialog dialog;
        dialog.filter = applyFilter();
        dialog.flags = kOpenFlags;
        const auto file = chooseFile(Ui(), dialog, "Orvdesk.AppClass.PromptSpec");
        if (!file)
            return;
        if (settings)
            project_->LoadSettings(*file);
        if (loadEquipFlags != 0)
            project_->LoadEquipment(*file,
                                    static_cast<brannoc::orvdLoadEquipmentEnum>(loadEquipFlags));
        // Every item binds again to the device that now carries its code. An item that cannot
        // (its code is gone from the catalogue) keeps its device; the others still follow.
        Ui().SetPointer(ShellUi::Pointer::ArrowHourglass);
        int failed = 0;
        for (const auto& branch : *project_->Branches()) {
            for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
                try {
                    const auto item = branch->Item(i);
                    item->SetKeyinCode(item->KeyinCode());
                } catch (...) {
                    ++failed;
                    MainProgram::LogError(MainProgram::CurrentError(),
                                          "Orvdesk.AppClass.PromptSpec");
                }
            }
        }
        Ui().SetPointer(ShellUi::Pointer::Default);
        if (failed > 0)
            Ui().Message("Orvane",
                         std::to_string(failed) +
                             (failed == 1 ? " item keeps its device: its key-in code"
                                          : " items keep their devices: their key-in codes") +
                             " could not be applied again. The error log names each one.",
                         ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
    });
}

void AppClass::Quit() {
    if (mainForm_)
        mainForm_->Unload();
    if (resForm_)
        resForm_->Unload();
    // The main window's unload has already let it go through MainFormUnloaded, unless the
    // designer cancelled the close question; then it stays.
    resForm_.reset();
}

void AppClass::mEmail_OpenProject(const std::string& projectFile) {
    StepRunner run(
        [this](const automation::Error& e, const std::string& s) { return PromptError(e, s); },
        "Orvdesk.EmailOpenProject");
    bool proceed = false;
    run([&] { proceed = askSave(136); });
    if (proceed)
        run([&] { fProjectLoad(projectFile, false); });
}

}  // namespace orvdesk
