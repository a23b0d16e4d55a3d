#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <automation/Currency.h>
#include <automation/Error.h>
#include <brannoc/Brannoc.h>

#include "ReportDocument.h"

namespace orvdesk {

class StepRunner;

// What the composer asks of the print preview window and the system.
struct ReportChoices {
    // True when the options-tree entry of that caption is ticked or partly ticked.
    std::function<bool(std::string_view caption)> isChecked;
    // The overview's print marks.
    std::function<bool(const brannoc::Branch& branch)> included;
    // The error prompt: 1 Retry, 2 Ignore, anything else leaves the section.
    std::function<std::int32_t(const automation::Error& error, const std::string& source)> prompt;
    // The level format of the preferences ("#0." and one "0" per decimal).
    std::string numberFormat = "#0.00";
    std::string decimalSeparator = ".";
    // Amounts in the system's currency format.
    std::function<std::string(automation::Currency amount)> currency;
    // The current date and time in the system's short date and long time.
    std::function<std::string()> now;
    std::string yes = "Yes";
    std::string no = "No";
    std::string none = "none";
    // The picture name of the closing row of a branch.
    std::string endOfBranchPicture = "103";
};

// Composes the project report into a document: project information, settings, the equipment
// catalogue and the branches marked for printing, each section only when its folder is ticked.
class ReportComposer {
  public:
    static constexpr std::uint32_t TitleColour = 12632256;  // light grey

    ReportComposer(std::shared_ptr<const brannoc::Project> project, ReportChoices choices);

    // Throws away what the document holds and composes the report again. False when the
    // document could not be finished (it then stays out of date).
    bool UpdateDocument(ReportDocument& document);
    bool Dirty() const { return dirty_; }
    void SetDirty() { dirty_ = true; }

    // The widths every section uses, measured in the document font.
    struct Widths {
        double page = 0, label = 0, level = 0, index = 0, icon = 0, length = 0, code = 0;
    };
    const Widths& Measured() const { return widths_; }
    const std::vector<std::int16_t>& FreqIndexes() const { return freqIndexes_; }
    const std::string& UnitSuffix() const { return unitSuffix_; }

    // A level or other dB figure in the report's level format ("#0." keeps its point).
    std::string Level(automation::Currency value) const;
    // The value's plain text: as many decimals as it has, the system's decimal sign.
    std::string Plain(automation::Currency value) const;

  private:
    void printStdRow(ReportDocument& doc, const std::string& label, const std::string& value);
    void printProjectInfo(ReportDocument& doc);
    void printSettings(ReportDocument& doc);
    void printEquipment(ReportDocument& doc);
    void printDevice(ReportDocument& doc, const brannoc::Device& device, int rowsBefore,
                     StepRunner& step);
    void printBranches(ReportDocument& doc);
    void printBranch(ReportDocument& doc, const brannoc::Branch& branch);

    bool checked(std::string_view caption) const;
    StepRunner stepsOf(const char* procedure) const;
    int freqColumns() const;
    // Starts a table of `columns`: the label column, then level columns.
    ReportTable& startLevelTable(ReportDocument& doc, int columns, int rows) const;
    // True for a text of blanks only, which the report leaves out.
    static bool blank(std::string_view text);
    void perFrequencyRow(ReportTable& table, int row, const std::string& label,
                         const std::function<std::string(std::int16_t)>& value);

    std::shared_ptr<const brannoc::Project> project_;
    ReportChoices choices_;
    bool dirty_ = true;
    Widths widths_;
    std::vector<std::int16_t> freqIndexes_;
    int freqCount_ = 0;
    std::string unitSuffix_;
    int row_ = 0;  // the last row PrintStdRow wrote
    bool branchPrinted_ = false;
};

}  // namespace orvdesk
