/*
 * Lays out the pages of a composed report in a scrolling viewport and draws those in view. Nothing
 * about the layout is stored: the page size is worked out anew from the mode, the zoom and the
 * viewport, and each page's place from that size and the scroll bars. Painting, hit testing and
 * scrolling therefore agree as long as they go through the same functions. Whatever changes the
 * document, mode, zoom or viewport size must call relayout afterwards, which sets the scroll
 * ranges and repaints. Page numbers are 0-based inside and 1-based towards callers.
 */
#include "windows/report/ReportPreview.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace orvdesk {

namespace {

constexpr double kTwipsPerPixel = 15;  // the preview's 100 % is the page at 96 dots per inch
constexpr double kGap = 12;            // pixels around and between pages

}  // namespace

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

ReportPreview::~ReportPreview() = default;

// The painter keeps a reference to the document, so the document must outlive it or be replaced
// here first. The scroll position is not reset, only held within the new range.
void ReportPreview::SetDocument(const ReportDocument* document, const QFont& font,
                                ReportPainter::Pictures pictures) {
    document_ = document;
    painter_ =
        document ? std::make_unique<ReportPainter>(*document, font, std::move(pictures)) : nullptr;
    relayout();
}

int ReportPreview::PageCount() const {
    return document_ ? static_cast<int>(document_->Pages().size()) : 0;
}

// zoom_ is left alone, so going back to Percent restores the percentage last set.
void ReportPreview::SetMode(ZoomMode mode) {
    mode_ = mode;
    relayout();
}

void ReportPreview::SetZoom(double percent) {
    zoom_ = std::clamp(percent, double(MinZoom), double(MaxZoom));
    mode_ = Percent;
    relayout();
}

QSizeF ReportPreview::pageSize() const {
    const double width = (document_ ? document_->PageWidth() : 12240) / kTwipsPerPixel;
    const double height = (document_ ? document_->PageHeight() : 15840) / kTwipsPerPixel;
    // A gap on either side is taken off; the floor of one pixel keeps a tiny viewport from giving
    // no room or negative room.
    const QSizeF room(std::max(1.0, viewport()->width() - 2 * kGap),
                      std::max(1.0, viewport()->height() - 2 * kGap));
    switch (mode_) {
        case PageWidth:
            return QSizeF(room.width(), room.width() * height / width);
        case WholePage: {
            const double scale = std::min(room.width() / width, room.height() / height);
            return QSizeF(width * scale, height * scale);
        }
        // The gap between the pair comes off before halving: a viewport 1000 wide leaves 976, so
        // each page may take (976 - 12) / 2 = 482.
        case TwoPages: {
            const double scale =
                std::min((room.width() - kGap) / 2 / width, room.height() / height);
            return QSizeF(width * scale, height * scale);
        }
        // The one mode that gives up the paper's proportions, which is why painting scales each
        // direction by itself.
        case StretchToFit:
            return room;
        case Percent:
            break;
    }
    return QSizeF(width * zoom_ / 100, height * zoom_ / 100);
}

// Judged by width alone, so for a stretched page it says nothing of the height.
double ReportPreview::Zoom() const {
    const double width = (document_ ? document_->PageWidth() : 12240) / kTwipsPerPixel;
    return pageSize().width() / width * 100;
}

QRectF ReportPreview::pageRect(int page) const {
    const QSizeF size = pageSize();
    const int perRow = PagesShown();
    const int row = page / perRow;
    const int column = page % perRow;
    const double rowWidth = perRow * size.width() + (perRow - 1) * kGap;
    const double left = std::max(kGap, (viewport()->width() - rowWidth) / 2);
    return QRectF(left + column * (size.width() + kGap) - horizontalScrollBar()->value(),
                  kGap + row * (size.height() + kGap) - verticalScrollBar()->value(), size.width(),
                  size.height());
}

void ReportPreview::relayout() {
    const QSizeF size = pageSize();
    // Rounds up, so five pages in pairs take three rows.
    const int rows = (PageCount() + PagesShown() - 1) / PagesShown();
    const double height = rows * (size.height() + kGap) + kGap;
    const double width = PagesShown() * (size.width() + kGap) + kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(qRound(size.height() / 20) + 1);
    // Every row of pages can be scrolled to the top, the last one too.
    const double lastRowTop = std::max(0, rows - 1) * (size.height() + kGap);
    verticalScrollBar()->setRange(
        0, qRound(std::max({0.0, height - viewport()->height(), lastRowTop})));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, qRound(width) - viewport()->width()));
    viewport()->update();
}

int ReportPreview::PreviewPage() const {
    if (PageCount() == 0)
        return 1;
    // Example: with rows of 100.4 pixels the second row is scrolled to at 100, and without the
    // slack 100 / 100.4 would still name the first.
    const double rowHeight = pageSize().height() + kGap;
    // Half a gap of slack: scroll positions are whole pixels, rows are not.
    const int row =
        static_cast<int>(std::floor((verticalScrollBar()->value() + kGap / 2) / rowHeight));
    return std::clamp(row * PagesShown() + 1, 1, PageCount());
}

// Scrolls to the top of the row holding the page; in pairs, page 4 brings pages 3 and 4 up.
void ReportPreview::SetPreviewPage(int page) {
    const int row = (std::clamp(page, 1, std::max(1, PageCount())) - 1) / PagesShown();
    verticalScrollBar()->setValue(qRound(row * (pageSize().height() + kGap)));
}

int ReportPreview::pageAt(const QPoint& point) const {
    for (int page = 0; page < PageCount(); ++page) {
        if (pageRect(page).contains(point))
            return page + 1;
    }
    return 0;
}

void ReportPreview::paintEvent(QPaintEvent*) {
    if (!painter_)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF size = pageSize();
    const double rowHeight = size.height() + kGap;
    // A row counts until its bottom gap has passed the top edge; above the first page the quotient
    // is negative and is held at 0.
    const int firstRow =
        std::max(0, static_cast<int>((verticalScrollBar()->value() - kGap) / rowHeight));
    for (int page = firstRow * PagesShown(); page < PageCount(); ++page) {
        const QRectF box = pageRect(page);
        // Pages come in row order, so once one starts below the viewport the rest do too.
        if (box.top() > viewport()->height())
            break;
        painter.fillRect(box.translated(3, 3), QColor(0, 0, 0, 80));
        painter.fillRect(box, Qt::white);
        painter.save();
        painter.translate(box.topLeft());
        // From here the unit is the twip, as PaintPage expects: at 100 % a page 12240 twips wide
        // is 816 pixels, a scale of 1/15.
        painter.scale(box.width() / document_->PageWidth(), box.height() / document_->PageHeight());
        painter.setClipRect(QRectF(0, 0, document_->PageWidth(), document_->PageHeight()));
        painter_->PaintPage(painter, page);
        painter.restore();
    }
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ReportPreview::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // The steps are reciprocal, so one in and one out return to the same zoom unless a limit cut
    // one short. Starting from Zoom() continues from the size on screen in a fitted mode too.
    const double step = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    SetZoom(Zoom() * step);
    if (onZoomByMouse)
        onZoomByMouse(Zoom());
}

void ReportPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onPageClicked) {
        // A click in the gaps gives 0, which is no page.
        if (const int page = pageAt(event->pos()))
            onPageClicked(page);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void ReportPreview::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = PreviewPage();
    if (page != lastReported_) {
        // Stored before the callback runs, so a callback that scrolls again is compared with the
        // new page.
        lastReported_ = page;
        if (onPreviewPageChanged)
            onPreviewPageChanged(page);
    }
}

}  // namespace orvdesk
