#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brannoc {

class Branch;
class BranchItem;
class Device;
class Project;

// Rebuilds the network of the other vendor's clip project as branches and items of the open
// project, through the model's own operations, as a designer would type it: a cable, taps by
// drop count, an active or line equalizer and a splitting coupler per point; each branch hangs
// from the splitting coupler its record names. While it runs the project calculates levels and
// chooses taps but inserts nothing of its own; its five switches are restored on every path.
class DABranchConversion {
  public:
    explicit DABranchConversion(Project& project) : project_(project) {}

    // Fails, untrapped, when the file cannot be opened or does not begin with a header record;
    // every other failure is logged and skipped.
    void Convert(const std::string& path);

  private:
    using Fields = std::vector<std::string>;

    // Logs a record that holds fewer fields than its kind has.
    void checkLength(const Fields& record, std::size_t fields, const char* kind) const;
    void readHeader(const Fields& header);
    void addBranch(const Fields& record);
    void attachToParent(const std::shared_ptr<Branch>& branch, const std::string& parentKey);
    void addPoint(const Fields& record);
    void checkDevice(const std::shared_ptr<BranchItem>& item, const std::string& code,
                     const char* kind) const;
    // Appends an item to the current branch, by its key-in code or, without one, the device.
    std::shared_ptr<BranchItem> addItem(const std::string& keyinCode, const std::string& comment,
                                        const std::shared_ptr<Device>& device = nullptr);

    Project& project_;
    std::int64_t lineNumber_ = 0;
    std::shared_ptr<Branch> currentBranch_;
    // The splitting coupler that each point's record added, by the point's key ("12.7").
    std::map<std::string, std::shared_ptr<BranchItem>> couplers_;
};

}  // namespace brannoc
