#pragma once

#include <string>
#include <vector>

namespace fennick {

// A piece of text that starts at a character column (1 at the left margin) with its style.
struct ReportSpan {
    int column = 1;
    std::string text;
    bool bold = false;
    bool underline = false;
};

// One printed line; an empty line has no spans.
struct ReportLine {
    std::vector<ReportSpan> spans;
};

// A plain text document of pages of lines with column-placed spans, composed without a printer
// so that a printer or a PDF writer can render it later.
class ReportDocument {
  public:
    ReportDocument();

    int FontSize() const { return fontSize_; }
    void SetFontSize(int points) { fontSize_ = points; }

    // Adds a line to the current page and returns it for spans to be added.
    ReportLine& AddLine();
    void AddEmptyLine() { AddLine(); }
    void NewPage();

    const std::vector<std::vector<ReportLine>>& Pages() const { return pages_; }
    // A line as plain text, each span padded out to its column (for previews and tests).
    static std::string PlainText(const ReportLine& line);

  private:
    int fontSize_ = 12;
    std::vector<std::vector<ReportLine>> pages_;
};

}  // namespace fennick
