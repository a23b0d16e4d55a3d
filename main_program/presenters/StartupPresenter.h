#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvdesk {

class AppClass;

// The start dialog's decisions: what its lists show and what OK hands the caller.
namespace startup {

// One entry of "Files of type": the shown text and the patterns it lists, ";"-separated.
struct FileType {
    std::string text;
    std::string patterns;
};
std::vector<FileType> FileTypes();

// The Browse dialog's filter: all design files, databases, older projects, templates.
std::string TemplateFilter();

// "1KB" below 1024 bytes (an empty file too), else the kilobytes rounded half up and grouped.
std::string FileSizeText(std::uint64_t bytes, const std::string& groupSeparator);

// "R" for a file the user cannot write, "H" for a hidden (dot) name.
std::string FileAttributesText(bool readOnly, bool hidden);

// A name is absolute when it begins with "/".
bool IsAbsoluteName(const std::string& name);
// `name` itself when absolute, else `folder` joined with it by one "/".
std::string JoinName(const std::string& folder, const std::string& name);

// The file list's order: a click on the sort column flips the direction, a click on another
// column sorts by it in the same direction. Columns are 0-based, 0 "Name", 1 "Size".
struct SortOrder {
    int column = 1;
    bool ascending = true;
    void ColumnClick(int column);
};

struct RecentEntry {
    std::string text;
    std::string icon;  // "des" or "dsgn"
    std::string key;   // "0LV".."32LV"
    std::string path;
};
// The stored recent files, most recent first, empty places skipped.
std::vector<RecentEntry> RecentEntries(const std::function<std::string(std::int32_t)>& recentFile);

// Where the Existing page opens: the folder of the most recent design whose folder is still
// there, else the documents folder, else the home folder.
std::string StartFolder(const std::function<std::string(std::int32_t)>& recentFile,
                        const std::string& documents, const std::string& home,
                        const std::function<bool(const std::string&)>& isFolder);

}  // namespace startup

// What OK and Cancel decide. The window reads its controls into `OkInput` and acts on the
// answer; settings and preferences are written here.
class StartupPresenter {
  public:
    enum Tab { kNew = 1, kExisting = 2, kRecent = 3 };

    struct OkInput {
        int tab = kNew;
        bool fromTemplate = true;
        bool dontShowAgain = false;
        std::string templateText;
        std::string fileName;
        std::string folder;      // the folder list's path
        std::string recentPath;  // the selected recent entry's path
    };
    struct Outcome {
        bool close = false;
        bool fileMissing = false;  // "File does not exist." is to be shown
    };

    // `dataFolder` ends in "/"; relative template names are looked up there.
    StartupPresenter(AppClass& app, std::string dataFolder,
                     std::function<bool(const std::string&)> fileExists);

    Outcome Ok(const OkInput& input);
    void Cancel();
    // OK is disabled on the Recent tab while no file is stored.
    bool OkEnabled(int tab) const;
    // The file Browse opens on, when it exists.
    std::string BrowseStart(const std::string& templateText) const;
    // The template as the caller will load it.
    std::string TemplatePath(const std::string& templateText) const;

    std::int32_t StartOp() const { return startOp_; }
    const std::string& Filename() const { return filename_; }

  private:
    AppClass& app_;
    std::string dataFolder_;
    std::function<bool(const std::string&)> exists_;
    std::int32_t startOp_ = 0;
    std::string filename_;
};

}  // namespace orvdesk
