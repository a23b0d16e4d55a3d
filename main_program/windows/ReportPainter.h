#pragma once

#include <functional>
#include <string>

#include <QFont>
#include <QPixmap>

#include "report/ReportDocument.h"

class QPainter;
class QPrinter;

namespace orvdesk {

// Measures report texts in a font, in twips, as the pages are later drawn.
class QtReportMeasure : public ReportMeasure {
  public:
    explicit QtReportMeasure(const QFont& font);
    double TextWidth(std::string_view text, bool bold) const override;
    double LineHeight() const override;
    const QFont& Font() const { return font_; }

  private:
    QFont font_;
    QFont bold_;
};

// Draws the pages of a composed report.
class ReportPainter {
  public:
    using Pictures = std::function<QPixmap(const std::string& name)>;

    ReportPainter(const ReportDocument& document, QFont font, Pictures pictures = {});

    // Page `page` (0-based) on a painter whose unit is the twip, origin at the page's corner.
    void PaintPage(QPainter& painter, int page) const;
    // Every page on the printer, `copies` times; false when the printer could not start.
    bool Print(QPrinter& printer) const;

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
