#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QGraphicsView>
#include <QPixmap>

#include <brannoc/Brannoc.h>

#include "presenters/DiagramLayout.h"

class QGraphicsScene;
class QPrinter;

namespace orvdesk {

class DiagramRowItem;
class DiagramLinesItem;

// The drawn network: every branch a row of its items' CAD symbols under its name, sub-branches
// below the item that feeds them, joined by lines. The designer may drag a branch's row
// elsewhere; the diagram follows the project's changes by itself and keeps the dragged places.
class DiagramView : public QGraphicsView {
  public:
    using Pictures = std::function<QPixmap(const QString& key)>;

    // Scene measures in pixels at 100 %.
    static constexpr int kCell = 40;
    static constexpr int kRow = 56;
    static constexpr int kSymbol = 24;
    static constexpr int kGrid = 20;

    explicit DiagramView(QWidget* parent = nullptr);
    ~DiagramView() override;

    const std::shared_ptr<brannoc::Project>& Project() const { return project_; }
    void SetProject(const std::shared_ptr<brannoc::Project>& project);
    void SetPictures(Pictures pictures);

    // Percent; 0 fits the whole diagram into the window.
    std::int32_t Zoom() const { return zoom_; }
    void SetZoom(std::int32_t percent);
    bool Grid() const { return grid_; }
    void SetGrid(bool on);
    // Dragged rows land on the grid.
    bool Snap() const { return snap_; }
    void SetSnap(bool on) { snap_ = on; }
    // The outlines of the printed pages over the diagram.
    bool Preview() const { return preview_; }
    void SetPreview(bool on);
    const QPixmap& BackgroundPicture() const { return background_; }
    void SetBackgroundPicture(const QPixmap& picture);
    // Lays the project out afresh; dragged places are dropped.
    void CopyToDiagram();
    // Prints on the printer the designer chooses, page by page as the preview outlines them.
    void PrintDiagram();
    void PrintTo(QPrinter& printer);
    // Told that its window became active.
    void Activate();
    // A right click: the first value is not used, X and Y in pixels of the control.
    std::function<void(int, float x, float y)> onRightClick;

    // The page as the preview outlines it, in scene pixels.
    static QSizeF PageSize();
    // The rows as drawn, for tests and the benchmark; brings a pending layout up to date.
    const std::vector<DiagramRowItem*>& Rows();
    QPointF RowPlace(const brannoc::Branch& branch);
    // Where each row is drawn, names included, in scene pixels.
    std::vector<QRectF> RowRects();
    // Moves a row as a drag by the designer does.
    void DragRow(const brannoc::Branch& branch, const QPointF& to);
    QGraphicsScene& Scene() { return *scene_; }
    // Lays out now what the project's changes asked for.
    void LayOut();

  protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    friend class DiagramRowItem;
    class Follower;

    void schedule();
    void applyZoom();
    QPointF snapped(const QPointF& place) const;
    void rowMoved(const DiagramRowItem& row);
    QRectF pagesRect() const;

    std::shared_ptr<brannoc::Project> project_;
    std::unique_ptr<Follower> follower_;
    QGraphicsScene* scene_;
    Pictures pictures_;
    std::vector<DiagramRowItem*> rows_;
    DiagramLinesItem* lines_ = nullptr;
    std::unordered_map<const brannoc::Branch*, QPointF> dragged_;
    QPixmap background_;
    std::int32_t zoom_ = 100;
    bool grid_ = false;
    bool snap_ = false;
    bool preview_ = false;
    bool pending_ = false;
    bool placing_ = false;
};

}  // namespace orvdesk
