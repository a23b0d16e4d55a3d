/*
 * Lays out tables and paragraphs on pages as they are finished, keeping them as blocks plus, for
 * each page, slices that point into the blocks by index. A table is filled between StartTable and
 * EndTable, which stores it and passes its index to placeTable; Paragraph does the same through
 * placeParagraph. Both move down the page with the shared y_ and call nextPage when a row or line
 * does not fit. Heights come from Wrap and the ReportMeasure, so a table's texts and widths must
 * be set before EndTable.
 */
#include "ReportDocument.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <automation/Error.h>

namespace orvdesk {

namespace {

// Room between a cell's text and its neighbours, in twips.
constexpr double kCellPadding = 60;

[[noreturn]] void outside(const char* source) {
    automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange, source);
}

}  // namespace

// Negative counts become 0 before the cast to a size, which would turn them into huge numbers. The
// vectors are sized from columns_ and rows_, not the parameters; this relies on those members
// being declared before the vectors.
ReportTable::ReportTable(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      widths_(static_cast<std::size_t>(columns_), 1440),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)) {}

double ReportTable::Width(int column) const {
    if (column < 1 || column > columns_)
        outside("Orvdesk.ReportTable.Width");
    return widths_[static_cast<std::size_t>(column - 1)];
}

void ReportTable::SetWidth(int column, double width) {
    if (column < 1 || column > columns_)
        outside("Orvdesk.ReportTable.Width");
    widths_[static_cast<std::size_t>(column - 1)] = width;
}

ReportCell& ReportTable::Cell(int row, int column) {
    return const_cast<ReportCell&>(std::as_const(*this).Cell(row, column));
}

const ReportCell& ReportTable::Cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_)
        outside("Orvdesk.ReportTable.Cell");
    // Cells lie row by row: with 3 columns, row 2, column 3 is at index (2 - 1) * 3 + 2 = 5.
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

double ReportTable::CellWidth(int row, int column) const {
    // A span below 1 counts as 1. In a table of 3 columns, a cell in column 2 with span 5 would
    // end at column 6; it is cut at 3 and gets the widths of columns 2 and 3.
    const int last = std::min(columns_, column + std::max(Cell(row, column).span, 1) - 1);
    double width = 0;
    for (int c = column; c <= last; ++c)
        width += Width(c);
    return width;
}

double ReportTable::TotalWidth() const {
    double width = 0;
    for (const double w : widths_)
        width += w;
    return width;
}

ReportDocument::ReportDocument(const ReportMeasure& measure, ReportPageSetup setup)
    : measure_(measure), setup_(setup) {
    // Gives the new object its one empty page, since the layout code reads pages_.back() without a
    // check. The document still counts as closed until StartDoc is called from outside.
    StartDoc();
    open_ = false;
}

// Clears blocks, pages and any repeated heading, but leaves the name, the header and the footer as
// they were set.
void ReportDocument::StartDoc() {
    blocks_.clear();
    pages_.assign(1, ReportPage{});
    table_.reset();
    repeat_.reset();
    y_ = 0;
    freshPage_ = false;
    open_ = true;
}

std::array<std::string, 3> ReportDocument::split(std::string_view parts) {
    std::array<std::string, 3> split;
    std::size_t part = 0;
    for (const char c : parts) {
        // Bars after the second stay in the text: "a|b|c|d" gives "a", "b" and "c|d". Parts that
        // are not given stay empty.
        if (c == '|' && part < 2)
            ++part;
        else
            split[part] += c;
    }
    return split;
}

std::string ReportDocument::FooterPart(int part, int page) const {
    std::string text = footer_.at(static_cast<std::size_t>(part));
    for (std::size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at)) {
        const std::string number = std::to_string(page);
        text.replace(at, 2, number);
        at += number.size();
    }
    return text;
}

ReportTable& ReportDocument::StartTable(int columns, int rows) {
    // A table that EndTable has not placed yet is destroyed here, and references to it with it.
    table_.emplace(columns, rows);
    return *table_;
}

ReportTable& ReportDocument::Table() {
    if (!table_)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Orvdesk.ReportDocument.Table");
    return *table_;
}

void ReportDocument::EndTable() {
    if (!table_)
        return;
    // Half a twip of rounding is no reason to shrink a table.
    const double total = table_->TotalWidth();
    if (total > BodyWidth() + 0.5 && BodyWidth() > 0) {
        // With the default paper the body is 12240 - 1440 - 1440 = 9360 twips wide. A table of
        // 11700 gets the factor 0.8 on its columns and on its scale, so its text still fits the
        // narrowed cells much as before.
        const double factor = BodyWidth() / total;
        for (int c = 1; c <= table_->Columns(); ++c)
            table_->SetWidth(c, table_->Width(c) * factor);
        table_->SetScale(table_->Scale() * factor);
    }
    // The table must be in blocks_ before it is placed, because slices name it by index. A
    // moved-from optional still holds a value, hence the reset; references from StartTable or
    // Table end here.
    blocks_.emplace_back(std::move(*table_));
    table_.reset();
    placeTable(blocks_.size() - 1);
}

void ReportDocument::Paragraph(std::string text) {
    blocks_.emplace_back(ReportParagraph{std::move(text)});
    placeParagraph(blocks_.size() - 1);
}

void ReportDocument::NewPage() {
    if (pages_.back().slices.empty())
        return;
    // The break takes an index in blocks_ but gets no slice, so a heading table before it no
    // longer counts as directly preceding the next table.
    blocks_.emplace_back(ReportPageBreak{});
    nextPage();
}

void ReportDocument::RepeatOnNewPages(int rows, std::string heading) {
    repeat_.reset();
    if (blocks_.empty())
        return;
    // Works on the last block only, so the call has to come right after EndTable. After a
    // paragraph or a page break nothing is repeated, and an earlier repeat is already cleared.
    const auto* table = std::get_if<ReportTable>(&blocks_.back());
    if (!table || rows < 1)
        return;
    rows = std::min(rows, table->Rows());
    double height = 0;
    for (int row = 1; row <= rows; ++row)
        height += RowHeight(*table, row);
    // A heading taller than half a page would leave too little room for what it heads.
    if (rows > 0 && height <= BodyHeight() / 2)
        repeat_ = Repeat{blocks_.size() - 1, rows, height, std::move(heading)};
}

void ReportDocument::nextPage() {
    pages_.emplace_back();
    y_ = 0;
    freshPage_ = false;
    if (repeat_) {
        const double above = repeat_->heading.empty() ? 0 : measure_.LineHeight();
        pages_.back().heading = repeat_->heading;
        pages_.back().slices.push_back(
            ReportSlice{repeat_->block, 1, repeat_->rows, above, repeat_->height});
        y_ = above + repeat_->height;
        // Marks the page as holding nothing but its repeated heading. pageHasBody is then false,
        // so the next row or line is placed here even if it is too tall, instead of starting
        // another page.
        freshPage_ = true;
    }
}

// Returns at least one line, even for empty text, and an empty line for each blank paragraph.
// Example: a width of 1060 at scale 0.8 leaves (1060 - 60) / 0.8 = 1250 twips, measured in the
// unscaled font.
std::vector<std::string> ReportDocument::Wrap(std::string_view text, double width, bool bold,
                                              double scale) const {
    std::vector<std::string> lines;
    // Measured in the document font: the room is what the scaled text needs there.
    const double room = std::max(width - kCellPadding, 1.0) / (scale > 0 ? scale : 1.0);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // Most cells fit on one line: one measure decides it.
        if (measure_.TextWidth(paragraph, bold) <= room) {
            lines.emplace_back(paragraph);
        } else {
            std::string line;
            std::size_t at = 0;
            // Adds one word at a time, with the blank behind it, while the line still fits. A
            // single word wider than the room is not split: it gets a line to itself and runs
            // over.
            while (at < paragraph.size()) {
                std::size_t next = paragraph.find(' ', at);
                next = next == std::string_view::npos ? paragraph.size() : next + 1;
                const std::string candidate = line + std::string(paragraph.substr(at, next - at));
                // A blank at the end of a line takes no room.
                std::string_view visible = candidate;
                while (!visible.empty() && visible.back() == ' ')
                    visible.remove_suffix(1);
                if (!line.empty() && measure_.TextWidth(visible, bold) > room) {
                    lines.push_back(line);
                    line = std::string(paragraph.substr(at, next - at));
                } else {
                    line = candidate;
                }
                at = next;
            }
            lines.push_back(line);
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The tallest cell sets the height, and a row of empty cells still takes one line. Three lines of
// 240 twips at scale 0.8 make 3 * 240 * 0.8 = 576.
double ReportDocument::RowHeight(const ReportTable& table, int row) const {
    std::size_t lines = 1;
    for (int column = 1; column <= table.Columns(); ++column) {
        const ReportCell& cell = table.Cell(row, column);
        if (!cell.text.empty())
            lines = std::max(lines, Wrap(cell.text, table.CellWidth(row, column), cell.bold,
                                         table.Scale())
                                        .size());
    }
    return static_cast<double>(lines) * measure_.LineHeight() * table.Scale();
}

void ReportDocument::placeTable(std::size_t block) {
    // This reference stays valid through the loop because nextPage adds to pages_, not to blocks_.
    const auto& table = std::get<ReportTable>(blocks_[block]);
    const int repeated = std::min(table.RepeatRows(), table.Rows());
    double repeatHeight = 0;
    for (int row = 1; row <= repeated; ++row)
        repeatHeight += RowHeight(table, row);
    for (int row = 1; row <= table.Rows(); ++row) {
        const double height = RowHeight(table, row);
        // The rows kept together move on as one when they do not fit.
        double needed = height;
        // Checked at the first row only. If the kept rows are taller than a page, the table starts
        // on a new page and its later rows then break one by one.
        if (row == 1) {
            for (int kept = 2; kept <= std::min(table.KeepTogether(), table.Rows()); ++kept)
                needed += RowHeight(table, kept);
        }
        // A row that does not fit goes to the next page, unless it is the page's first.
        // A page that holds only this table's heading gets its rows whatever their height: on
        // the next page they would fit no better below the heading.
        const bool underHeadingAlone =
            row == 1 && pages_.back().slices.size() == 1 && headingBefore(block);
        if (y_ + needed > BodyHeight() && pageHasBody() && !underHeadingAlone) {
            // Must run before nextPage, since it takes the slice off the current page. Its top
            // belongs to the old page and is set again below any repeated heading.
            const auto heading = row == 1 ? takeHeadingBefore(block) : std::nullopt;
            nextPage();
            if (heading) {
                pages_.back().slices.push_back(*heading);
                pages_.back().slices.back().top = y_;
                y_ += heading->height;
            }
            // Heading rows taller than half a page would leave too little room below them.
            if (repeated > 0 && row > repeated && repeatHeight <= BodyHeight() / 2) {
                pages_.back().slices.push_back(ReportSlice{block, 1, repeated, y_, repeatHeight});
                y_ += repeatHeight;
            }
        }
        freshPage_ = false;
        // Fetched after the possible nextPage: adding a page can move the pages in memory and
        // would leave an earlier reference dangling.
        auto& slices = pages_.back().slices;
        // A new slice where the rows do not follow on: after a repeated heading, for one.
        if (slices.empty() || slices.back().block != block ||
            slices.back().first + slices.back().count != row)
            slices.push_back(ReportSlice{block, row, 0, y_, 0});
        slices.back().count += 1;
        slices.back().height += height;
        y_ += height;
    }
}

// The heading must be the block just before this one and lie whole in the page's last slice. One
// that was itself split over two pages does not qualify.
bool ReportDocument::headingBefore(std::size_t block) const {
    const auto& slices = pages_.back().slices;
    if (block == 0 || slices.empty() || slices.back().block != block - 1)
        return false;
    const auto* heading = std::get_if<ReportTable>(&blocks_[block - 1]);
    return heading && heading->KeepWithNext() && slices.back().first == 1 &&
           slices.back().count == heading->Rows();
}

std::optional<ReportSlice> ReportDocument::takeHeadingBefore(std::size_t block) {
    auto& slices = pages_.back().slices;
    // Only a heading that follows something on its page: moved alone, it would leave an empty
    // page behind.
    if (slices.size() < 2 || !headingBefore(block))
        return std::nullopt;
    const ReportSlice taken = slices.back();
    slices.pop_back();
    y_ -= taken.height;
    return taken;
}

void ReportDocument::placeParagraph(std::size_t block) {
    const auto& paragraph = std::get<ReportParagraph>(blocks_[block]);
    const std::size_t lines = Wrap(paragraph.text, BodyWidth()).size();
    const double height = measure_.LineHeight();
    for (std::size_t line = 1; line <= lines; ++line) {
        if (y_ + height > BodyHeight() && pageHasBody())
            nextPage();
        freshPage_ = false;
        auto& slices = pages_.back().slices;
        if (slices.empty() || slices.back().block != block)
            slices.push_back(ReportSlice{block, static_cast<int>(line), 0, y_, 0});
        slices.back().count += 1;
        slices.back().height += height;
        y_ += height;
    }
}

}  // namespace orvdesk
