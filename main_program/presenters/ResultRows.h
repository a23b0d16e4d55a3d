#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>

#include "shell/Forms.h"

namespace orvdesk {

// What a row of the design results list is made from: one finding's branch, item and values,
// taken when the list is refilled. The finding itself is not held: the project fills its
// findings again in place at the next calculation unless a client still holds them, and a
// plant's list holding them all would make it allocate every finding anew each time.
struct ResultFinding {
    std::shared_ptr<brannoc::Branch> branch;
    std::shared_ptr<brannoc::BranchItem> item;
    brannoc::orvdResultEnum resultID = brannoc::orvdResultOutOfSignal;
    brannoc::orvdStateEnum state = brannoc::orvdStateUndetermined;
    float level = 0;
    std::int16_t frequency = -1;

    bool operator==(const ResultFinding&) const = default;
};

// One line of the design results list. It keeps the finding's own branch and item, so a double
// click opens what the row shows even when the findings were recalculated since.
struct ResultRow {
    std::shared_ptr<brannoc::Branch> branch;
    std::shared_ptr<brannoc::BranchItem> item;
    // Empty when the row before names the same branch.
    std::string branchName;
    // The device's CAD symbol and name, only on the first row of a run of one item.
    std::shared_ptr<brannoc::CadItem> symbol;
    bool showsDevice = false;
    std::string deviceName;
    // The message with " @ " and the frequency label; empty for an unknown finding.
    std::string message;
    // Blue-green-red text colour of the message; none draws it in the row's black.
    std::optional<std::uint32_t> messageColour;
    // The level in the level format, followed by three blanks.
    std::string level;

    // The finding the texts are made from; `complete` once they are.
    ResultFinding finding;
    bool showsBranch = false;
    bool complete = false;
};

// The rows of the design results list, their texts and colours, plain of any widget.
namespace ResultRows {

inline constexpr std::uint32_t kOddRowBack = 0xFFFFFF;
inline constexpr std::uint32_t kEvenRowBack = 0xF0F0F0;

// The string number of a finding's message; 0 when the finding has none.
int MessageText(brannoc::orvdResultEnum id);
// The message colour of a finding's state.
std::optional<std::uint32_t> StateColour(brannoc::orvdStateEnum state);
// Row backgrounds alternate, starting white on row 1.
std::uint32_t RowBackColour(long row);

// One row per finding of the project, in its order. A failing cell is handed to `report` and
// left empty; the rest of the row and list are still written.
using ErrorReport = std::function<void(const automation::Error&)>;
std::vector<ResultRow> Fill(const brannoc::Project& project, const std::string& numberFormat,
                            const ErrorReport& report, const std::string& decimalSeparator = ".");

// The project's findings in their order, as one refill holds them.
using Findings = std::vector<ResultFinding>;
Findings Gather(const brannoc::Project& project);
// The first position (0-based) where `findings` and the project's findings differ, or where a
// finding is about an item removed since; their common length when one is the start of the
// other, and `findings.size()` when they are the same.
std::size_t FirstDifference(const brannoc::Project& project, const Findings& findings);
// Brings `findings` to the project's findings, reading again only from `from` on (the positions
// before are known to be the same) and leaving out findings about removed items.
void Regather(const brannoc::Project& project, Findings& findings, std::size_t from = 0);

// Row `index` (0-based) of the findings with its branch, item and grouping only: a long list
// shows a screenful, so a row and its texts (`Complete`) are made when it is first shown.
ResultRow RowAt(const Findings& findings, std::size_t index);
std::vector<ResultRow> Collect(const brannoc::Project& project);
void Complete(ResultRow& row, const brannoc::Project& project, const std::string& numberFormat,
              const ErrorReport& report, const std::string& decimalSeparator = ".");

// Opens the sheet of the branch that row `row` (1-based) shows and puts its cursor on the row's
// item, wherever that item stands now. A row without a branch opens nothing; a row past the
// list raises error 9 "Subscript out of range".
void OpenRow(const std::vector<ResultRow>& rows, long row, BranchWindows& windows);

// The list as the clipboard gets it: each branch heading after an empty line, each device on a
// line of its own, each finding as " - message: level".
std::string ClipboardText(const std::vector<ResultRow>& rows);

// The printed lines: a bold title, the project's file, the print time, a rule and an empty line,
// then the rows with their texts at the character columns 1, 20, 23, 43 and 73.
std::vector<std::string> PrintHeading(const std::string& projectFile, const std::string& printedAt);
std::vector<std::string> PrintLines(const std::vector<ResultRow>& rows);

}  // namespace ResultRows

}  // namespace orvdesk
