#pragma once

#include <string>
#include <string_view>

#include "report/ReportDocument.h"

namespace orvdesk::testing {

// Text measured by its length alone, so that a test knows where the report breaks its lines.
class LengthMeasure : public ReportMeasure {
  public:
    double TextWidth(std::string_view text, bool) const override {
        return static_cast<double>(text.size()) * 100;
    }
    double LineHeight() const override { return 240; }
};

// A table row as one text, its cells joined by "|".
inline std::string RowText(const ReportTable& table, int row) {
    std::string text;
    for (int c = 1; c <= table.Columns(); ++c)
        text += (c > 1 ? "|" : "") + table.Cell(row, c).text;
    return text;
}

}  // namespace orvdesk::testing
