/*
 * Prepares what the startup dialog shows and turns its choice into a start operation. The
 * functions in `startup` build filters, texts, names and folders from the values and callbacks
 * they are given. The presenter keeps the result in startOp_ and filename_: Ok sets them from the
 * chosen tab, and Cancel resets them. An accepted choice leaves 1 for a new project without a
 * template, 2 for one from a template and 3 for an existing or recent file.
 */
#include "StartupPresenter.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/Options.h"
#include "shell/ProgramSection.h"
#include "shell/StringTable.h"

namespace orvdesk {

namespace {

// A separator goes before a digit when the number of digits still to come, itself included, is a
// multiple of 3. For 1234567 that is at positions 1 and 4, giving 1,234,567 with a comma; the test
// for i > 0 keeps 123 from starting with one.
std::string grouped(std::uint64_t value, const std::string& separator) {
    std::string digits = std::to_string(value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace

namespace startup {

std::vector<FileType> FileTypes() {
    const auto ext = [](int text, const char* extension) {
        return FileType{StringTable::Text(text) + " (*." + extension + ")",
                        std::string("*.") + extension};
    };
    return {
        {StringTable::Text(262) + " (*.dsgn, *.des, *.@*, *.9*)", "*.dsgn;*.des;*.@*;*.9*"},
        ext(258, "dsgn"),
        ext(259, "des"),
        {StringTable::Text(261) + " (*.@*)", "*.@*"},
        {StringTable::Text(260) + " (*.9*)", "*.9*"},
        ext(263, "bak"),
        {StringTable::Text(264) + " (*.*)", "*.*"},
    };
}

// Labels and patterns alternate between bars, and the patterns of one entry are parted by
// semicolons, so a new type must add both halves.
std::string TemplateFilter() {
    std::string filter = StringTable::Text(262) + "(*.dsgn;*.des;*.spe)|*.dsgn;*.des;*.spe";
    for (const auto& [text, extension] :
         {std::pair{258, "dsgn"}, std::pair{259, "des"}, std::pair{265, "spe"}})
        filter += "|" + StringTable::Text(text) + " (*." + extension + ")|*." + extension;
    return filter;
}

std::string FileSizeText(std::uint64_t bytes, const std::string& groupSeparator) {
    if (bytes < 1024)
        return "1KB";
    // Adding 512 rounds to the nearest KB: 1535 bytes give 1KB and 1536 give 2KB. Smaller sizes, 0
    // included, were answered above, so no file shows as 0KB.
    return grouped((bytes + 512) / 1024, groupSeparator) + "KB";
}

std::string FileAttributesText(bool readOnly, bool hidden) {
    std::string text;
    if (readOnly)
        text += 'R';
    if (hidden)
        text += 'H';
    return text;
}

bool IsAbsoluteName(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

// An absolute name wins over the folder. Otherwise exactly one slash is put between them where
// needed: "/data" and "/data/" both give "/data/a.spe" for "a.spe". An empty folder leaves the
// name relative.
std::string JoinName(const std::string& folder, const std::string& name) {
    if (IsAbsoluteName(name))
        return name;
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Choosing another column keeps the current direction; only a second click on the same column
// reverses it.
void SortOrder::ColumnClick(int clicked) {
    if (clicked == column)
        ascending = !ascending;
    else
        column = clicked;
}

std::vector<RecentEntry> RecentEntries(const std::function<std::string(std::int32_t)>& recentFile) {
    std::vector<RecentEntry> entries;
    // Slots 0 to 32 are all read, since an empty one may stand between filled ones. The key made
    // below carries the slot number, not the position in the list: with slot 1 empty, the keys run
    // "0LV", "2LV".
    for (std::int32_t i = 0; i <= 32; ++i) {
        const std::string path = recentFile(i);
        if (path.empty())
            continue;
        const auto slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The text drops the extension by length: ".des" is four characters, ".dsgn" five, and
        // other names lose five as well.
        const bool des = tail == "des";
        const std::size_t cut = des ? 4 : 5;
        // "Plan.DES" becomes "Plan" with the type "des". A name no longer than the cut gets an
        // empty text, which also keeps the subtraction from wrapping below zero.
        entries.push_back({name.size() > cut ? name.substr(0, name.size() - cut) : std::string(),
                           des ? "des" : "dsgn", std::to_string(i) + "LV", path});
    }
    return entries;
}

std::string StartFolder(const std::function<std::string(std::int32_t)>& recentFile,
                        const std::string& documents, const std::string& home,
                        const std::function<bool(const std::string&)>& isFolder) {
    for (std::int32_t i = 0; i <= 32; ++i) {
        const std::string path = recentFile(i);
        const auto slash = path.rfind('/');
        if (slash == std::string::npos)
            continue;
        // A file directly under the root has its only slash at position 0, where the cut would
        // leave an empty string, so the root is named outright.
        const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        if (isFolder(folder))
            return folder;
    }
    // The documents folder is used only if it exists; the home folder is the last resort and is
    // returned untested.
    return !documents.empty() && isFolder(documents) ? documents : home;
}

}  // namespace startup

StartupPresenter::StartupPresenter(AppClass& app, std::string dataFolder,
                                   std::function<bool(const std::string&)> fileExists)
    : app_(app), dataFolder_(std::move(dataFolder)), exists_(std::move(fileExists)) {}

std::string StartupPresenter::TemplatePath(const std::string& templateText) const {
    // The program's data folder, not the process's current folder: a desktop start leaves the
    // current folder anywhere, and the default template is given relative to the data.
    return startup::JoinName(dataFolder_, templateText);
}

std::string StartupPresenter::BrowseStart(const std::string& templateText) const {
    const std::string path = TemplatePath(templateText);
    // The text itself is tested for being empty because the joined path would not be: with the
    // data folder "/data" it would be "/data/".
    return !templateText.empty() && exists_(path) ? path : std::string();
}

bool StartupPresenter::OkEnabled(int tab) const {
    // Slot 0 alone decides whether the recent tab can be confirmed.
    return tab != kRecent || !app_.RecentFile(0).empty();
}

// The outcome's first value is true when the choice is accepted; the second is true when the file
// name is empty or the file does not exist.
StartupPresenter::Outcome StartupPresenter::Ok(const OkInput& in) {
    // Written whatever the checks below decide, and in the preference too, so that the value
    // the preferences write back at the end agrees.
    if (in.dontShowAgain) {
        app_.Settings().WriteNumber(kProgramSection, "Program Startup", 1, true);
        app_.Options().SetStartupOption(orvdStartupNewProject);
    }
    switch (in.tab) {
        case kNew:
            if (!in.fromTemplate) {
                startOp_ = 1;
                filename_.clear();
                return {true, false};
            }
            {
                const std::string path = TemplatePath(in.templateText);
                if (in.templateText.empty() || !exists_(path))
                    return {false, true};
                startOp_ = 2;
                filename_ = path;
                // Stored only once the file is known to exist, and as the joined path rather than
                // the text typed.
                app_.Settings().WriteText(kProgramSection, "Spec Filename", filename_, true);
            }
            return {true, false};
        case kExisting: {
            const std::string path = startup::JoinName(in.folder, in.fileName);
            if (in.fileName.empty() || !exists_(path)) {
                filename_.clear();
                return {false, true};
            }
            startOp_ = 3;
            filename_ = path;
            return {true, false};
        }
        case kRecent:
            startOp_ = 3;
            filename_ = in.recentPath;
            return {true, false};
        // Any other tab is accepted and leaves the operation and file name as they were.
        default:
            return {true, false};
    }
}

// Settings that an earlier Ok has written stay as they are; only the chosen operation and file are
// dropped.
void StartupPresenter::Cancel() {
    startOp_ = 0;
    filename_.clear();
}

}  // namespace orvdesk
