#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <automation/Collection.h>

namespace brannoc {

class Branch;
class DesignOldFileReference;
class OldFormatFields;
struct OldBranchRecord;
class Project;

// Reads an older text project file ("des") into a project: its comment, the equipment file it
// names, its design settings and automatic switches, and its branches with their items given as
// key-in codes. A load replaces the design; an append adds only the branches.
class OldProjectReader {
  public:
    static constexpr const char* kHeaderPrefix = "Orvane Zezozi Zovject ";
    // Replaces the project's catalogue from an equipment file (the catalogue's own load).
    using EquipmentLoader = std::function<void(const std::string& file)>;

    OldProjectReader(std::shared_ptr<Project> project, EquipmentLoader loadEquipment)
        : project_(std::move(project)), loadEquipment_(std::move(loadEquipment)) {}

    // Any failure is logged and ends in 0x80041C17. A failed load leaves an empty project; a
    // failed append removes what it added and leaves the design it was appended to.
    void LoadOldFormat(const std::string& file, bool append);

    // The equipment file that a project file names, which was often written on another machine:
    // the path as named when it exists, else a file of that name beside the project file (letter
    // case ignored, as Windows ignores it, when no file has the exact name). Fails with
    // orvdErrorFileDoesNotExist and words that name the equipment file.
    static std::string LocateEquipmentFile(const std::string& named,
                                           const std::string& projectFile);

  private:
    // What the reader keeps of each branch read so far, under "BR" and its number in the project.
    using References = automation::Collection<std::shared_ptr<DesignOldFileReference>>;

    void readSettings(OldFormatFields& fields, std::int16_t version, bool apply,
                      const std::string& file);
    void LoadOldFormatBranches(OldFormatFields& fields, std::int16_t version);
    void attach(const References& references, const OldBranchRecord& record,
                const std::shared_ptr<Branch>& branch) const;
    void addItems(const OldBranchRecord& record, const std::shared_ptr<Branch>& branch,
                  DesignOldFileReference& reference) const;
    std::int32_t branchCount() const;
    void undoAppend();

    std::shared_ptr<Project> project_;
    EquipmentLoader loadEquipment_;
    // Branches the project held before the file's: the file's branch p is the project's K + p.
    std::int32_t existingBranches_ = 0;
    // The branches this load has added, for taking a failed append back.
    std::vector<std::shared_ptr<Branch>> added_;
};

}  // namespace brannoc
