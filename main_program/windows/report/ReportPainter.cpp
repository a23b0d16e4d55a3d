/*
 * Measures and paints report pages in twips, 1440 to the inch, so that one layout serves whatever
 * resolution the painter has. QtReportMeasure supplies text widths and line heights for the
 * layout; PaintPage then draws the header, the footer and the page's slices of tables and
 * paragraphs at the positions the document gives. Print scales twips to printer dots and calls
 * PaintPage for each sheet. Text is wrapped again while painting, so font and measure must match
 * those the document was laid out with.
 */
#include "windows/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <kallow/PrintTarget.h>

#include "windows/shared/BgrColour.h"
#include "windows/shared/ModelText.h"

namespace orvdesk {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kCellPaddingTwips = 30;  // each side; the document wraps with twice this

// A paint device of 1440 dots per inch: font metrics on it are in twips.
const QImage& twipDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // QImage takes whole dots per metre: 1440 / 0.0254 is 56692.9, set as 56693, which still
        // reads back as 1440 dots per inch.
        image.setDotsPerMeterX(qRound(kTwipsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kTwipsPerInch / 0.0254));
        return image;
    }();
    return device;
}

// The font sized in twips, for a painter whose unit is the twip on whatever device; `scale`
// sizes it for a table narrowed to the page.
QFont inTwips(QFont font, double scale = 1) {
    // A font set in pixels reports a point size of -1, so its pixels are converted at 96 to the
    // inch: 16 pixels give 12 points. A point is 20 twips, so 10 points become 200, or 160 at
    // scale 0.8. The floor of 1 is there because Qt refuses a pixel size of zero or less.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    font.setPixelSize(qMax(1, qRound(points * 20 * scale)));
    return font;
}

}  // namespace

namespace {

QFont bolder(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

QtReportMeasure::QtReportMeasure(const QFont& font)
    : font_(font),
      bold_(bolder(font)),
      metrics_(font_, &twipDevice()),
      boldMetrics_(bold_, &twipDevice()) {}

// Widths are cached by text, separately for regular and bold, as wrapping asks for the same words
// again and again. The font is fixed at construction, so an entry does not go stale. Although
// const, the method writes to the cache, so one object must not be used from two threads at once.
double QtReportMeasure::TextWidth(std::string_view text, bool bold) const {
    Widths& widths = widths_[bold ? 1 : 0];
    if (const auto known = widths.find(text); known != widths.end())
        return known->second;
    const double width =
        (bold ? boldMetrics_ : metrics_)
            .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    widths.emplace(text, width);
    return width;
}

double QtReportMeasure::LineHeight() const {
    return metrics_.lineSpacing();
}

// The full sheet is taken, not the printable area, because the margins travel separately. Letter
// paper of 612 by 792 points becomes 12240 by 15840 twips.
ReportPageSetup ReportPageSetupOf(const QPrinter& printer) {
    constexpr double kTwipsPerPoint = 20;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    ReportPageSetup setup;
    setup.pageWidth = paper.width() * kTwipsPerPoint;
    setup.pageHeight = paper.height() * kTwipsPerPoint;
    setup.marginLeft = margins.left() * kTwipsPerPoint;
    setup.marginRight = margins.right() * kTwipsPerPoint;
    setup.marginTop = margins.top() * kTwipsPerPoint;
    setup.marginBottom = margins.bottom() * kTwipsPerPoint;
    return setup;
}

ReportPainter::ReportPainter(const ReportDocument& document, QFont font, Pictures pictures)
    : document_(document), font_(std::move(font)), pictures_(std::move(pictures)) {}

QFont ReportPainter::fontFor(bool bold) const {
    QFont font = font_;
    font.setBold(bold);
    return font;
}

// Expects a painter whose unit is the twip and whose origin is the paper's corner. Pages count
// from 0 here but from 1 in the footer. A page out of range still gets its header and footer, with
// no body.
void ReportPainter::PaintPage(QPainter& painter, int page) const {
    const ReportPageSetup& setup = document_.Setup();
    painter.save();
    // Fonts are sized for a 1440-dot device whatever the painter's own resolution.
    const auto lineHeight = document_.Measure().LineHeight();

    QFont header = font_;
    header.setPointSizeF(document_.headerFontSize);
    header.setBold(document_.headerFontBold);
    painter.setFont(inTwips(header));
    painter.setPen(Qt::black);
    // The header band ends one line above the body: with a top margin of 1440 and lines of 230 it
    // runs from 980 to 1210. The footer starts one line below the body and uses the same font.
    const QRectF headerBand(setup.marginLeft, setup.marginTop - 2 * lineHeight,
                            document_.BodyWidth(), lineHeight);
    const auto& parts = document_.Header();
    painter.drawText(headerBand, Qt::AlignLeft | Qt::AlignVCenter, q(parts[0]));
    painter.drawText(headerBand, Qt::AlignHCenter | Qt::AlignVCenter, q(parts[1]));
    painter.drawText(headerBand, Qt::AlignRight | Qt::AlignVCenter, q(parts[2]));
    const QRectF footerBand(setup.marginLeft, setup.pageHeight - setup.marginBottom + lineHeight,
                            document_.BodyWidth(), lineHeight);
    painter.drawText(footerBand, Qt::AlignLeft | Qt::AlignVCenter,
                     q(document_.FooterPart(0, page + 1)));
    painter.drawText(footerBand, Qt::AlignHCenter | Qt::AlignVCenter,
                     q(document_.FooterPart(1, page + 1)));
    painter.drawText(footerBand, Qt::AlignRight | Qt::AlignVCenter,
                     q(document_.FooterPart(2, page + 1)));

    if (page >= 0 && page < static_cast<int>(document_.Pages().size())) {
        const ReportPage& onPage = document_.Pages()[static_cast<std::size_t>(page)];
        // The heading takes the first line of the body. Nothing here moves the slices down, so
        // their tops must already leave room for it.
        if (!onPage.heading.empty()) {
            painter.setFont(inTwips(fontFor(true)));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(setup.marginLeft + kCellPaddingTwips, setup.marginTop,
                                    document_.BodyWidth(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             q(onPage.heading));
        }
        for (const ReportSlice& slice : onPage.slices) {
            const double top = setup.marginTop + slice.top;
            const ReportBlock& block = document_.Blocks()[slice.block];
            if (const auto* table = std::get_if<ReportTable>(&block))
                paintTable(painter, *table, slice, top);
            else if (const auto* paragraph = std::get_if<ReportParagraph>(&block))
                paintParagraph(painter, *paragraph, slice, top);
        }
    }
    painter.restore();
}

// Paints only the rows of this slice, as a table may run over several pages: first 5 with count 3
// paints rows 5, 6 and 7.
void ReportPainter::paintTable(QPainter& painter, const ReportTable& table,
                               const ReportSlice& slice, double top) const {
    const double lineHeight = document_.Measure().LineHeight() * table.Scale();
    double y = top;
    for (int row = slice.first; row < slice.first + slice.count; ++row) {
        const double height = document_.RowHeight(table, row);
        double x = document_.Setup().marginLeft;
        for (int column = 1; column <= table.Columns();) {
            const ReportCell& cell = table.Cell(row, column);
            const double width = table.CellWidth(row, column);
            const QRectF box(x, y, width, height);
            // The fill comes first, since it would cover a picture or text drawn before it.
            if (cell.backColour)
                painter.fillRect(box, FromBgr(*cell.backColour));
            if (!cell.picture.empty() && pictures_) {
                const QPixmap picture = pictures_(cell.picture);
                if (!picture.isNull()) {
                    // Pictures are drawn into a square no taller than a line and no wider than the
                    // padded cell: a cell of 200 with lines of 230 gives a side of 140.
                    const double side = std::min(lineHeight, width - 2 * kCellPaddingTwips);
                    painter.drawPixmap(QRectF(x + kCellPaddingTwips, y, side, side), picture,
                                       QRectF(picture.rect()));
                }
            }
            if (!cell.text.empty()) {
                QFont font = inTwips(fontFor(cell.bold), table.Scale());
                font.setUnderline(cell.heading);
                painter.setFont(font);
                // Wrap takes the whole cell width, as it subtracts the padding itself. Weight and
                // scale must be those of the font set above, or the lines would break in other
                // places than they fit.
                const auto lines = document_.Wrap(cell.text, width, cell.bold, table.Scale());
                const Qt::Alignment align =
                    (cell.align == ReportAlign::Left ? Qt::AlignLeft : Qt::AlignRight) |
                    Qt::AlignVCenter;
                double lineTop = y;
                for (const std::string& line : lines) {
                    painter.drawText(QRectF(x + kCellPaddingTwips, lineTop,
                                            width - 2 * kCellPaddingTwips, lineHeight),
                                     align | Qt::TextSingleLine, q(line));
                    lineTop += lineHeight;
                }
            }
            x += width;
            // A cell in column 2 with span 3 leads on to column 5. A span of 0 counts as 1, or the
            // loop would not end.
            column += std::max(1, cell.span);
        }
        y += height;
    }
}

// The whole paragraph is wrapped again and only the slice's lines are drawn. Lines count from 1,
// so first 4 with count 2 reads indexes 3 and 4; at() throws if the wrap yields fewer lines than
// the slice expects.
void ReportPainter::paintParagraph(QPainter& painter, const ReportParagraph& paragraph,
                                   const ReportSlice& slice, double top) const {
    const double lineHeight = document_.Measure().LineHeight();
    painter.setFont(inTwips(fontFor(false)));
    const auto lines = document_.Wrap(paragraph.text, document_.BodyWidth());
    double y = top;
    for (int line = slice.first; line < slice.first + slice.count; ++line) {
        painter.drawText(QRectF(document_.Setup().marginLeft + kCellPaddingTwips, y,
                                document_.BodyWidth(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         q(lines.at(static_cast<std::size_t>(line - 1))));
        y += lineHeight;
    }
}

// Callers take an empty result as success and show anything else as the reason for the failure.
QString ReportPainter::Print(QPrinter& printer) const {
    // Puts the origin at the paper's corner. The page coordinates already contain the margins,
    // which would otherwise be added twice.
    printer.setFullPage(true);
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return pdf.Failure();
    // At 600 dots per inch the factor is 600 / 1440, so a margin of 1440 twips lands on dot 600.
    const double scale = printer.resolution() / kTwipsPerInch;
    const int pages = static_cast<int>(document_.Pages().size());
    const int copies = kallow::CopiesToPaint(printer);
    // Copies come out collated: 3 pages in 2 copies give pages 0, 1, 2, 0, 1, 2. A document
    // without pages skips the loop, and with it the division by zero in the remainder.
    for (int sheet = 0; sheet < pages * copies; ++sheet) {
        const int page = sheet % pages;
        // begin() has already opened the first sheet, so a new page is asked for only from the
        // second on.
        if (sheet > 0)
            printer.newPage();
        // Without the save and restore, the scale would multiply from sheet to sheet.
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
    // Ending the painter completes the output, so it has to come before the commit.
    painter.end();
    // Asked now, while the failure is known: asked later, a file that opens again reads as if
    // nothing had been wrong.
    return pdf.Commit();
}

}  // namespace orvdesk
