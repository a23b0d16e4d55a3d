/*
 * Loads or appends an old project text file in one forward pass: header, settings, then branches
 * with their items. Fields are positional, so the settings are read in full even when an append
 * discards them; otherwise the branch count would be taken from the wrong field. Each branch is
 * stored with a reference that finds its items by their file numbers, and later branches use it to
 * attach to their parent. The added branches are also remembered, so that a failure halfway
 * through an append can be undone.
 */
#include "OldProjectReader.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

#include "../catalogue/Devices.h"
#include "../model/Branch.h"
#include "../model/BranchItem.h"
#include "../model/Branches.h"
#include "../model/ErrorHandler.h"
#include "../model/Globals.h"
#include "../model/KeyinCode.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"
#include "DesignOldFileReference.h"
#include "OldBranchRecord.h"
#include "OldFormatFields.h"
#include "SequentialFieldReader.h"
#include "WindowsNameCase.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;
using zemtra::ZemtraUtil;

constexpr const char* kLoadOldFormatSource = "Brannoc.DesignDB.LoadOldFormat";
// Output legs 1 to 8 can feed a branch.
constexpr std::int32_t kLastLeg = 8;

// The error-code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool isFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// The last part of a path written on either kind of system.
std::string baseName(const std::string& path) {
    // The colon counts as a separator too, so "C:plant.spe" gives "plant.spe". A path that ends in
    // a separator gives an empty name.
    const std::size_t slash = path.find_last_of("/\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string OldProjectReader::LocateEquipmentFile(const std::string& named,
                                                  const std::string& projectFile) {
    if (!named.empty() && isFile(named)) {
        return named;
    }
    // From here on only the file name counts; the folders of the machine that wrote the project
    // are dropped.
    const std::string name = baseName(named);
    const fs::path folder = fs::path(projectFile).parent_path();
    if (!name.empty()) {
        const fs::path beside = folder / name;
        if (isFile(beside)) {
            return beside.string();
        }
        // A folder that cannot be opened sets this code and gives an empty loop, so the search
        // ends in the error below that names the equipment file.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
            if (SameNameOnWindows(entry.path().filename().string(), name) && isFile(entry.path())) {
                return entry.path().string();
            }
        }
    }
    // Said in full: the load's own failure names only the project file.
    const std::string where = folder.empty() ? std::string(".") : folder.string();
    throw automation::Error(orvdErrorFileDoesNotExist, kLoadOldFormatSource,
                            name.empty() ? "The project names no equipment file"
                                         : "The equipment file " + named +
                                               " that the project names does not exist, nor "
                                               "does " +
                                               name + " in " + where);
}

void OldProjectReader::LoadOldFormat(const std::string& file, bool append) {
    // Stays false until the header is accepted and, for a load, the old design is cleared. A
    // missing file or a wrong header therefore skips the cleanup and leaves the project untouched.
    bool started = false;
    added_.clear();
    try {
        if (!isFile(file)) {
            ErrorHandler::Raise(orvdErrorFileDoesNotExist, kLoadOldFormatSource, false);
        }
        SequentialFieldReader reader = SequentialFieldReader::FromFile(file);
        OldFormatFields fields(reader);
        const std::int16_t version = fields.ReadHeader(kHeaderPrefix);
        if (!append) {
            project_->Clear();
        }
        started = true;
        // Counted after the clear and before any branch is added, because it is the offset from
        // file numbers to project numbers. Appending to a project of 12 branches makes the file's
        // branch 3 the project's branch 15.
        existingBranches_ = branchCount();
        readSettings(fields, version, !append, file);
        LoadOldFormatBranches(fields, version);
    } catch (...) {
        // Logged before the cleanup, which can fail in its turn and is then logged separately
        // without hiding the first failure.
        ErrorHandler::LogError(kLoadOldFormatSource);
        if (started) {
            // Whatever the reader has added goes; appending must not cost the designer the
            // design that was there before.
            try {
                if (append) {
                    undoAppend();
                } else {
                    project_->Clear();
                }
            } catch (...) {
                ErrorHandler::LogError(kLoadOldFormatSource);
            }
        }
        ErrorHandler::Raise(orvdErrorLoadProject, kLoadOldFormatSource);
    }
}

// With `apply` false each field is still read and converted, but nothing is set. An append can
// therefore still fail on a damaged setting, and the reader ends up at the branch count either
// way.
void OldProjectReader::readSettings(OldFormatFields& fields, std::int16_t version, bool apply,
                                    const std::string& file) {
    const std::string comment = fields.Text();
    if (apply) {
        project_->SetComment(comment);
    }
    const std::string equipment = fields.Text();
    if (apply) {
        // The catalogue must be in place before the branches are read, since their items are
        // looked up in it by key-in code. An append skips this and uses the catalogue the project
        // already has.
        loadEquipment_(LocateEquipmentFile(equipment, file));
    }

    const auto settings = project_->Settings();
    for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
        const automation::Currency startLevel = fields.FixedPoint();
        // Any number other than 0 switches the flag on, so both 1 and #TRUE# do.
        const bool display = fields.Int16() != 0;
        const bool design = fields.Int16() != 0;
        if (apply) {
            settings->SetStartLevelDefault(f, startLevel);
            settings->SetDisplayFrequency(f, display);
            settings->SetDesignWithFrequency(f, design);
        }
        // The two tap levels stand inside each frequency's group, not after all of them: five
        // frequencies take 25 fields from version 4 on and 15 before it.
        if (version >= 4) {
            const automation::Currency tapMin = fields.FixedPoint();
            const automation::Currency tapMax = fields.FixedPoint();
            if (apply) {
                settings->SetTapMinLevel(f, tapMin);
                settings->SetTapMaxLevel(f, tapMax);
            }
        }
    }
    // Written as a boolean: only #TRUE# switches it on.
    const bool autoEqualize = fields.Int16() == -1;
    if (apply) {
        project_->SetAutoEqualize(autoEqualize);
    }
    const std::int16_t optimize = fields.Int16();
    if (apply) {
        settings->SetOptimizeFrequency(optimize);
    }
    // In older files the settings end here and the next field is the branch count. Reading on
    // would eat into the branches; the settings below keep their present values.
    if (version < 4) {
        return;
    }
    const automation::Currency allowance = fields.FixedPoint();
    const automation::Currency margin = fields.FixedPoint();
    const bool autoTap = fields.Boolean();
    fields.Skip(1);
    const automation::Currency tilt = fields.FixedPoint();
    // The line equalizer code comes first here and the power inserter code second, the reverse of
    // their order in the files of OldSpecReader.
    const std::int16_t lineEQCode = ZemtraUtil::ToInteger(static_cast<double>(fields.Int32()));
    const std::int16_t powerInserterCode =
        ZemtraUtil::ToInteger(static_cast<double>(fields.Int32()));
    if (apply) {
        // The file holds a single allowance and a single margin, while the project keeps one for
        // each frequency, so each value is copied to all five.
        for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
            settings->SetTapAllowance(f, allowance);
        }
        for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
            settings->SetTapMargin(f, margin);
        }
        project_->SetAutoTap(autoTap);
        settings->SetLineEQTriggerTilt(tilt);
        settings->SetLineEQKeyinCode(lineEQCode);
        settings->SetPowerInserterKeyinCode(powerInserterCode);
    }
}

void OldProjectReader::LoadOldFormatBranches(OldFormatFields& fields, std::int16_t version) {
    References references(automation::KeyCompare::Text, "Brannoc");
    const std::int32_t count = fields.Int32();
    // One step more than there are branches: the extra one is counted at once for the settings
    // already read, so a file with 0 branches still completes its progress.
    project_->SetProgressTotal(static_cast<float>(count) + 1);
    project_->StatusProgressIncrement();
    // Goes up once for each record, whether or not the branch finds its parent, so that it stays
    // in step with the numbers the file uses for parents.
    std::int32_t number = existingBranches_;
    for (std::int32_t i = 0; i < count; ++i) {
        // The whole record is read before a branch is added, so a damaged record fails the load
        // without leaving a half-filled branch of its own.
        const OldBranchRecord record = OldBranchRecord::Read(fields);
        ++number;
        const auto branch = project_->Branches()->Add();
        // Remembered before anything else is done with the branch, so that undoAppend also removes
        // one whose later steps fail.
        added_.push_back(branch);
        // A parent number of 0 or less marks a root. The branch's own reference is added only
        // further down, so a parent must stand earlier in the file; a record that names itself or
        // a later branch stays a root.
        if (record.parentBranch > 0) {
            attach(references, record, branch);
        }
        branch->SetName(record.name);
        branch->SetReference(record.reference);
        // Before version 7 the reference was the branch's only note.
        if (version <= 6) {
            branch->SetComment(record.reference);
        }
        const auto reference = std::make_shared<DesignOldFileReference>();
        reference->Branch = branch;
        references.Add(reference, Globals::MakeBranchKey(number));
        addItems(record, branch, *reference);
        project_->StatusProgressIncrement();
    }
}

// Hangs a new branch from the leg of its parent item; a parent that cannot be found, or a leg it
// does not have, leaves the branch a root.
void OldProjectReader::attach(const References& references, const OldBranchRecord& record,
                              const std::shared_ptr<Branch>& branch) const {
    // The second test keeps the sum below from overflowing 32 bits: with 12 existing branches, a
    // parent number above 2147483635 is turned away.
    if (record.parentLeg < 1 || record.parentLeg > kLastLeg ||
        record.parentBranch > std::numeric_limits<std::int32_t>::max() - existingBranches_) {
        return;
    }
    try {
        // The parent branch is found by its project number, but the item by the number the file
        // gave it, which addItems stored without an offset.
        const auto& parent =
            references.Item(Globals::MakeBranchKey(record.parentBranch + existingBranches_));
        const auto item = parent->Item(Globals::MakeBranchKey(record.parentItem));
        if (item->KeepsMissingDevice()) {
            // A kept item has no device to say which legs it has: the file's branches do.
            if (item->ThruLeg() == record.parentLeg && record.parentLeg < kLastLeg) {
                item->SetThruLegI(record.parentLeg + 1);
            }
            // The count of outputs only grows, so that it covers both the through leg and the leg
            // used. With 2 outputs kept, the through leg now 3 and the branch on leg 2, it becomes
            // 3.
            item->SetKeptOutputs(
                std::max({item->KeptOutputs(), item->ThruLeg(), record.parentLeg}));
        } else if (item->ThruLeg() == record.parentLeg) {
            item->SetThruLeg(record.parentLeg + 1);
        }
        // Comes after the through leg has moved away, so that the leg is free for the branch.
        item->SetBranchTo(record.parentLeg, branch);
    } catch (...) {
    }
}

void OldProjectReader::addItems(const OldBranchRecord& record,
                                const std::shared_ptr<Branch>& branch,
                                DesignOldFileReference& reference) const {
    for (const OldItemField& field : record.items) {
        std::shared_ptr<BranchItem> item;
        try {
            // A text that is no key-in code is no item.
            KeyinCode::Parse(field.keyinCode, project_->TapCutoff());
            // A code that names no device of the catalogue keeps the item with its code, without
            // a device, rather than giving it the type's default device; a text without a code
            // takes the default as typed.
            item = branch->AddNamedItem({}, field.keyinCode);
        } catch (...) {
            ErrorHandler::LogError(kLoadOldFormatSource);
            // Only this item is dropped; the branch keeps its other items and the load goes on.
            continue;
        }
        if (item->KeepsMissingDevice()) {
            ErrorHandler::WriteError(orvdErrorInvalidPropertyValue, kLoadOldFormatSource,
                                     "An item names a device the catalogue lacks; it keeps its "
                                     "key-in code, without a device");
        }
        item->SetLocked(field.locked);
        // Only an item with a number can be found by attach, so an item without one cannot become
        // a parent.
        if (field.parentNumber) {
            reference.FromKeys->Add(item, Globals::MakeBranchKey(*field.parentNumber));
        }
    }
}

std::int32_t OldProjectReader::branchCount() const {
    return project_->Branches()->Count();
}

// Removes the branches of a failed append, latest first, so that each goes before the branch
// it hangs from; a branch already gone with its parent's subtree is skipped.
void OldProjectReader::undoAppend() {
    const auto branches = project_->Branches();
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
        if (branches->BranchCollection().Find((*it)->Key())) {
            branches->Remove(*it);
        }
    }
    added_.clear();
}

}  // namespace brannoc
