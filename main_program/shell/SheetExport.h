#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SheetCells.h"

namespace orvdesk {

// The cells a sheet shows, as written to a file: the column titles, then one line per row.
struct SheetTable {
    std::vector<std::string> titles;
    // Per column: its cells are numbers shown in the sheet's level format (levels, voltage,
    // current), written to a workbook as numbers.
    std::vector<bool> numeric;
    std::vector<std::vector<SheetCell>> rows;
};

namespace SheetExport {

// Text made safe for HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);
// A worksheet name from a branch name: at most 31 characters, none of []:*?/\ (each becomes
// "_"); "Sheet1" when nothing is left.
std::string WorksheetName(const std::string& branchName);

// A number cell's text as shown (either decimal separator) to its value and decimals; none for
// text that is no number.
struct ShownNumber {
    double value;
    int decimals;
};
std::optional<ShownNumber> ParseShownNumber(const std::string& text);

// Writes the table to `file`, replacing what was there; false when the file could not be
// written whole. The workbook is the same in every locale.
bool WriteHtml(const SheetTable& table, const std::string& caption, const std::string& file);
bool WriteXlsx(const SheetTable& table, const std::string& sheetName, const std::string& file);

}  // namespace SheetExport
}  // namespace orvdesk
