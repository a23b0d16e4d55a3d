/*
 * Collects lines on the last page, the first page being made by the constructor, and flattens a
 * line's spans into padded text.
 */
#include "ReportDocument.h"

namespace fennick {

ReportDocument::ReportDocument() : pages_(1) {}

ReportLine& ReportDocument::AddLine() {
    // The reference holds only until the next AddLine on this page, which may move its lines.
    return pages_.back().emplace_back();
}

void ReportDocument::NewPage() {
    pages_.emplace_back();
}

std::string ReportDocument::PlainText(const ReportLine& line) {
    std::string text;
    for (const ReportSpan& span : line.spans) {
        const std::size_t start = static_cast<std::size_t>(span.column > 0 ? span.column - 1 : 0);
        if (text.size() < start) {
            text.append(start - text.size(), ' ');
        } else if (!text.empty() && text.size() > start) {
            text += ' ';  // a span that overruns the next column stays readable
        }
        text += span.text;
    }
    return text;
}

}  // namespace fennick
