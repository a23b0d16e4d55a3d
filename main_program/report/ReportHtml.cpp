/*
 * Turns a finished report document into the text of one HTML page. ReportHtml writes the head with
 * its style rules, then the header line, then walks the document's blocks in order, handing tables
 * to writeTable and writing paragraphs and breaks itself. Both append to the same string, so the
 * order of the calls is the order on the page.
 */
#include "ReportHtml.h"

#include <cstdio>

#include "shell/SheetExport.h"

namespace orvdesk {

namespace {

// The sheet export's escaping, line by line: a line end in a text becomes a line break.
std::string escaped(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        // Each line loses a carriage return at its end, so "a\r\nb" gives "a<br>b". The break is
        // added after the escaping, which would otherwise turn its angle brackets into text.
        const std::size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out += SheetExport::HtmlEscape(line);
        if (end == std::string_view::npos)
            return out;
        out += "<br>";
        start = end + 1;
    }
}

std::string colour(std::uint32_t bgr) {
    // Red is the lowest byte of the number, so the bytes are written from the low end up: 0x0000FF
    // becomes #FF0000. Eight characters hold the hash, six digits and the closing null exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                  (bgr >> 16) & 0xFF);
    return text;
}

// Twips to CSS pixels at 96 dots per inch.
std::string px(double twips) {
    // An inch is 1440 twips, so 15 make a pixel. The added half rounds to the nearest: 100 twips
    // are 6.67 and give 7px.
    return std::to_string(static_cast<long>(twips / 15 + 0.5)) + "px";
}

void writeTable(std::string& out, const ReportTable& table, const ReportHtmlPictures& picture) {
    out += "<table>\n<colgroup>";
    for (int c = 1; c <= table.Columns(); ++c)
        out += "<col style=\"width:" + px(table.Width(c)) + "\">";
    out += "</colgroup>\n";
    for (int r = 1; r <= table.Rows(); ++r) {
        out += "<tr>";
        for (int c = 1; c <= table.Columns();) {
            const ReportCell& cell = table.Cell(r, c);
            // Keeps the span within the columns left: a span of 6 at column 4 of 5 becomes 2. The
            // lower bound of 1 also keeps the loop moving, as it steps by the span.
            const int span = std::max(1, std::min(cell.span, table.Columns() - c + 1));
            out += "<td";
            if (span > 1)
                out += " colspan=\"" + std::to_string(span) + "\"";
            std::string style;
            if (cell.backColour)
                style += "background:" + colour(*cell.backColour) + ";";
            if (cell.align != ReportAlign::Left)
                style += "text-align:right;";
            if (cell.heading)
                style += "text-decoration:underline;";
            if (!style.empty())
                out += " style=\"" + style + "\"";
            out += ">";
            // The callback is tested too, since calling an empty std::function throws; with the
            // default argument the page has no images.
            if (!cell.picture.empty() && picture) {
                const std::string address = picture(cell.picture);
                if (!address.empty())
                    out += "<img src=\"" + SheetExport::HtmlEscape(address) + "\" alt=\"" +
                           SheetExport::HtmlEscape(cell.picture) +
                           "\" style=\"height:1em;vertical-align:middle\">";
            }
            const std::string text = escaped(cell.text);
            out += cell.bold ? "<b>" + text + "</b>" : text;
            out += "</td>";
            c += span;
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
}

}  // namespace

std::string ReportHtml(const ReportDocument& document, const ReportHtmlPictures& picture) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      escaped(document.name) +
                      "</title>\n<style>\nbody{font-family:Arial,sans-serif;font-size:10pt}\n"
                      "table{border-collapse:collapse;table-layout:fixed;margin:0}\n"
                      "td{padding:0 2px;vertical-align:top}\n"
                      ".header{display:flex;justify-content:space-between;margin-bottom:1em}\n"
                      ".break{page-break-before:always}\n</style>\n</head>\n<body>\n";
    const auto& header = document.Header();
    out += "<div class=\"header\"><span>" + escaped(header[0]) + "</span><span>" +
           escaped(header[1]) + "</span><span>" + escaped(header[2]) + "</span></div>\n";
    for (const ReportBlock& block : document.Blocks()) {
        if (const auto* table = std::get_if<ReportTable>(&block))
            writeTable(out, *table, picture);
        else if (const auto* paragraph = std::get_if<ReportParagraph>(&block))
            out += "<p>" + escaped(paragraph->text) + "</p>\n";
        else
            out += "<div class=\"break\"></div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace orvdesk
