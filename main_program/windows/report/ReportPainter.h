#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>
#include <QPixmap>

#include "report/ReportDocument.h"

class QPainter;
class QPrinter;

namespace orvdesk {

// The paper and margins of a printer, in twips, turned as the paper is turned.
ReportPageSetup ReportPageSetupOf(const QPrinter& printer);

// Measures report texts in a font, in twips, as the pages are later drawn.
class QtReportMeasure : public ReportMeasure {
  public:
    explicit QtReportMeasure(const QFont& font);
    double TextWidth(std::string_view text, bool bold) const override;
    double LineHeight() const override;
    const QFont& Font() const { return font_; }

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Widths = std::unordered_map<std::string, double, TextHash, std::equal_to<>>;

    QFont font_;
    QFont bold_;
    QFontMetricsF metrics_;
    QFontMetricsF boldMetrics_;
    // A report repeats the same texts (levels, headings, device names) on thousands of rows,
    // and shaping a text is nearly all that measuring costs: each is shaped once per weight.
    mutable Widths widths_[2];
};

// Draws the pages of a composed report.
class ReportPainter {
  public:
    using Pictures = std::function<QPixmap(const std::string& name)>;

    ReportPainter(const ReportDocument& document, QFont font, Pictures pictures = {});

    // Page `page` (0-based) on a painter whose unit is the twip, origin at the page's corner.
    void PaintPage(QPainter& painter, int page) const;
    // Every page on the printer, as many times as copies were asked for and the printer does not
    // make itself. Empty when the pages went out, else why not, for a message box: the file or
    // printer and the system's reason.
    QString Print(QPrinter& printer) const;

  private:
    void paintTable(QPainter& painter, const ReportTable& table, const ReportSlice& slice,
                    double top) const;
    void paintParagraph(QPainter& painter, const ReportParagraph& paragraph,
                        const ReportSlice& slice, double top) const;
    QFont fontFor(bool bold) const;

    const ReportDocument& document_;
    QFont font_;
    Pictures pictures_;
};

}  // namespace orvdesk
