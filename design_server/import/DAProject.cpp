/*
 * Opens a project file, finds out which spec files it names and has one reader load each of them
 * from the spec folder. Load recognises the format by the first character of the extension, checks
 * the file and collects the names in a SpecNames; loadSpecs then resolves them one at a time
 * through getSpecFile. Errors in the project file itself reach the caller, while errors in a spec
 * file end inside loadSpecs. A connected events holder is told the number of steps before the
 * first spec is read.
 */
#include "DAProject.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <model/ErrorHandler.h>
#include <model/orvdErrorEnum.h>
#include <zemtra/ZemtraUtil.h>

#include <zemtra/AnsiText.h>
#include "DASpecPath.h"

namespace brannoc {

// Load fills just one of the two members, and getSpecFile takes the binary form whenever that
// optional holds a value.
struct DAProject::SpecNames {
    // A binary project keeps each name in a 16-byte field from offset 96 on.
    std::optional<DABuffer> binary;
    // A clip project keeps the name of kind k in field k + 12 of its header record.
    std::vector<std::string> header;
};

namespace {

constexpr const char* kProjectLoadSource = "Brannoc.DAProject.Load";
// A clip project adds its branch count to this, so one with 30 branches announces 42 steps.
constexpr std::int32_t kBaseProgressSteps = 12;

[[noreturn]] void raiseProjectLoadError(const char* description) {
    throw automation::Error(library_error::TapsOrImportFile, kProjectLoadSource, description);
}

// The first record of a clip file, split at every comma (the format has no quoting).
std::vector<std::string> readHeaderRecord(const std::string& path) {
    // The overload with an error code returns false for a path that cannot be examined, so that
    // case ends in the same error as a missing file instead of a filesystem exception.
    std::error_code ignored;
    if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) {
        throw automation::Error(library_error::TapsOrImportFile, "Brannoc", "File does not exist.");
    }
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // An empty file reaches its end without yielding a line; that is let through as an empty
    // record, and only a real read failure raises here.
    if (!file || (!std::getline(file, line) && !file.eof())) {
        automation::platform_error::Raise(automation::platform_error::PathFileAccess, "Brannoc");
    }
    return SplitDARecord(line);
}

}  // namespace

// The accessors dereference these pointers without a test, so empty readers must exist even before
// the first Load.
DAProject::DAProject()
    : parameters_(std::make_shared<DAParameters>()),
      actives_(std::make_shared<DAActives>()),
      taps_(std::make_shared<DATaps>()),
      couplers_(std::make_shared<DACouplers>()),
      cables_(std::make_shared<DACables>()),
      pricing_(std::make_shared<DAPricing>()) {}

// A project file names its six spec files in 16-byte records from byte 96 on. One that ends
// early keeps the names it holds; one too short for the first name holds nothing to import.
constexpr std::size_t kProjectFileSize = 96 + 16;

// Repeats the tests of Load without touching any object, so a change to the accepted formats has
// to be made in both. For a clip file it checks that the branch count field is present, not what
// it contains.
void DAProject::CheckFile(const std::string& Path) {
    const std::string extension = DAExtension(Path);
    const char fileKind = extension.empty() ? '\0' : extension.front();
    if (fileKind == '9') {
        if (ReadDAFile(Path).size() < kProjectFileSize) {
            raiseProjectLoadError(
                "Invalid file format: the file is too short to be a project file");
        }
    } else if (fileKind == '@') {
        const std::vector<std::string> header = readHeaderRecord(Path);
        if (header.front() != "00000") {
            raiseProjectLoadError("Invalid file format");
        }
        if (header.size() < 3) {
            raiseProjectLoadError("Invalid file format: the header record has no branch count");
        }
    } else {
        raiseProjectLoadError("Unknown file type");
    }
}

void DAProject::Load(const std::string& Path) {
    char fileKind = '\0';
    try {
        // The spec folder is set before the file is checked, so it changes even when Load then
        // refuses the file.
        specPath_ = DASpecPath::SpecFolderFor(Path);
        const std::string extension = DAExtension(Path);
        fileKind = extension.empty() ? '\0' : extension.front();
    } catch (...) {
        ErrorHandler::PassUpError(kProjectLoadSource);
    }

    SpecNames names;
    if (fileKind == '9') {
        names.binary = ReadDAFile(Path);
        if (names.binary->size() < kProjectFileSize) {
            raiseProjectLoadError(
                "Invalid file format: the file is too short to be a project file");
        }
        if (events_ != nullptr) {
            events_->SetProgressMax(kBaseProgressSteps);
        }
    } else if (fileKind == '@') {
        names.header = readHeaderRecord(Path);
        if (names.header.front() != "00000") {
            raiseProjectLoadError("Invalid file format");
        }
        // Guards the access to field 2 just below. The spec names lie further on and are checked
        // one by one in getSpecFile, so a short header loses only the kinds it lacks.
        if (names.header.size() < 3) {
            raiseProjectLoadError("Invalid file format: the header record has no branch count");
        }
        const std::int32_t branches = zemtra::ZemtraUtil::ToLong(names.header[2]);
        std::int32_t total = 0;
        // A count above 2147483635 would not fit once the 12 steps are added, and signed overflow
        // is undefined in C++, so it is caught before the sum is used.
        if (__builtin_add_overflow(branches, kBaseProgressSteps, &total)) {
            automation::platform_error::Raise(automation::platform_error::Overflow,
                                              kProjectLoadSource);
        }
        if (events_ != nullptr) {
            events_->SetProgressMax(total);
        }
    } else {
        raiseProjectLoadError("Unknown file type");
    }
    // Set only after the file has passed its checks; a refused file leaves the earlier name in
    // place.
    filename_ = Path;
    loadSpecs(names);
}

// Nothing that goes wrong with one spec file stops the others: its reader simply stays empty.
void DAProject::loadSpecs(const SpecNames& names) {
    const auto load = [&]<class Reader>(char kind, std::shared_ptr<Reader>& member) {
        // A new reader each time keeps the data of an earlier load from showing through when this
        // file fails. References taken earlier from the accessors still mean the old reader and
        // must not be kept across a Load.
        member = std::make_shared<Reader>();
        try {
            member->Load(getSpecFile(names, kind));
        } catch (...) {
        }
        // The step is counted whether or not the spec was read, so the display still advances; an
        // error raised by the holder is dropped so that the remaining files are loaded.
        try {
            if (events_ != nullptr) {
                events_->IncrementProgress();
            }
        } catch (...) {
        }
    };
    load('1', parameters_);
    load('2', actives_);
    load('3', taps_);
    load('4', couplers_);
    load('5', cables_);
    load('6', pricing_);
}

std::string DAProject::getSpecFile(const SpecNames& names, char kind) const {
    const std::int32_t k = kind - '0';
    std::string name;
    if (names.binary) {
        // Kind 3 has its name at bytes 128 to 143. In a file of 150 bytes kinds 1 to 3 can be
        // read, while kind 4 would need bytes up to 159 and raises.
        name = ReadDAText(*names.binary, 96 + 16 * (k - 1), 15);
    } else {
        // Kind 1 is field 13 and kind 6 is field 18, counted from 0, so a header needs 19 fields
        // to name all six.
        const auto field = static_cast<std::size_t>(k + 12);
        if (field >= names.header.size()) {
            raiseProjectLoadError("Invalid file format: the header record names no spec file");
        }
        name = names.header[field];
    }
    // The word stands for a kind the project does not use, in any letter case. Raising is the way
    // to skip it: loadSpecs catches the error and the reader stays empty.
    if (automation::EqualsNoCase(name, "none")) {
        raiseProjectLoadError("The project has no spec file of this kind");
    }
    const std::string file = DASpecPath::BareFileName(DASpecPath::SpecFileName(name, kind));
    // An empty name is refused here, since the search below needs a file name to look for in the
    // spec folder.
    if (file.empty()) {
        raiseProjectLoadError("Invalid spec file name");
    }
    return DASpecPath::FindNoCase(specPath_, file, false);
}

}  // namespace brannoc
