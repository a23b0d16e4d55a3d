/*
 * Turns the project's calculation results into rows for a grid, and finished rows into clipboard
 * and print text. Regather copies the results into findings without the stale ones, RowAt makes a
 * row from a finding and the one before it, and Complete adds the texts. Findings can outlive
 * changes to the project: FirstDifference tells how many leading ones still hold, and Regather can
 * rebuild from that position. Collect and Fill do the same for all rows at once. ClipboardText and
 * PrintLines use only the texts in the rows, so Complete has to come before them.
 */
#include "presenters/ResultRows.h"

#include <algorithm>
#include <utility>

#include "shell/MainProgram.h"
#include "shell/SheetCells.h"
#include "shell/ShownText.h"
#include "shell/StringTable.h"

namespace orvdesk::ResultRows {

namespace {

constexpr const char* kAddResult = "Orvdesk.frmResults.AddResult";
constexpr const char* kCrLf = "\r\n";

// Runs one cell's step; its failure is reported and the cell stays as it was.
template <typename Step>
void cellStep(const ErrorReport& report, Step&& step) {
    // An automation::Error keeps its number and description but is reported under kAddResult;
    // another std::exception is reported as number 5. Without a report function the failure is
    // dropped, and the caller goes on with the next cell either way.
    try {
        step();
    } catch (const automation::Error& error) {
        if (report) {
            report(automation::Error(error.Number(), kAddResult, error.Description()));
        }
    } catch (const std::exception& error) {
        if (report) {
            report(automation::Error(5, kAddResult, error.what()));
        }
    }
}

// The characters of a UTF-8 text, as the printer sets them one to a column: "ß" is one, for
// all its two bytes.
std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    // Bytes after the first in a UTF-8 character have 10 as their top bits, so they are not
    // counted: of the bytes C3 9F of "ß", C3 counts and 9F does not.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Appends `text` at the 1-based character column `column`; a line already past that column
// goes on at the column of a new line.
void printAt(std::vector<std::string>& lines, std::size_t column, const std::string& text) {
    // The caller must have put at least one line in the list, since back() on an empty one is
    // undefined.
    std::string* line = &lines.back();
    std::size_t used = characters(*line);
    // For column 20, a line of 19 characters still takes the text directly, while one of 20 starts
    // a new line. The test also keeps the unsigned padding count below from wrapping, provided
    // columns start at 1.
    if (used + 1 > column) {
        lines.emplace_back();
        line = &lines.back();
        used = 0;
    }
    line->append(column - 1 - used, ' ');
    line->append(text);
}

}  // namespace

// Gives the number of the finding's text in StringTable, or 0 where there is none, which Complete
// turns into a reported error.
int MessageText(brannoc::orvdResultEnum id) {
    switch (id) {
        case brannoc::orvdResultOutOfSignal:
            return 322;
        case brannoc::orvdResultTapLow:
            return 323;
        case brannoc::orvdResultTapMarginalLow:
            return 324;
        case brannoc::orvdResultTapHigh:
            return 325;
        case brannoc::orvdResultTapMarginalHigh:
            return 326;
        case brannoc::orvdResultActiveTooLow:
            return 327;
        case brannoc::orvdResultDeviceMissing:
            return 328;
        // These texts are found by adding 300 to the enum value, so renumbering the enum or moving
        // the strings breaks the match.
        case brannoc::orvdResultPowerNoPowerSupply:
        case brannoc::orvdResultPowerMultipleSupplies:
        case brannoc::orvdResultPowerOverload:
        case brannoc::orvdResultPowerOutOfVoltage:
        case brannoc::orvdResultPowerVoltageTooLow:
        case brannoc::orvdResultPowerTooMuchCurrent:
        case brannoc::orvdResultPowerDeviceMissing:
            return 300 + static_cast<int>(id);
        default:
            return 0;
    }
}

std::optional<std::uint32_t> StateColour(brannoc::orvdStateEnum state) {
    switch (state) {
        case brannoc::orvdStateUnderMarginal:
            return 0x107F7F;
        case brannoc::orvdStateUnderSpec:
        case brannoc::orvdStateOutOfSignal:
            return 0xFF;
        case brannoc::orvdStateOverMarginal:
            return 0xFFFF;
        case brannoc::orvdStateOverSpec:
            return 0xFF0000;
        default:
            return std::nullopt;
    }
}

std::uint32_t RowBackColour(long row) {
    return row % 2 == 1 ? kOddRowBack : kEvenRowBack;
}

namespace {

ResultFinding findingOf(const brannoc::Result& result) {
    return {result.Branch(), result.BranchItem(), result.ResultID(),
            result.State(),  result.Level(),      result.Frequency()};
}

// A finding of the last calculation about an item or a branch removed since then (Clear All
// Items, Delete Branch) is no longer true, and what it names can no longer be shown.
bool stale(const brannoc::Project& project, const brannoc::Result& result) {
    // An item alone settles the question, with index 0 marking one that is no longer in a branch.
    // The branch is looked at only for findings without an item, and a finding with neither is
    // never stale.
    if (const auto item = result.BranchItem())
        return item->ItemIndex() == 0;
    const auto branch = result.Branch();
    return branch && !MainProgram::InDesign(&project, branch.get());
}

bool sameFinding(const brannoc::Result& result, const ResultFinding& finding) {
    // The values first: they cost nothing, while each link is taken and let go again.
    return result.ResultID() == finding.resultID && result.State() == finding.state &&
           result.Level() == finding.level && result.Frequency() == finding.frequency &&
           result.BranchItem() == finding.item && result.Branch() == finding.branch;
}

}  // namespace

Findings Gather(const brannoc::Project& project) {
    Findings findings;
    Regather(project, findings);
    return findings;
}

// Walks results and findings side by side and gives the number of leading findings that still
// hold. It stops at the first stale result, because from there on the positions in the two lists
// no longer agree: for results A, B, C with B stale, the findings are A, C and the answer is 1.
std::size_t FirstDifference(const brannoc::Project& project, const Findings& findings) {
    const auto results = project.Results();
    const std::size_t count = results ? static_cast<std::size_t>(results->Count()) : 0;
    const std::size_t common = std::min(count, findings.size());
    // The default iterator is never dereferenced: without results, common is 0 and the loop does
    // not run.
    auto result = results ? results->begin() : brannoc::Results::const_iterator();
    for (std::size_t r = 0; r < common; ++r, ++result) {
        if (stale(project, **result) || !sameFinding(**result, findings[r])) {
            return r;
        }
    }
    // No difference in the shared part. Three findings against five results give 3, the place
    // where the two additional results begin.
    return common;
}

// Keeps the first `from` findings and reads the results again from that same position, which is
// right only if no stale result lies before it. FirstDifference gives such a position, and so does
// 0.
void Regather(const brannoc::Project& project, Findings& findings, std::size_t from) {
    const auto results = project.Results();
    const std::size_t count = results ? static_cast<std::size_t>(results->Count()) : 0;
    // This also shortens the list when there are now fewer results. A `from` beyond the present
    // findings would make resize add blank ones.
    findings.resize(std::min(from, count));
    if (from >= count) {
        return;
    }
    findings.reserve(count);
    auto result = results->begin() + static_cast<std::ptrdiff_t>(from);
    for (std::size_t r = from; r < count; ++r, ++result) {
        if (!stale(project, **result)) {
            findings.push_back(findingOf(**result));
        }
    }
}

// Needs an index within the findings, as it is not checked. It looks back one finding at most, so
// rows can be made singly and in any order, and a row stays valid when only later findings change.
ResultRow RowAt(const Findings& findings, std::size_t index) {
    ResultRow row;
    const ResultFinding& finding = findings[index];
    row.finding = finding;
    row.branch = finding.branch;
    row.item = finding.item;
    // The name and the device are written once per run of rows of one branch or one item.
    const brannoc::Branch* lastBranch = nullptr;
    const brannoc::BranchItem* lastItem = nullptr;
    if (index > 0) {
        lastBranch = findings[index - 1].branch.get();
        lastItem = findings[index - 1].item.get();
    }
    // Only the row directly before counts: for items A, A, none, A the device is shown in the
    // first, second-last and last places only where the link changes, and the row without an item
    // has no name to write.
    row.showsBranch = row.branch.get() != lastBranch;
    row.showsDevice = row.item.get() != lastItem;
    return row;
}

std::vector<ResultRow> Collect(const brannoc::Project& project) {
    const Findings findings = Gather(project);
    std::vector<ResultRow> rows;
    rows.reserve(findings.size());
    for (std::size_t r = 0; r < findings.size(); ++r) {
        rows.push_back(RowAt(findings, r));
    }
    return rows;
}

void Complete(ResultRow& row, const brannoc::Project& project, const std::string& numberFormat,
              const ErrorReport& report, const std::string& decimalSeparator) {
    if (row.complete) {
        return;
    }
    // Set before the steps run, so a cell that fails is reported once and not again at each later
    // call.
    row.complete = true;
    const ResultFinding& finding = row.finding;
    cellStep(report, [&] {
        if (row.showsBranch && row.branch) {
            row.branchName = row.branch->Name();
        }
    });
    cellStep(report, [&] {
        if (row.showsDevice && row.item) {
            if (const auto& device = row.item->Device())
                row.symbol = device->CadItem();
            // An item kept without its device is named by the name it keeps.
            row.deviceName = SheetCells::DeviceNameText(*row.item);
        }
    });
    cellStep(report, [&] {
        const int text = MessageText(finding.resultID);
        // Thrown inside the step so that it goes to the report like other failures and the message
        // stays blank.
        if (text == 0) {
            throw automation::Error(5, kAddResult,
                                    "No message for finding " + std::to_string(finding.resultID));
        }
        // Stored before the frequency is added, so if the label cannot be had, the plain message
        // remains.
        row.message = StringTable::Text(text);
        // A frequency of -1 marks a finding that belongs to no single frequency.
        if (finding.frequency != -1) {
            row.message += " @ " + ShownText(project.Settings()->FrequencyLabel(finding.frequency));
        }
    });
    row.messageColour = StateColour(finding.state);
    // A finding about an item without its device has no level to show.
    if (finding.resultID == brannoc::orvdResultDeviceMissing ||
        finding.resultID == brannoc::orvdResultPowerDeviceMissing) {
        return;
    }
    cellStep(report, [&] {
        row.level = SheetCells::FormatLevel(automation::Currency::FromDouble(finding.level),
                                            numberFormat, decimalSeparator) +
                    "   ";
    });
}

std::vector<ResultRow> Fill(const brannoc::Project& project, const std::string& numberFormat,
                            const ErrorReport& report, const std::string& decimalSeparator) {
    std::vector<ResultRow> rows = Collect(project);
    for (ResultRow& row : rows) {
        Complete(row, project, numberFormat, report, decimalSeparator);
    }
    return rows;
}

// Rows count from 1, so row 1 is rows[0]. Row 0 and rows past the end throw, while a finding
// without a branch does nothing.
void OpenRow(const std::vector<ResultRow>& rows, long row, BranchWindows& windows) {
    if (row < 1 || row > static_cast<long>(rows.size())) {
        throw automation::Error(9, "Orvdesk.frmResults.ssResult_DblClick",
                                "Subscript out of range");
    }
    const ResultRow& shown = rows[static_cast<std::size_t>(row - 1)];
    if (!shown.branch) {
        return;
    }
    windows.SetVisible(shown.branch, true);
    // If no window is found, or the item now sits in another branch, the branch is still made
    // visible but no item is gone to.
    BranchWindow* window = windows.Item(shown.branch);
    // An item moved or removed since the fill is looked for where it is now.
    if (window && shown.item && shown.item->Branch() == shown.branch) {
        window->GotoItem(shown.item->ItemIndex());
    }
}

// Complete leaves the branch and device names empty on repeated rows, so each heads its group
// once. Two findings on one item give a blank line pair, the branch, the device and then two lines
// starting with " - ".
std::string ClipboardText(const std::vector<ResultRow>& rows) {
    std::string text;
    for (const auto& row : rows) {
        if (!row.branchName.empty()) {
            text += std::string(kCrLf) + kCrLf + row.branchName + kCrLf;
        }
        if (!row.deviceName.empty()) {
            text += row.deviceName + kCrLf;
        }
        text += " - " + row.message + ": " + row.level + kCrLf;
    }
    return text;
}

std::vector<std::string> PrintHeading(const std::string& projectFile,
                                      const std::string& printedAt) {
    return {"Calculation Results", projectFile, StringTable::Text(376) + ": " + printedAt,
            std::string(80, '-'), ""};
}

// Each row starts a line, and a text too long for its column pushes the next one down. A device
// name of 25 characters from column 23 ends at 47, so the message goes on a new line at column 43,
// with the level after it.
std::vector<std::string> PrintLines(const std::vector<ResultRow>& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        lines.emplace_back();
        printAt(lines, 1, row.branchName);
        // The empty text sets the limit for the branch name: one of 20 to 22 characters would
        // still fit before column 23, but here it already sends the device name to a new line.
        printAt(lines, 20, "");
        printAt(lines, 23, row.deviceName);
        printAt(lines, 43, row.message);
        printAt(lines, 73, row.level);
    }
    return lines;
}

}  // namespace orvdesk::ResultRows
