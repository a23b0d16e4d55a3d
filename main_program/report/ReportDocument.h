#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvdesk {

// How the report measures: texts in the document font, one line's height, all in twips. The Qt
// layer measures with the font the designer chose; tests measure with fixed figures.
class ReportMeasure {
  public:
    virtual ~ReportMeasure() = default;
    virtual double TextWidth(std::string_view text, bool bold) const = 0;
    virtual double LineHeight() const = 0;
    // The width unit of a picture column (twelve of them make one).
    virtual double UnitWidth() const { return 20; }
};

enum class ReportAlign : std::int8_t { Left = 0, Heading = 7, Value = 8 };

struct ReportCell {
    std::string text;
    std::string picture;  // a CAD symbol's picture name; empty for none
    int span = 1;         // columns the cell covers, from its own
    bool bold = false;
    bool heading = false;                     // the column-heading style
    std::optional<std::uint32_t> backColour;  // blue-green-red
    ReportAlign align = ReportAlign::Left;
};

// A table of rows and columns numbered from 1, each column with its width in twips.
class ReportTable {
  public:
    ReportTable(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    double Width(int column) const;
    void SetWidth(int column, double width);
    // Rows and columns outside the table raise error 9.
    ReportCell& Cell(int row, int column);
    const ReportCell& Cell(int row, int column) const;
    // The width a cell covers with its span, cut at the table's last column.
    double CellWidth(int row, int column) const;
    double TotalWidth() const;
    // The size of the table's text against the document font: below 1 where the table was
    // narrowed to the page.
    double Scale() const { return scale_; }
    void SetScale(double scale) { scale_ = scale; }
    // The first rows that go to a new page together rather than be split (1: any split).
    int KeepTogether() const { return keepTogether_; }
    void SetKeepTogether(int rows) { keepTogether_ = rows; }
    // The first rows that head every further page a table split over pages goes on (0: none).
    int RepeatRows() const { return repeatRows_; }
    void SetRepeatRows(int rows) { repeatRows_ = rows; }
    // A heading of the table placed after it: it goes to the next page with that table's first
    // row rather than end a page alone.
    bool KeepWithNext() const { return keepWithNext_; }
    void SetKeepWithNext(bool keep) { keepWithNext_ = keep; }
    // Cells (row, column) to (row2, column2) all get `apply`.
    template <typename Apply>
    void Block(int row, int column, int row2, int column2, Apply&& apply) {
        for (int r = row; r <= row2; ++r) {
            for (int c = column; c <= column2; ++c)
                apply(Cell(r, c));
        }
    }

  private:
    int columns_;
    int rows_;
    double scale_ = 1;
    int keepTogether_ = 1;
    int repeatRows_ = 0;
    bool keepWithNext_ = false;
    std::vector<double> widths_;
    std::vector<ReportCell> cells_;
};

struct ReportParagraph {
    std::string text;
};

struct ReportPageBreak {};

using ReportBlock = std::variant<ReportTable, ReportParagraph, ReportPageBreak>;

// Paper, in twips: US Letter with one-inch margins unless set otherwise.
struct ReportPageSetup {
    double pageWidth = 12240;
    double pageHeight = 15840;
    double marginLeft = 1440;
    double marginRight = 1440;
    double marginTop = 1440;
    double marginBottom = 1440;
};

// What one page carries: slices of the blocks, top to bottom.
struct ReportSlice {
    std::size_t block = 0;
    int first = 1;  // first row of a table, first line of a paragraph
    int count = 0;
    double top = 0;  // from the top of the body, in twips
    double height = 0;
};
struct ReportPage {
    std::vector<ReportSlice> slices;
    // A line above the slices naming what the page goes on with; empty on most pages.
    std::string heading;
};

// The composed report: header and footer in three parts (left, centre, right; "%d" in the footer
// is the page number), then tables, paragraphs and page breaks. Each block is laid out on the
// pages as it is finished, so a composer can ask which page it is on.
class ReportDocument {
  public:
    ReportDocument(const ReportMeasure& measure, ReportPageSetup setup = {});

    // Begins a new document in place of the previous one.
    void StartDoc();
    void EndDoc() { open_ = false; }
    bool Open() const { return open_; }

    std::string name;
    double headerFontSize = 10;
    bool headerFontBold = false;
    // "left|centre|right"; the parts are kept as given otherwise.
    void SetHeader(std::string_view parts) { header_ = split(parts); }
    void SetFooter(std::string_view parts) { footer_ = split(parts); }
    const std::array<std::string, 3>& Header() const { return header_; }
    const std::array<std::string, 3>& Footer() const { return footer_; }
    // A footer part with the page number in place of "%d".
    std::string FooterPart(int part, int page) const;

    // The table being written until EndTable places it. A table wider than the body is narrowed
    // to it, its text with it, so that nothing runs past the page's edge.
    ReportTable& StartTable(int columns, int rows);
    ReportTable& Table();
    void EndTable();
    // The first `rows` rows of the table placed last head every page that begins from now on,
    // until EndRepeat: a long table's column headings on its continued pages. A `heading`
    // goes on a line of its own above them, saying whose table goes on.
    void RepeatOnNewPages(int rows, std::string heading = {});
    void EndRepeat() { repeat_.reset(); }
    void Paragraph(std::string text);
    // A page break; none on a page that holds nothing yet.
    void NewPage();

    int CurrentPage() const { return static_cast<int>(pages_.size()); }
    int CurrentColumn() const { return 1; }
    double PageWidth() const { return setup_.pageWidth; }
    double PageHeight() const { return setup_.pageHeight; }
    const ReportPageSetup& Setup() const { return setup_; }
    double BodyWidth() const { return setup_.pageWidth - setup_.marginLeft - setup_.marginRight; }
    double BodyHeight() const { return setup_.pageHeight - setup_.marginTop - setup_.marginBottom; }
    double TextWidth(std::string_view text, bool bold = false) const {
        return measure_.TextWidth(text, bold);
    }
    double UnitWidth() const { return measure_.UnitWidth(); }
    const ReportMeasure& Measure() const { return measure_; }

    const std::vector<ReportBlock>& Blocks() const { return blocks_; }
    const std::vector<ReportPage>& Pages() const { return pages_; }
    // The lines a text takes in a width, broken at blanks where it can be.
    // `scale` sizes the text against the document font.
    std::vector<std::string> Wrap(std::string_view text, double width, bool bold = false,
                                  double scale = 1) const;
    double RowHeight(const ReportTable& table, int row) const;

  private:
    static std::array<std::string, 3> split(std::string_view parts);
    void placeTable(std::size_t block);
    void placeParagraph(std::size_t block);
    // Starts a page below the current one, headed by the repeated rows if any.
    void nextPage();
    // True when the page ends with the whole heading of `block`.
    bool headingBefore(std::size_t block) const;
    // Takes the heading that ends the page off it when `block` follows it, for the next page.
    std::optional<ReportSlice> takeHeadingBefore(std::size_t block);
    // Room is needed below: true when the page holds more than its repeated heading.
    bool pageHasBody() const { return !pages_.back().slices.empty() && !freshPage_; }

    struct Repeat {
        std::size_t block;
        int rows;
        double height;
        std::string heading;
    };

    const ReportMeasure& measure_;
    ReportPageSetup setup_;
    std::array<std::string, 3> header_;
    std::array<std::string, 3> footer_;
    std::vector<ReportBlock> blocks_;
    std::vector<ReportPage> pages_;
    std::optional<ReportTable> table_;
    std::optional<Repeat> repeat_;
    double y_ = 0;
    bool freshPage_ = false;
    bool open_ = false;
};

}  // namespace orvdesk
