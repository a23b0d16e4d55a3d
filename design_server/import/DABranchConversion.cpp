#include "DABranchConversion.h"

#include <cstdint>
#include <fstream>

#include <automation/Error.h>
#include <catalogue/Device.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/Branches.h>
#include <model/ErrorHandler.h>
#include <model/Project.h>
#include <model/Settings.h>
#include <model/orvdErrorEnum.h>
#include <zemtra/ZemtraUtil.h>

#include <zemtra/AnsiText.h>
#include "DAConversionStep.h"
#include "DAFields.h"

namespace brannoc {
namespace {

using automation::Currency;
using zemtra::ZemtraUtil;

constexpr const char* kConvertProjectSource = "Brannoc.DAImport.DoConvertProject";

// Record kinds of a clip file, in field 0.
constexpr const char* kHeaderRecord = "00000";
constexpr const char* kBranchRecord = "00001";
constexpr const char* kPointRecord = "00002";
constexpr const char* kEndRecord = "00009";

// Fields of the header record.
constexpr std::size_t kFirstStartLevel = 19;  // frequency indexes 0 to 3 in fields 19 to 22
constexpr std::size_t kHeaderWithStartLevels = 20;
// Fields of a branch record.
constexpr std::size_t kParentKeyFirst = 4;
constexpr std::size_t kParentKeySecond = 5;
constexpr std::size_t kBranchName = 9;
// Fields of a point record.
constexpr std::size_t kPointKeyFirst = 2;
constexpr std::size_t kPointKeySecond = 3;
constexpr std::size_t kCableLength = 4;
constexpr std::size_t kDrops = 5;
constexpr std::size_t kCableCode = 6;
constexpr std::size_t kActiveCode = 8;
constexpr std::size_t kTwoLegs = 17;
constexpr std::size_t kThreeLegs = 20;
constexpr std::size_t kMapReference = 26;
constexpr std::size_t kLocation = 27;

// The largest tap the clip format knows; more drops at one point take several taps.
constexpr std::int32_t kMaxTapDrops = 8;
// Active codes above this one mean the point has a line equalizer.
constexpr std::int16_t kLastActiveCode = 55;

// The whole records of each kind hold this many fields.
constexpr std::size_t kBranchFields = kParentKeySecond + 1;
constexpr std::size_t kPointFields = kLocation + 1;

// A field past the end of a short record reads as empty text; as a number it is 0, so the part
// it would give is left out (the record's shortness is logged once, not once per field).
const std::string& field(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string kEmpty;
    return index < fields.size() ? fields[index] : kEmpty;
}
std::int32_t longField(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? ZemtraUtil::ToLong(fields[index]) : 0;
}
std::int16_t integerField(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? ZemtraUtil::ToInteger(fields[index]) : 0;
}

[[noreturn]] void raiseConversionError(const std::string& description) {
    throw automation::Error(library_error::TapsOrImportFile, kConvertProjectSource, description);
}

void logDrop(const std::string& description) {
    ErrorHandler::WriteError(library_error::TapsOrImportFile, kConvertProjectSource, description);
}

// A branch by its key and name, as the designer finds it again.
std::string describe(const Branch& branch) {
    return "branch " + branch.Key() + " (" + branch.Name() + ")";
}

// The item comment of a point: its map reference and its location, one line each.
std::string pointComment(const std::vector<std::string>& record) {
    std::string comment;
    if (const std::string& map = field(record, kMapReference); !map.empty()) {
        comment = "Map: " + map;
    }
    if (const std::string& location = field(record, kLocation); !location.empty()) {
        if (!comment.empty()) {
            comment += "\r\n";
        }
        comment += "Location: " + location;
    }
    return comment;
}

// The project's switches as they were before the conversion, given back when it ends, whatever
// happened meanwhile, so that a failed import never leaves the designer's settings changed.
class SavedSwitches {
  public:
    explicit SavedSwitches(Project& project)
        : project_(project),
          autoCalc_(project.AutoCalc()),
          autoTap_(project.AutoTap()),
          autoDesign_(project.AutoDesign()),
          autoEqualize_(project.AutoEqualize()),
          tapCutoff_(project.TapCutoff()) {
        // Levels and taps follow the network as it grows, but nothing is inserted; with a cutoff
        // of 0 every cable text is read as a cable, however short.
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoCalc(true); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoTap(true); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoDesign(false); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoEqualize(false); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetTapCutoff(0); });
    }
    ~SavedSwitches() {
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoCalc(autoCalc_); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoTap(autoTap_); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoDesign(autoDesign_); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetAutoEqualize(autoEqualize_); });
        DAConversionStep(kConvertProjectSource, [&] { project_.SetTapCutoff(tapCutoff_); });
    }
    SavedSwitches(const SavedSwitches&) = delete;
    SavedSwitches& operator=(const SavedSwitches&) = delete;

  private:
    Project& project_;
    bool autoCalc_, autoTap_, autoDesign_, autoEqualize_;
    std::int16_t tapCutoff_;
};

}  // namespace

void DABranchConversion::Convert(const std::string& path) {
    const SavedSwitches saved(project_);
    currentBranch_.reset();
    couplers_.clear();

    std::ifstream file(path, std::ios::binary);
    if (!file) {
        automation::platform_error::Raise(automation::platform_error::PathFileAccess,
                                          kConvertProjectSource);
    }
    std::string line;
    std::getline(file, line);
    const Fields header = SplitDARecord(line);
    if (header.front() != kHeaderRecord) {
        raiseConversionError("Header record not found. Not a valid clip file.");
    }
    readHeader(header);

    lineNumber_ = 1;
    while (std::getline(file, line)) {
        ++lineNumber_;
        const Fields record = SplitDARecord(line);
        const std::string& kind = record.front();
        if (kind == kBranchRecord) {
            addBranch(record);
        } else if (kind == kPointRecord) {
            addPoint(record);
        } else if (kind == kEndRecord) {
            project_.StatusProgressIncrement();
            // What follows the end record is not part of the network.
            while (std::getline(file, line)) {
                if (line.find_first_not_of(" \t\r") != std::string::npos) {
                    logDrop("The lines after the end record, from line " +
                            std::to_string(lineNumber_ + 1) + " on, were not imported.");
                    break;
                }
            }
            return;
        } else if (!record.front().empty() || record.size() > 1) {
            logDrop("Line " + std::to_string(lineNumber_) + " holds a record of kind \"" + kind +
                    "\", which is not imported.");
        }
    }
}

// Every imported branch starts with the header's levels at frequencies 0 to 3.
void DABranchConversion::readHeader(const Fields& header) {
    if (header.size() < kHeaderWithStartLevels) {
        return;
    }
    const auto settings = project_.Settings();
    for (std::int16_t f = 0; f < 4; ++f) {
        DAConversionStep(kConvertProjectSource, [&] {
            const float level = ZemtraUtil::ToSingle(field(header, kFirstStartLevel + f));
            settings->SetStartLevelDefault(f, Currency::FromDouble(level));
        });
    }
}

void DABranchConversion::checkLength(const Fields& record, std::size_t fields,
                                     const char* kind) const {
    if (record.size() < fields) {
        logDrop("Line " + std::to_string(lineNumber_) + " holds a " + kind + " record of " +
                std::to_string(record.size()) + " fields instead of " + std::to_string(fields) +
                "; the missing fields count as empty.");
    }
}

void DABranchConversion::addBranch(const Fields& record) {
    checkLength(record, kBranchFields, "branch");
    std::shared_ptr<Branch> branch;
    if (DAConversionStep(kConvertProjectSource, [&] { branch = project_.Branches()->Add(); })) {
        currentBranch_ = branch;
        DAConversionStep(kConvertProjectSource, [&] {
            if (longField(record, kParentKeyFirst) != 0) {
                attachToParent(
                    branch, field(record, kParentKeyFirst) + "." + field(record, kParentKeySecond));
            }
        });
        if (record.size() > kBranchName && !record[kBranchName].empty()) {
            DAConversionStep(kConvertProjectSource, [&] { branch->SetName(record[kBranchName]); });
        }
    } else {
        // The points of this record must not land on the branch before it.
        currentBranch_.reset();
    }
    project_.StatusProgressIncrement();
}

// Only legs 2 and 3 of a splitting coupler take branches; leg 1 continues its own branch.
void DABranchConversion::attachToParent(const std::shared_ptr<Branch>& branch,
                                        const std::string& parentKey) {
    const auto found = couplers_.find(parentKey);
    if (found == couplers_.end()) {
        raiseConversionError("No splitting point with the key " + parentKey +
                             " came before branch " + branch->Key() +
                             ", so it stays a root branch.");
    }
    const std::shared_ptr<BranchItem>& coupler = found->second;
    const std::int32_t leg = coupler->BranchTo(2) ? 3 : 2;
    // A coupler kept without its device holds the legs its code counts.
    const std::int32_t outputs = coupler->NumberOfOutputs();
    if (outputs == 0) {
        logDrop("The splitting point " + parentKey +
                " has no coupler in the catalogue, so branch " + branch->Key() +
                " stays a root branch.");
        return;
    }
    if (leg > outputs) {
        logDrop("The splitting point " + parentKey + " has no free leg for branch " +
                branch->Key() + ", so it stays a root branch.");
        return;
    }
    if (const auto displaced = coupler->BranchTo(leg)) {
        logDrop("The splitting point " + parentKey +
                " feeds more branches than it has legs: branch " + branch->Key() +
                " takes leg 3 and " + describe(*displaced) + " becomes a root branch.");
    }
    coupler->SetBranchTo(leg, branch);
}

void DABranchConversion::addPoint(const Fields& record) {
    checkLength(record, kPointFields, "point");
    const std::string comment = pointComment(record);
    DAConversionStep(kConvertProjectSource, [&] {
        if (const std::int32_t length = longField(record, kCableLength); length > 0) {
            const std::string& code = field(record, kCableCode);
            checkDevice(addItem(std::to_string(length) + "." + code, comment), code, "cable");
        }
    });
    DAConversionStep(kConvertProjectSource, [&] {
        for (std::int32_t drops = longField(record, kDrops); drops > 0; drops -= kMaxTapDrops) {
            DAConversionStep(kConvertProjectSource, [&] {
                addItem("-" + std::to_string(std::min(drops, kMaxTapDrops)), comment);
            });
        }
    });
    DAConversionStep(kConvertProjectSource, [&] {
        const std::int16_t active = integerField(record, kActiveCode);
        if (active > kLastActiveCode) {
            addItem({}, comment, project_.Settings()->LineEQDevice());
        } else if (active > 0) {
            checkDevice(addItem("*" + std::to_string(active), comment), std::to_string(active),
                        "active");
        }
    });
    std::int32_t legs = 1;
    DAConversionStep(kConvertProjectSource, [&] {
        if (integerField(record, kTwoLegs) > 1) {
            legs = 2;
        }
    });
    DAConversionStep(kConvertProjectSource, [&] {
        if (integerField(record, kThreeLegs) > 1) {
            legs = 3;
        }
    });
    if (legs > 1) {
        DAConversionStep(kConvertProjectSource, [&] {
            const auto coupler = addItem("/" + std::to_string(legs), comment);
            if (coupler->KeepsMissingDevice()) {
                coupler->SetKeptOutputs(legs);
            }
            checkDevice(coupler, std::to_string(legs), "coupler");
            const std::string key =
                field(record, kPointKeyFirst) + "." + field(record, kPointKeySecond);
            if (couplers_.contains(key)) {
                logDrop("A second splitting point has the key " + key +
                        "; branches that name it from now on hang from the second one.");
            }
            couplers_[key] = coupler;
        });
    }
}

// A key-in code the catalogue has no device for keeps the item with its code, without a device;
// no code at all gives it the type's default device. The plant then differs from the file, so
// either is logged.
void DABranchConversion::checkDevice(const std::shared_ptr<BranchItem>& item,
                                     const std::string& code, const char* kind) const {
    const auto device = item->Device();
    if (item->KeepsMissingDevice()) {
        logDrop("Line " + std::to_string(lineNumber_) + ": no " + kind + " has the key-in code " +
                code + "; the item keeps its code, without a device.");
        return;
    }
    std::int32_t wanted = 0;
    try {
        wanted = ZemtraUtil::ToLong(code);
    } catch (const automation::Error&) {
    }
    if (device && device->KeyinCode() != wanted) {
        logDrop("Line " + std::to_string(lineNumber_) + ": no " + kind + " has the key-in code " +
                (code.empty() ? std::string("(none)") : code) + "; the item took " +
                device->Name() + " instead.");
    }
}

std::shared_ptr<BranchItem> DABranchConversion::addItem(const std::string& keyinCode,
                                                        const std::string& comment,
                                                        const std::shared_ptr<Device>& device) {
    if (!currentBranch_) {
        raiseConversionError("A point record came before the first branch record; its item \"" +
                             keyinCode + "\" was not imported.");
    }
    // A code whose device the catalogue lacks (a spec set without its taps file) keeps the
    // item with its code, without a device.
    const auto item = device || keyinCode.empty()
                          ? currentBranch_->AddItem(keyinCode, device, 0, nullptr, false)
                          : currentBranch_->AddNamedItem({}, keyinCode);
    item->SetComment(comment);
    return item;
}

}  // namespace brannoc
