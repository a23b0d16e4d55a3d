#pragma once

#include <functional>
#include <memory>

#include <QAbstractScrollArea>

#include "windows/report/ReportPainter.h"

namespace orvdesk {

// The pages of a composed report, zoomable, one below the other (side by side in pairs for
// "Two Pages"). Only the pages in view are drawn, so a report of thousands of pages shows as
// fast as one of two.
class ReportPreview : public QAbstractScrollArea {
  public:
    // As the zoom list names them; Percent uses Zoom().
    enum ZoomMode { Percent = 0, TwoPages = 2, WholePage = 3, PageWidth = 4, StretchToFit = 5 };
    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 400;

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows `document` (kept by the caller) drawn in `font`; none shows nothing.
    void SetDocument(const ReportDocument* document, const QFont& font,
                     ReportPainter::Pictures pictures = {});
    int PageCount() const;

    ZoomMode Mode() const { return mode_; }
    void SetMode(ZoomMode mode);
    // The percentage the pages are drawn at, whatever the mode.
    double Zoom() const;
    void SetZoom(double percent);

    // The first page in view (1-based) and how many pages are shown side by side.
    int PreviewPage() const;
    void SetPreviewPage(int page);
    int PagesShown() const { return mode_ == TwoPages ? 2 : 1; }

    // A page clicked with the left button; Ctrl and the wheel zoom (mode Percent).
    std::function<void(int page)> onPageClicked;
    std::function<void(double percent)> onZoomByMouse;
    // The first page in view changed by scrolling.
    std::function<void(int page)> onPreviewPageChanged;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    QSizeF pageSize() const;  // pixels at the current zoom
    QRectF pageRect(int page) const;
    int pageAt(const QPoint& viewportPoint) const;
    void relayout();

    const ReportDocument* document_ = nullptr;
    std::unique_ptr<ReportPainter> painter_;
    ZoomMode mode_ = PageWidth;
    double zoom_ = 100;
    int lastReported_ = 0;
};

}  // namespace orvdesk
