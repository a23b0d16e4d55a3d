#pragma once

#include <string>
#include <vector>

#include "SheetCells.h"

namespace orvdesk {

// The cells a sheet shows, as written to a file: the column titles, then one line per row.
struct SheetTable {
    std::vector<std::string> titles;
    std::vector<std::vector<SheetCell>> rows;
};

namespace SheetExport {

// Text made safe for HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);
// A worksheet name from a branch name: at most 31 characters, none of []:*?/\ (each becomes
// "_"); "Sheet1" when nothing is left.
std::string WorksheetName(const std::string& branchName);

// Writes the table to `file`, replacing what was there; false when the file could not be
// written whole.
bool WriteHtml(const SheetTable& table, const std::string& caption, const std::string& file);
bool WriteXlsx(const SheetTable& table, const std::string& sheetName, const std::string& file);

}  // namespace SheetExport
}  // namespace orvdesk
