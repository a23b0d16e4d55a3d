#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>
#include <zemtra/ZemtraSettings.h>

#include "AppClassEvents.h"
#include "Forms.h"
#include "MacroEngine.h"
#include "OutsideTools.h"
#include "ShellUi.h"

namespace orvdesk {

class AppWindows;
class Options;
class ProjectRelay;
class RecycleBin;
class SecretStore;

// The application controller: owns the design server's workspace and its one project, the
// preferences, the window sets and the recycle bin; carries the commands of the menus and of
// automation clients; relays the project's events to the windows.
//
// Seams for later work: the outside-tool commands (CAD, reports, equipment editor, mail, help),
// the macro engines and the public Application object plug in here.
class AppClass {
  public:
    struct Services {
        FormRegistry* forms = nullptr;
        ShellUi* ui = nullptr;
        zemtra::ZemtraSettings* settings = nullptr;
        std::shared_ptr<SecretStore> secrets;  // memory only when null
        // The CAD bridge, reports, equipment editor, mail and help; none available when null.
        OutsideTools* tools = nullptr;
        // Makes the two macro engines; none when empty.
        MacroEngineFactory newMacroEngine = nullptr;
    };

    // Builds every part; a failure raises with "Orvdesk.AppClass.Initialize (Passed)".
    explicit AppClass(Services services);
    // Writes the switches and recent files, releases what it owns (the preferences and the
    // tool-window set write theirs), unloads what is still loaded. Never fails. Everything it
    // stores reaches the settings file together, in one replacement.
    ~AppClass();
    AppClass(const AppClass&) = delete;
    AppClass& operator=(const AppClass&) = delete;

    void Advise(AppClassEvents* client);
    void Unadvise(AppClassEvents* client);

    // --- Properties -----------------------------------------------------------------------
    BranchPtr ActiveBranch() const;
    ItemPtr ActiveItem() const;
    std::shared_ptr<brannoc::Project> ActiveProject() const { return project_; }
    orvdesk::AppWindows& AppWindows() const { return *appWindows_; }
    orvdesk::BranchWindows& BranchWindows() const { return *branchWindows_; }
    orvdesk::Options& Options() const { return *options_; }
    orvdesk::RecycleBin& RecycleBin() const { return *recycleBin_; }
    brannoc::Workspace& Workspace() const { return *workspace_; }
    // Macro engine 1 or 2; nullptr when it could not be created (or for another number).
    MacroEngine* Macros(std::int32_t setNumber) const;
    // "" outside 0..32.
    std::string RecentFile(std::int32_t index) const;
    const std::string& Status() const { return status_; }
    void SetStatus(const std::string& text);
    float StatusProgress() const;
    std::string Title() const;
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // A controller made for a script's Create: its design changes by the script's calls, which
    // the designer in front of its window need not know of.
    void ServeScript() { servesScript_ = true; }
    // The main window's placement in twips. Before the main window exists a measure set is kept
    // and reads back as set; the window first shows there (not maximised). One never set raises
    // error 91. A measure set on a maximised or minimised window restores it first.
    float Height() const;
    void SetHeight(float value);
    float Left() const;
    void SetLeft(float value);
    float Top() const;
    void SetTop(float value);
    float Width() const;
    void SetWidth(float value);

    // --- Project file commands ---------------------------------------------------------------
    void NewProject(const std::string& templateFile);
    // The template a new project starts from: the one last chosen in the start dialog, else the
    // sample design, in the program's data folder unless given with a full path.
    std::string DefaultTemplate() const;
    void PromptNew();
    void PromptOpen(bool append);
    void fProjectLoad(const std::string& file, bool append);
    // True when the file was written; false when the designer cancelled the file dialog or the
    // save failed. A failed save always tells the designer that the design was not saved and
    // why, whatever the error-prompt preference, and raises nothing.
    bool PromptSave(const BranchPtr& branch);
    // As PromptSave; the file dialog is asked only for an untitled project. A caller that must
    // not go on unsaved (the main window's close question) stays where it is on false.
    bool Save(const std::string& fileName, const BranchPtr& branch);
    // The save that automation clients call: no dialog, no message; a failure raises, with
    // what stood in the way in its description. A save over the project's own design file that
    // another program or designer has written since it was read or saved here, or that was
    // damaged when read, is refused so: only the designer can be asked to save over it.
    // What became of a journal beside the file saved over comes back (empty for none), for the
    // caller to tell whomever it answers.
    std::string SaveDesign(const std::string& fileName, const BranchPtr& branch);
    // Tells the designer what a script's call found of the journals beside a file it read or
    // saved over, the words the script hears from the call: in a box that comes once the call
    // has returned. A controller of a script's Create whose window is not shown has no designer
    // to tell.
    void TellJournalsAfterCall(const std::string& words);
    // Untitled, or read from a file that is no design database: a save asks for a name.
    bool NeedsDesignFileName() const { return project_->File().empty() || readFromOtherFormat_; }
    // A recovery copy just opened becomes the design it was made of: `origin` is the file that
    // design was read from or saved to (empty when it had none). It stays changed, and a save
    // asks for a name unless the origin is a design file.
    void AdoptRecoveredDesign(const std::string& origin);
    void PromptSpec(bool settings, std::int32_t loadEquipFlags);
    void Quit();
    void mEmail_OpenProject(const std::string& projectFile);

    // --- Design commands --------------------------------------------------------------------
    void CreateNewBranch();
    void ClearItemsFromBranch(const BranchPtr& branch);
    void WarnTrashBranch(const BranchPtr& branch);
    // WarnTrashBranch's two steps: the question (when the preference asks it), then the delete.
    bool ConfirmTrashBranch();
    void TrashBranch(const BranchPtr& branch);
    void EditCADItems();
    void EditComment(const BranchPtr& designObject);
    void EditSettings(std::int32_t tab);
    void ModifyBranches(const ItemPtr& item);
    // False when no bookmark lies that way from the current item.
    bool GotoNextMark(bool upstream);
    void ShowBookmarks();
    void SetFocus();
    void CopyGraphToClipboard();
    void PrintGraph();
    void Printout(std::int32_t actionFlag, std::int32_t optionFlag);

    // --- Outside tools, mail and help ---------------------------------------------------------
    void ShowCAD();
    // Report 1..8, passed on unchanged.
    void ShowReport(std::int32_t report);
    void ShowEquipEditor();
    void mEquipEdit_Printout();
    void mEquipEdit_Terminate();
    void EmailSend();
    void EmailCheck();
    void EmailSupport();
    void BrowseWebSite(const std::string& url);
    void ShowAbout();
    void ShowHelp(bool search, bool index);
    void ShowSystemInfo();
    // The About box's title ("About " is put before it).
    static const char* AboutTitle();

    // --- Used by the program's own windows ------------------------------------------------
    // The error prompt: logs the failure and, when the designer wants to see errors or it is
    // a crash, asks Retry (1), Ignore (2), Abort (3), Save (4) or End (5); 0 when the prompt
    // itself failed.
    std::int32_t PromptError(const automation::Error& error, const std::string& source);
    const std::string& NumberFormat() const { return numberFormat_; }
    void SetNumberFormat(const std::string& format) { numberFormat_ = format; }
    MainWindow* MainForm() const { return mainForm_.get(); }
    ResService* ResForm() const { return resForm_.get(); }
    PrintPreview* PrintForm() const { return printForm_.get(); }
    // Device names of one type joined by TABs; n is the device type 1..7.
    const std::string& EquipList(std::int32_t n) const;
    void UpdateEquipLists(std::int32_t deviceType);
    void MainFormUnloaded();
    // The report window goes with the main window; the module stays for the next report.
    void CloseReport();
    // What is stored in the settings from now on reaches the file together with what the
    // controller stores as it ends: the main window's unload asks for it when the program ends
    // with the window, so that leaving the program replaces the file once.
    void HoldSettingsUntilEnd();
    // The session ends (a log-out, a shutdown, Ctrl+C in the terminal): a macro that runs is
    // stopped and the main window ends as Exit ends it, asking nothing; a changed design, shown
    // or not, goes to a recovery copy that the next start offers back.
    void EndSession();
    // A session manager asks for the data to be kept where nobody may answer (Forms.h).
    void SaveRecoveryCopy();
    // A session manager's log-out that allows questions (Forms.h); true without a main window.
    bool QueryLogOut();
    void AddToRecent(const std::string& file);
    void RefreshItem(const BranchPtr& branch, std::int32_t index);
    void SetFocusTopWindow();
    void SetIcon(const BranchPtr& branch);
    void UpdateForFrequenciesChanged();
    // Shows every open sheet, the item detail and the design results in the levels' format again.
    void UpdateForNumberFormat();
    void UpdateWindowChangeFocus();
    void BranchActivated(const std::string& key);
    void BranchUnloaded(const std::string& key);
    bool Loading() const { return loading_; }
    // The handlers the project calls with its events; tests call them the same way.
    brannoc::ProjectEvents& Relay() const;

    FormRegistry& Forms() const { return *services_.forms; }
    ShellUi& Ui() const { return *services_.ui; }
    zemtra::ZemtraSettings& Settings() const { return *services_.settings; }

  private:
    friend class ProjectRelay;

    void raiseEvent(const std::function<void(AppClassEvents&)>& raise);
    void readSettings();
    void migrateMacroDatabases();
    void startMacroEngines();
    void writeSettings() noexcept;
    // The save question before a command replaces the project; false when the command is to
    // end (Cancel, or Yes with a save that did not happen).
    bool askSave(int titleText);
    void tellSaveFailed(const std::string& file, std::exception_ptr failure);
    // SaveDesign, once the designer has answered any question about saving over the file.
    std::string saveDesign(const std::string& fileName, const BranchPtr& branch,
                           bool overwriteAnswered);
    // The designer's way to read a design file: meets the journals beside `file` before `read`
    // reads it, and tells what became of them once it has, with `afterwards` (what the read
    // took) when it was made. fProjectLoad meets them the same way, merged with what its load
    // found.
    void readDesignFile(const std::string& file, const std::string& afterwards,
                        const std::function<void()>& read);
    // Tells the designer what became of the journals beside a file read or saved over: in a box
    // that holds no script's call.
    void tellJournals(const std::string& words);
    void tellSecretNotKept(const std::string& why);
    // The main window and the tool forms the relay and the commands call: error 91 while the
    // window or the form does not exist, as for any unset object.
    MainWindow& mainWindow() const;
    bool toolShown(std::int32_t index) const;
    InfoView& infoForm() const;
    GraphView& graphForm() const;
    ResultsView& resultsForm() const;
    ToolboxView& toolboxForm() const;
    OutsideTools& tools() const;
    MailClient& mail();
    // The Preferences dialog on its e-mail tab, modeless; raises when there is none.
    void showEmailPreferences(const char* source);

    struct ReportModuleCloser {
        void operator()(ReportModule* module) const noexcept;
    };

    // The settings' writes held until the controller has ended; first, so that it ends last,
    // after every part that stores something as it goes.
    std::optional<zemtra::ZemtraSettings::Batch> heldSettings_;
    Services services_;
    std::unique_ptr<brannoc::Workspace> workspace_;
    std::shared_ptr<brannoc::Project> project_;
    std::unique_ptr<orvdesk::Options> options_;
    std::unique_ptr<orvdesk::AppWindows> appWindows_;
    std::unique_ptr<orvdesk::BranchWindows> branchWindows_;
    std::unique_ptr<orvdesk::RecycleBin> recycleBin_;
    std::unique_ptr<ResService> resForm_;
    std::unique_ptr<PrintPreview> printForm_;
    // The raw-data windows of the imports, each open until the designer closes it.
    std::vector<std::unique_ptr<DAImportForm>> rawDataForms_;
    MainWindowPtr mainForm_;
    std::unique_ptr<ProjectRelay> relay_;
    std::array<std::string, 8> equipLists_;
    std::array<std::string, 33> recentFiles_;
    std::string numberFormat_ = "#0.00";
    std::string status_;
    bool visible_ = false;
    bool servesScript_ = false;
    // Measures a client set before there was a main window.
    WindowPlace keptPlace_;
    bool loading_ = false;
    // fProjectLoad is reading a file: its own windows come before any powering finding of it.
    bool opening_ = false;
    // The file being loaded, and whether the design now open was read from a file that is no
    // design database (an older text project, an import): saving it under the project's name
    // would put a database where the designer's original file is, so a save asks for a name.
    std::string loadingFrom_;
    bool readFromOtherFormat_ = false;
    // The project's file, or for a design read from another format the same name as a design
    // file, which a save offers.
    std::string designFileName() const;
    void noteSavedAs(const std::string& file, const BranchPtr& branch);
    std::vector<AppClassEvents*> clients_;

    // The outside objects kept between commands; the equipment editor goes first at the end.
    std::unique_ptr<OptionsDialog> optionsForm_;  // while the main window keeps none
    std::unique_ptr<CADTools> cadTools_;
    std::unique_ptr<ReportModule, ReportModuleCloser> reportModule_;
    std::unique_ptr<MailClient> email_;
    std::unique_ptr<PellanEditor> equipEdit_;
    // The main window has unloaded: its end took care of the design.
    bool mainFormEnded_ = false;
    std::array<std::unique_ptr<MacroEngine>, 2> macros_;
};

}  // namespace orvdesk
