// The controller's commands that empty, fill, save and close the project.
#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>

#include <storage/FileError.h>
#include <storage/InterruptedSave.h>
#include <storage/ReplacementFile.h>
#include <storage/SqliteDatabase.h>
#include <storage/SqliteDesignDB.h>
#include <zemtra/FileStamp.h>
#include <zemtra/ReplaceTarget.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "AppClass.h"
#include "AppWindows.h"
#include "ErrorPrompt.h"
#include "MainProgram.h"
#include "MissingDevices.h"
#include "Options.h"
#include "ProjectRelay.h"
#include "StepRunner.h"
#include "StringTable.h"
#include "shell/ProgramSection.h"

namespace orvdesk {

namespace {

namespace fs = std::filesystem;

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

// What the designer is told of an import that found none of the spec files its project names:
// without them it comes in with no devices, which would otherwise look like an empty catalogue.
// Empty when one was found.
std::string noSpecFilesWords(const brannoc::Project& project) {
    const auto da =
        std::dynamic_pointer_cast<const brannoc::DAProject>(project.ExData().AsObject());
    if (!da)
        return {};
    for (const std::string* found :
         {&da->Parameters().Filename(), &da->Actives().Filename(), &da->Taps().Filename(),
          &da->Couplers().Filename(), &da->Cables().Filename(), &da->Pricing().Filename()})
        if (!found->empty())
            return {};
    return "None of the spec files of " + da->Filename() + " were found in the folder " +
           da->SpecPath() +
           ", so the project came in without its devices and tap settings. The spec files are "
           "looked for in the project's folder, or in the folder Specs beside a project folder "
           "called Networks.";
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

// The failure that started it all: the library's own errors stand for the file-system or
// database failure inside them.
std::exception_ptr firstCause(std::exception_ptr failure) {
    for (;;) {
        std::exception_ptr inner;
        try {
            std::rethrow_exception(failure);
        } catch (const std::nested_exception& nested) {
            inner = nested.nested_ptr();
        } catch (...) {
        }
        if (!inner)
            return failure;
        failure = inner;
    }
}

// The words of the failure that started it all.
std::string fileFailureCause(std::exception_ptr failure) {
    try {
        std::rethrow_exception(firstCause(failure));
    } catch (const automation::Error& error) {
        return error.Description();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
    }
    return {};
}

// What a user reads about a failure: the error, and the failure inside it where that says more.
std::string fileFailureWords(std::exception_ptr failure) {
    const automation::Error error = MainProgram::ToError(failure);
    const std::string cause = fileFailureCause(failure);
    if (cause.empty() || cause == error.Description())
        return error.Description();
    return error.Description() + ": " + cause;
}

// SQLite's result code for a full disk.
constexpr std::uint32_t kSqliteFull = 13;

// The file-system failure under a save, if that is what stopped it.
const brannoc::FileError* fileErrorIn(const std::exception_ptr& cause) {
    try {
        std::rethrow_exception(cause);
    } catch (const brannoc::FileError& error) {
        // The object lives as long as the exception_ptr that holds it.
        return &error;
    } catch (...) {
    }
    return nullptr;
}

// Why the design could not be saved to `file`, in one sentence: what stood in the way, with the
// system's reason in its own (English) words.
std::string saveFailureSentence(const std::string& file, std::exception_ptr failure) {
    const std::exception_ptr cause = firstCause(failure);
    if (const auto* error = fileErrorIn(cause))
        return "The design was not saved: " + error->Words() + ".";
    // SQLite, writing the new design beside the file, says no more than its own few words.
    const automation::Error error = MainProgram::ToError(cause);
    const bool fromEngine = error.Number() >= brannoc::sqlite::kErrorBase &&
                            error.Number() < brannoc::sqlite::kErrorBase + 256;
    if (error.Number() == brannoc::sqlite::kErrorBase + kSqliteFull)
        return "The design was not saved: the file " + file +
               " cannot be written (the disk is full).";
    if (fromEngine)
        return "The design was not saved: the file " + file + " cannot be written (" +
               error.Description() + ").";
    return "The design was not saved to " + file + ": " + error.Description() + ".";
}

// The design file name a save writes: the given name, or the project's own file; a name with no
// point in its file name gets ".dsgn".
std::string designPath(const std::string& given) {
    std::string path = given;
    // Only the file name decides: a point in a folder name is no extension.
    if (namePart(path).find('.') == std::string::npos)
        path += ".dsgn";
    return path;
}

// What a save over `path` must ask about first: the project's own design file, which another
// program or designer has written since this program read or saved it, or which was damaged
// when it was read. A lost update would otherwise go unnoticed: both saves copy the old file to
// the backup and write their own design, and the later one silently wins.
enum class Overwrite { Free, Changed, Damaged };

Overwrite overwriteOf(const brannoc::Project& project, const std::string& path) {
    const auto storage = std::dynamic_pointer_cast<brannoc::SqliteDesignDB>(project.DesignDB());
    if (!storage || !storage->OnDisk() || storage->OnDisk()->file != project.File())
        return Overwrite::Free;
    const brannoc::DesignOnDisk& read = *storage->OnDisk();
    const auto now = zemtra::FileStamp::Of(path);
    // Under its own name, through a link, or under another name of the same file.
    const bool ownFile =
        path == read.file ||
        zemtra::ReplaceTarget::Of(path).path == zemtra::ReplaceTarget::Of(read.file).path ||
        (now && read.stamp && now->SameFile(*read.stamp));
    // A file removed since loses no one's work when it is written again, and what is no file
    // is refused before anything is written.
    if (!ownFile || !now || zemtra::ReplaceTarget::Of(path).refused)
        return Overwrite::Free;
    if (!read.stamp || *now != *read.stamp)
        return Overwrite::Changed;
    // Read by a client's load, which checks nothing: checked now, once.
    if (!read.damage)
        storage->NoteCheck(brannoc::CheckDesignFile(path));
    return storage->OnDisk()->damage->empty() ? Overwrite::Free : Overwrite::Damaged;
}

std::string overwriteWords(Overwrite overwrite, const std::string& path) {
    if (overwrite == Overwrite::Damaged)
        return "The design file " + path +
               " was damaged when it was opened, so the design holds only what could be read "
               "of it.";
    return "The design file " + path +
           " was changed on disk after it was opened or last saved here, by another program or "
           "another designer.";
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
    // In a script's window a name typed on after the command would have its "n" answer No and
    // drop the script's changes, which the designer may not know of, unseen. The designer's own
    // changes are theirs to ask about: that question takes their keys at once.
    const std::string title = StringTable::Text(titleText);
    const std::string text = StringTable::Text(250);
    const ShellUi::Answer answer =
        servesScript_
            ? Ui().AskUnasked(title, text, ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Question)
            : Ui().Message(title, text, ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Question);
    switch (answer) {
        case ShellUi::Answer::Yes:
            return PromptSave(nullptr);
        case ShellUi::Answer::No:
            return true;
        default:
            return false;
    }
}

void AppClass::tellJournals(const std::string& words) {
    // The controller of a script's Create answers the script's calls: its box holds none of them.
    if (servesScript_)
        TellJournalsAfterCall(words);
    else
        Ui().TellUnasked("Orvane", words, ShellUi::Icon::Exclamation);
}

void AppClass::TellJournalsAfterCall(const std::string& words) {
    // A box of a window nobody sees would be answered by nobody, and hold the program after its
    // script has gone.
    if (servesScript_ && !visible_)
        return;
    Ui().TellUnaskedAfterCall("Orvane", words, ShellUi::Icon::Exclamation);
}

void AppClass::readDesignFile(const std::string& file, const std::string& afterwards,
                              const std::function<void()>& read) {
    const brannoc::JournalsMet met = brannoc::MeetJournals(file);
    try {
        read();
    } catch (...) {
        // A read that failed says why itself; what became of the journals is told all the same,
        // without the words of a read that was made.
        if (!met.Empty())
            tellJournals(met.Words(false));
        throw;
    }
    if (!met.Empty())
        tellJournals(met.Words(false) + "\n\n" + afterwards);
}

void AppClass::NewProject(const std::string& templateFile) {
    MainProgram::OrPassUp("Orvdesk.NewProject", [&] {
        branchWindows_->CloseAllBranches();
        if (toolShown(orvdAppWindowResults))
            resultsForm().Clear();
        project_->Clear();
        if (!templateFile.empty())
            readDesignFile(templateFile,
                           "The new design takes its settings and equipment from " + templateFile +
                               " as it now lies.",
                           [&] {
                               project_->LoadSettings(templateFile);
                               project_->LoadEquipment(templateFile,
                                                       brannoc::orvdLoadEquipmentNoMatch);
                           });
        CreateNewBranch();
        project_->SetName(StringTable::Text(139));
        project_->SetDirty(false);
    });
}

std::string AppClass::DefaultTemplate() const {
    const std::string chosen =
        Settings().ReadText(kProgramSection, "Spec Filename", "Samples/Sample.dsgn");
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
                Settings().WriteText(kProgramSection, "Spec Filename", file);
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

// A design file that fails SQLite's quick check opens with what could be read of it, and the
// designer hears so at once: a plant that merely looks smaller than it was would be worked on
// and saved over the only copy of the rest.
static void tellDamaged(ShellUi& ui, const brannoc::Project& project, const std::string& file,
                        const std::string& damage) {
    const auto branches = project.Branches()->Count();
    const auto items = project.BranchItems()->Count();
    ui.Message("Orvane",
               "The design file " + file + " is damaged (SQLite finds: " + damage +
                   "), so only what could be read of it is open: " + std::to_string(branches) +
                   (branches == 1 ? " branch" : " branches") + " with " + std::to_string(items) +
                   (items == 1 ? " item" : " items") +
                   ".\n\nWhat stood in the damaged part is missing from the design. The file is "
                   "left as it is; saving over it asks first.",
               ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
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
    // SQLite's quick check reads every page of the file, a good part of what the load itself
    // costs: it runs beside the load, on a connection of its own, so that an open takes no
    // longer for it. Should no thread be had, the check waits for the first save over the file.
    std::future<std::string> check;
    // A journal beside the file that is not its own is put aside before the check starts, so that
    // the designer hears of it from here whichever of the check and the load would meet it first.
    brannoc::JournalsMet setAside;
    if (!import)
        setAside = brannoc::MeetJournals(file);
    // Said with the load's outcome, so that a failed open is never called open as it is on disk.
    const auto setAsideWords = [&](bool opened) {
        if (const auto storage =
                std::dynamic_pointer_cast<brannoc::SqliteDesignDB>(project_->DesignDB()))
            // One that could not be moved is met again by the load.
            setAside.Add(storage->JournalsSetAside());
        return setAside.Words(opened);
    };
    if (!append && !import && brannoc::IsDesignDatabase(file)) {
        try {
            check =
                std::async(std::launch::async, [file] { return brannoc::CheckDesignFile(file); });
        } catch (const std::system_error&) {
        }
    }
    try {
        project_->Load(file, append);
    } catch (...) {
        const std::string damage = check.valid() ? check.get() : std::string();
        const std::string aside = setAsideWords(false);
        // The designer may have picked a file among many: the message says which one failed.
        TellError(
            *this,
            automation::Error(
                MainProgram::CurrentError().Number(), "Orvdesk.AppClass.fProjectLoad",
                "The file " + file + " could not be opened.\n\n" +
                    fileFailureWords(std::current_exception()) +
                    (damage.empty() ? std::string()
                                    : "\n\nThe file is damaged (SQLite finds: " + damage + ").") +
                    (aside.empty() ? std::string() : "\n\n" + aside)),
            "Orvdesk.AppClass.fProjectLoad", "Orvane", ShellUi::Icon::Exclamation);
        return;
    }
    if (const std::string aside = setAsideWords(true); !aside.empty())
        tellJournals(aside);
    if (check.valid()) {
        const std::string damage = check.get();
        if (const auto storage =
                std::dynamic_pointer_cast<brannoc::SqliteDesignDB>(project_->DesignDB());
            storage && storage->OnDisk() && storage->OnDisk()->file == file)
            storage->NoteCheck(damage);
        if (!damage.empty())
            tellDamaged(Ui(), *project_, file, damage);
    }
    // Told as what the open found on its own; in a script's window the box holds no call.
    if (const std::string missing = MissingDevicesWords(*project_, file); !missing.empty()) {
        if (servesScript_)
            Ui().TellUnaskedAfterCall("Orvane", missing, ShellUi::Icon::Exclamation);
        else
            Ui().TellUnasked("Orvane", missing, ShellUi::Icon::Exclamation);
    }
    if (!import)
        return;
    for (int i = 0; i < 4; ++i)
        run([&] {
            project_->Frequencies()->Item(i)->SetMHz(
                zemtra::ZemtraUtil::ToLong(options->FreqText(i)));
        });
    run([&] {
        if (const std::string words = noSpecFilesWords(*project_); !words.empty())
            Ui().Message("Orvane", words, ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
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
        // It stays open after the load, beside the windows of earlier imports, until the
        // designer closes it; the closed ones are let go here.
        std::erase_if(rawDataForms_, [](const auto& form) { return !form->IsOpen(); });
        rawDataForms_.push_back(std::move(raw));
    });
    options.reset();
}

// A save that did not happen is never only a line in the log: the designer would go on
// believing the work is safe.
void AppClass::tellSaveFailed(const std::string& file, std::exception_ptr failure) {
    // On a full disk the log may not take the entry either; the designer hears it all the same.
    try {
        MainProgram::LogError(MainProgram::ToError(failure), "Orvdesk.AppClass.Save");
    } catch (...) {
    }
    const std::exception_ptr cause = firstCause(failure);
    const brannoc::FileError* error = fileErrorIn(cause);
    const bool full = (error && error->DiskFull()) || MainProgram::ToError(cause).Number() ==
                                                          brannoc::sqlite::kErrorBase + kSqliteFull;
    // A write cut short says itself what the file now holds.
    const std::string kept = error && error->FileChanged()
                                 ? "Your changes are still open: "
                                 : "The files on disk are as they were, and your changes are "
                                   "still open: ";
    try {
        Ui().SetPointer(ShellUi::Pointer::Default);
        TellError(*this,
                  automation::Error(
                      MainProgram::ToError(failure).Number(), "Orvdesk.AppClass.Save",
                      saveFailureSentence(file, failure) + "\n\n" + kept +
                          (full ? "make room on the disk and save again, or save them to another "
                                  "place."
                                : "save them to another place.")),
                  "Orvdesk.AppClass.Save", "Orvane", ShellUi::Icon::Critical);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.AppClass.Save");
    }
}

// Asked before a save over the project's own design file when it changed on disk since it was
// read or saved here, or was damaged when read: the designer saves over it, under another name,
// or not at all.
static ShellUi::Answer askOverwrite(ShellUi& ui, const brannoc::Project& project,
                                    const std::string& path) {
    const Overwrite overwrite = overwriteOf(project, path);
    if (overwrite == Overwrite::Free)
        return ShellUi::Answer::Yes;
    const char* lost = overwrite == Overwrite::Damaged ? "the damaged file" : "what is saved there";
    return ui.Message("Orvane",
                      overwriteWords(overwrite, path) + "\n\nSave over it? Yes replaces " + lost +
                          " with your design; No saves your design under another name; Cancel "
                          "does not save.",
                      ShellUi::Buttons::YesNoCancel, ShellUi::Icon::Exclamation, true);
}

// A journal beside a design file about to be saved over is dealt with first, as an open would deal
// with it: what became of it, and of the file as it lay (kept beside it where the journal was
// played), is what the designer hears once the design is saved. Nothing when there was none; a
// journal that cannot be dealt with is met by the save itself, which says why.
static std::string journalsBeforeSaving(const std::string& path) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored))
        return {};
    const brannoc::JournalsMet met = brannoc::MeetJournals(path);
    if (met.Empty())
        return {};
    return met.Words(false) + "\n\nThe design is saved over " + path + ".";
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
        switch (askOverwrite(Ui(), *project_, name)) {
            case ShellUi::Answer::Yes:
                break;
            case ShellUi::Answer::No:
                return PromptSave(branch);
            default:
                return false;
        }
        std::string journals;
        try {
            journals = journalsBeforeSaving(name);
            project_->Save(name, branch);
        } catch (...) {
            tellSaveFailed(name, std::current_exception());
            return false;
        }
        noteSavedAs(name, branch);
        if (!journals.empty())
            tellJournals(journals);
        return true;
    });
}

bool AppClass::Save(const std::string& fileName, const BranchPtr& branch) {
    return MainProgram::OrPassUp("Orvdesk.AppClass.Save", [&] {
        if (fileName.empty() && (project_->File().empty() || readFromOtherFormat_))
            return PromptSave(nullptr);
        const std::string path = designPath(fileName.empty() ? project_->File() : fileName);
        switch (askOverwrite(Ui(), *project_, path)) {
            case ShellUi::Answer::Yes:
                break;
            case ShellUi::Answer::No:
                return PromptSave(branch);
            default:
                return false;
        }
        std::string journals;
        try {
            journals = saveDesign(fileName, branch, true);
        } catch (...) {
            tellSaveFailed(path, std::current_exception());
            return false;
        }
        if (!journals.empty())
            tellJournals(journals);
        return true;
    });
}

// Keeps the design's file as its backup ("Plan.dsgn" gives "Plan.bak") beside the design itself
// (through a link, in the folder the link leads to), as open as the design and no more: its
// mode, group and, where the system lets us, owner. The copy is built beside the backup and
// takes its place only when complete, so the designer's previous backup survives a full disk or
// any other failure.
static void keepBackup(const std::string& path) {
    const zemtra::ReplaceTarget design = zemtra::ReplaceTarget::Of(path);
    // An empty file holds no design to keep: a recovery copy is made empty at first, so that it
    // has its design's mode before anything is written into it.
    const auto stamp = zemtra::FileStamp::Of(path);
    if (!design.exists || !stamp || stamp->size == 0)
        return;
    const fs::path backup = fs::path(design.path).replace_extension(".bak");
    try {
        brannoc::ReplacementFile copy(backup, design);
        copy.CopyFrom(design.path);
        copy.Replace();
    } catch (const brannoc::FileError& error) {
        // The designer knows the file as the design's backup.
        std::string words = error.Words();
        const std::string named = "the file " + backup.string();
        if (words.rfind(named, 0) == 0)
            words = "its backup copy " + backup.string() + words.substr(named.size());
        throw brannoc::FileError::Access("Orvdesk.AppClass.Save", words, error.SystemError(),
                                         error.FileChanged());
    }
}

std::string AppClass::SaveDesign(const std::string& fileName, const BranchPtr& branch) {
    return saveDesign(fileName, branch, false);
}

std::string AppClass::saveDesign(const std::string& fileName, const BranchPtr& branch,
                                 bool overwriteAnswered) {
    constexpr const char* kSource = "Orvdesk.AppClass.Save";
    const std::string given = fileName.empty() ? project_->File() : fileName;
    if (given.empty())
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          kSource);
    if (fileName.empty() && readFromOtherFormat_)
        throw automation::Error(automation::platform_error::InvalidProcedureCall, kSource,
                                "The design was read from " + project_->File() +
                                    ", which is no design file; name a design file to save it "
                                    "to, such as " +
                                    designFileName());
    const std::string path = designPath(given);
    std::string journals;
    // A client has no one to ask: it hears why, and may save under another name.
    if (const Overwrite overwrite =
            overwriteAnswered ? Overwrite::Free : overwriteOf(*project_, path);
        overwrite != Overwrite::Free)
        throw automation::Error(brannoc::orvdErrorSaveProject, kSource,
                                "The design was not saved. " + overwriteWords(overwrite, path) +
                                    " Save it under another name, or open the file again.");
    try {
        // A device, a pipe or a socket named as the design is refused as the sheets' exports
        // refuse it, before the name gets its extension or anything is copied.
        for (const std::string& name : {given, path}) {
            const zemtra::ReplaceTarget target = zemtra::ReplaceTarget::Of(name);
            if (target.refused && (name == path || target.refused->error != EISDIR))
                throw brannoc::FileError::Access(kSource,
                                                 "the file " + name + " " + target.refused->what,
                                                 target.refused->error);
        }
        journals = journalsBeforeSaving(path);
        if (options_->RetainBackup())
            keepBackup(path);
        project_->Save(path, branch);
    } catch (...) {
        const automation::Error error = MainProgram::CurrentError();
        std::throw_with_nested(automation::Error(
            error.Number(), kSource, saveFailureSentence(path, std::current_exception())));
    }
    noteSavedAs(path, branch);
    return journals;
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
        const char* applied = settings && loadEquipFlags != 0 ? "The settings and equipment are"
                              : settings                      ? "The settings are"
                                                              : "The equipment is";
        // Every item binds again to the device that now carries its code, and one that lacked
        // its device takes it where the equipment now has it: all of them before one walk per
        // changed branch, so that no item is judged from levels the others have not had yet. An
        // item that cannot (the error log names it) keeps its device; the others still follow.
        int failed = 0;
        readDesignFile(
            *file, std::string(applied) + " applied from " + *file + " as it now lies.", [&] {
                if (settings)
                    project_->LoadSettings(*file);
                Ui().SetPointer(ShellUi::Pointer::ArrowHourglass);
                struct PointerBack {
                    ShellUi& ui;
                    ~PointerBack() { ui.SetPointer(ShellUi::Pointer::Default); }
                } pointerBack{Ui()};
                failed =
                    loadEquipFlags != 0
                        ? project_->ApplyEquipment(
                              *file, static_cast<brannoc::orvdLoadEquipmentEnum>(loadEquipFlags))
                        : project_->TakeDevicesAgain(true);
            });
        if (failed > 0)
            Ui().Message("Orvane",
                         std::to_string(failed) +
                             (failed == 1 ? " item keeps its device: its key-in code"
                                          : " items keep their devices: their key-in codes") +
                             " could not be applied again. The error log names each one.",
                         ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
        // Told as after an open: the items the equipment still lacks keep what they name.
        const std::string design = project_->File().empty() ? project_->Name() : project_->File();
        if (const std::string missing = MissingDevicesWords(*project_, design); !missing.empty())
            Ui().TellUnasked("Orvane", missing, ShellUi::Icon::Exclamation);
    });
}

void AppClass::Quit() {
    if (mainForm_) {
        mainForm_->QuitComing();
        mainForm_->Unload();
    }
    // The main window's unload has already let it go through MainFormUnloaded, unless the
    // designer cancelled the close question; then it stays, and with it the pop-up menus and
    // pictures of the service form that its windows go on using.
    if (mainForm_)
        return;
    if (resForm_)
        resForm_->Unload();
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
