/*
 * Writes a sheet's table to disk as an HTML page or as a workbook. WriteHtml builds the whole page
 * in memory and replaces the target in one call, while WriteXlsx fills a scratch file and puts it
 * in the target's place only after the workbook has closed without error. Both take the text,
 * background and alignment from the cells and leave out borders, pictures and text colours. For
 * the workbook, ParseShownNumber turns shown text back into a value, so numeric columns hold real
 * numbers with the decimals seen on the sheet.
 */
#include "SheetExport.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>

#include <xlsxwriter.h>
#include <zemtra/ScratchFile.h>
#include <zemtra/WholeFile.h>

namespace orvdesk::SheetExport {

// Each character is looked at once, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Bytes of multi-byte characters pass unchanged, which fits the UTF-8 charset the page
// declares.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string WorksheetName(const std::string& branchName) {
    std::string name;
    for (const char c : branchName) {
        // The limit counts bytes; a UTF-8 character takes at least one, so the name cannot exceed
        // 31 characters.
        if (name.size() == 31)
            break;
        // Each forbidden character is replaced one for one, so the length does not change: "A/B"
        // becomes "A_B".
        name += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : '_';
    }
    // A multi-byte character cut in two would make the workbook unreadable.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
        name.pop_back();
    if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0)
        name.pop_back();
    if (!name.empty() && (name.front() == '\'' || name.back() == '\''))
        name = "_" + name.substr(1);
    return name.empty() ? "Sheet1" : name;
}

namespace {
// The lowest byte is red, so the bytes are printed from the low end up: 0xFF0000 becomes
// "#0000FF", a blue. The masks hold each part to two digits, which with "#" and the closing zero
// exactly fill the eight bytes.
std::string htmlColour(std::int32_t bgr) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                  (bgr >> 16) & 0xFF);
    return text;
}
}  // namespace

bool WriteHtml(const SheetTable& table, const std::string& caption, const std::string& file) {
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << HtmlEscape(caption) << "</title>\n</head>\n<body>\n<table border=\"1\" "
        << "cellspacing=\"0\" cellpadding=\"2\">\n<caption>" << HtmlEscape(caption)
        << "</caption>\n<tr>";
    for (const auto& title : table.titles)
        out << "<th>" << HtmlEscape(title) << "</th>";
    out << "</tr>\n";
    for (const auto& row : table.rows) {
        out << "<tr>";
        for (const auto& cell : row) {
            out << "<td";
            // A cell without a colour gets no style, so the page's own background shows instead of
            // a made-up white.
            if (cell.backColor)
                out << " style=\"background-color:" << htmlColour(*cell.backColor) << "\"";
            if (cell.rightAligned)
                out << " align=\"right\"";
            out << ">" << HtmlEscape(cell.text) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body>\n</html>\n";
    // The replace call reports trouble as a true value, hence the negation. The view reads the
    // stream's own buffer, which must stay unchanged until the call returns.
    return !zemtra::WholeFile::Replace(file, out.view());
}

// "12,50" gives the value 12.5 and 2 decimals; the count is kept because the value alone cannot
// tell "12.50" from "12.5".
std::optional<ShownNumber> ParseShownNumber(const std::string& text) {
    std::string plain = text;
    int decimals = 0;
    // Only the first separator is turned into a point, so text with a thousands mark fails:
    // "1,234.5" becomes "1.234.5", and parsing stops at the second point.
    if (const auto point = plain.find_first_of(".,"); point != std::string::npos) {
        plain[point] = '.';
        decimals = static_cast<int>(plain.size() - point - 1);
    }
    double value = 0;
    const char* end = plain.data() + plain.size();
    // from_chars expects a point in every locale, so the result does not depend on the user's
    // settings. It also accepts a mere prefix, hence the check that it stopped at the very end.
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (plain.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return ShownNumber{value, decimals};
}

namespace {
// libxlsxwriter prints its measures (page margins, column widths) with the C library's printf,
// which follows the numeric locale: under a comma-decimal locale the workbook comes out
// corrupt. The thread writes in the "C" numeric locale while this lives.
class CNumericLocale {
  public:
    // Works on a copy of the thread's current locale, so only the numeric part changes. The second
    // initialiser needs c_ already set, which holds because c_ is declared first. If no locale
    // could be made, nothing is switched.
    CNumericLocale()
        : c_(::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(::uselocale(nullptr)))),
          before_(c_ ? ::uselocale(c_) : nullptr) {}
    // The former locale must be back in force before this one is freed, as a locale still in use
    // may not be freed.
    ~CNumericLocale() {
        if (c_) {
            ::uselocale(before_);
            ::freelocale(c_);
        }
    }
    // A copy would free the same locale a second time.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
    ::locale_t c_;
    ::locale_t before_;
};
}  // namespace

bool WriteXlsx(const SheetTable& table, const std::string& sheetName, const std::string& file) {
    // Declared first so that it is destroyed last: the "C" numbers must still apply when
    // workbook_close writes the file.
    const CNumericLocale numbers;
    // libxlsxwriter writes only to a path of its own opening.
    const zemtra::ScratchFile scratch("sheet.xlsx");
    if (scratch.Path().empty())
        return false;
    lxw_workbook* book = workbook_new(scratch.Path().c_str());
    if (!book)
        return false;
    bool ok = true;
    lxw_worksheet* sheet = workbook_add_worksheet(book, WorksheetName(sheetName).c_str());
    // Without a worksheet the writing is skipped, but control still reaches the close that frees
    // the workbook.
    ok = sheet != nullptr;
    // Cells that look alike share one format, so the workbook gets one per combination of colour,
    // alignment and decimals, not one per cell. The workbook owns them and frees them on closing.
    std::map<std::tuple<std::int32_t, bool, int>, lxw_format*> formats;
    // `decimals` < 0: a text cell.
    const auto formatOf = [&](const SheetCell& cell, int decimals) -> lxw_format* {
        const auto key = std::make_tuple(cell.backColor.value_or(-1), cell.rightAligned, decimals);
        if (auto found = formats.find(key); found != formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(book);
        // Two decimals give "0.00", so 12.5 still reads 12.50 in the workbook; a text cell keeps
        // the default number format.
        if (decimals >= 0)
            format_set_num_format(
                format,
                (decimals == 0 ? std::string("0")
                               : "0." + std::string(static_cast<std::size_t>(decimals), '0'))
                    .c_str());
        if (cell.backColor) {
            const std::int32_t bgr = *cell.backColor;
            // The sheet keeps blue in the high byte and the library wants red there, so the outer
            // two bytes change places: 0xCFFFFF becomes 0xFFFFCF.
            format_set_bg_color(format,
                                static_cast<lxw_color_t>(((bgr & 0xFF) << 16) | (bgr & 0xFF00) |
                                                         ((bgr >> 16) & 0xFF)));
        }
        if (cell.rightAligned)
            format_set_align(format, LXW_ALIGN_RIGHT);
        formats.emplace(key, format);
        return format;
    };
    if (ok) {
        for (std::size_t c = 0; c < table.titles.size() && ok; ++c)
            ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                        table.titles[c].c_str(), nullptr) == LXW_NO_ERROR;
        for (std::size_t r = 0; r < table.rows.size() && ok; ++r) {
            const auto& row = table.rows[r];
            for (std::size_t c = 0; c < row.size() && ok; ++c) {
                const auto& cell = row[c];
                // Row 0 holds the titles, so the table's rows start one further down.
                const auto at_row = static_cast<lxw_row_t>(r + 1);
                const auto at_col = static_cast<lxw_col_t>(c);
                // The size test comes first, so a column beyond the end of the numeric list counts
                // as text. A numeric column whose text is no number, such as an empty level, is
                // written as blank or text.
                const auto number = c < table.numeric.size() && table.numeric[c]
                                        ? ParseShownNumber(cell.text)
                                        : std::nullopt;
                lxw_error written;
                // A blank cell is written along with its format, so an empty cell keeps its
                // background.
                if (number)
                    written = worksheet_write_number(sheet, at_row, at_col, number->value,
                                                     formatOf(cell, number->decimals));
                else if (cell.text.empty())
                    written = worksheet_write_blank(sheet, at_row, at_col, formatOf(cell, -1));
                else
                    written = worksheet_write_string(sheet, at_row, at_col, cell.text.c_str(),
                                                     formatOf(cell, -1));
                ok = written == LXW_NO_ERROR;
            }
        }
    }
    // Closing writes the file; it must run to free the workbook either way.
    ok = workbook_close(book) == LXW_NO_ERROR && ok;
    // The scratch file replaces the target only if every write and the close succeeded; otherwise
    // the former file stays as it was.
    return ok && !scratch.ReplaceInto(file);
}

}  // namespace orvdesk::SheetExport
