/*
 * Draws a project's branches as rows of symbols in a graphics scene and keeps the picture in step
 * with the project. Project events reach the Follower, which asks schedule() for a layout;
 * LayOut() then throws the scene's items away and builds new row items and one lines item from
 * LayOutDiagram(). A row the user moves reports back through itemChange() to rowMoved(), which
 * stores its place in dragged_, and the next LayOut() puts the row there again. Changes only mark
 * the layout as pending, so code that reads rows or prints must first bring it up to date. Preview
 * and printing cut the scene into the same pages.
 */
#include "windows/analysis/DiagramView.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include <automation/Error.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>

#include "shell/ShownText.h"

namespace orvdesk {

namespace {

constexpr int kMargin = 20;
constexpr int kNameHeight = 18;
// Top of the symbols within a row, below the name.
constexpr int kSymbolTop = kNameHeight + 4;

// Shared by the width measurement in the row's constructor and by paint(), so the name fits the
// width computed for it.
QFont nameFont() {
    QFont font("Arial");
    font.setPixelSize(12);
    return font;
}

}  // namespace

// One branch: its name above a row of its items' symbols on the line of the cascade.
class DiagramRowItem : public QGraphicsItem {
  public:
    DiagramRowItem(DiagramView& diagram, DiagramRow row, std::vector<QPixmap> symbols)
        : diagram_(diagram), row_(std::move(row)), symbols_(std::move(symbols)) {
        // ItemSendsGeometryChanges makes Qt call itemChange() on moves; without it dragging would
        // neither snap, nor be remembered, nor pull the lines along.
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        name_ = QString::fromStdString(ShownText(row_.branch->Name()));
        // A branch without items still gets one cell, so its row is at least 40 pixels wide; three
        // symbols give 120, or more if the name is longer.
        const int cells = std::max<int>(1, static_cast<int>(symbols_.size()));
        width_ = std::max(cells * DiagramView::kCell,
                          QFontMetrics(nameFont()).horizontalAdvance(name_) + 4);
    }

    const DiagramRow& Row() const { return row_; }
    // Where the line from the feeding item comes in, and where an item's line leaves.
    QPointF Entry() const { return pos() + QPointF(0, kSymbolTop + DiagramView::kSymbol / 2.0); }
    // The cell is a column of the whole diagram, so the row's own starting column is taken off.
    // With row_.x = 2, cell 4 gives (4 - 2 + 0.5) * 40 = 100, the middle of the third symbol, and
    // 22 + 24 = 46 down, its lower edge.
    QPointF Feed(int cell) const {
        return pos() +
               QPointF((cell - row_.x + 0.5) * DiagramView::kCell, kSymbolTop + DiagramView::kSymbol);
    }

    // The height of 48 leaves 8 pixels free before the next row and still covers the symbols,
    // which end at 46.
    QRectF boundingRect() const override { return QRectF(0, 0, width_, DiagramView::kRow - 8); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setFont(nameFont());
        painter->setPen(isSelected() ? QColor(0, 0, 160) : QColor(Qt::black));
        painter->drawText(QRectF(0, 0, width_, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          name_);
        const int count = static_cast<int>(symbols_.size());
        const qreal midY = kSymbolTop + DiagramView::kSymbol / 2.0;
        // Resets the pen, so the selection colour marks the name alone.
        painter->setPen(QPen(Qt::darkGray, 1));
        if (count > 0)
            painter->drawLine(QPointF(0, midY), QPointF(count * DiagramView::kCell, midY));
        const int inset = (DiagramView::kCell - DiagramView::kSymbol) / 2;
        for (int i = 0; i < count; ++i) {
            const QRectF box(i * DiagramView::kCell + inset, kSymbolTop, DiagramView::kSymbol,
                             DiagramView::kSymbol);
            const QPixmap& symbol = symbols_[static_cast<std::size_t>(i)];
            if (symbol.isNull()) {
                painter->fillRect(box, Qt::white);
                painter->drawRect(box);
            } else {
                // The cascade line is already drawn across the box; the white fill hides it behind
                // transparent parts of the picture.
                painter->fillRect(box, Qt::white);
                painter->drawPixmap(box.toRect(), symbol);
            }
        }
    }

  protected:
    // Qt asks with ItemPositionChange before a move, and the returned point replaces the proposed
    // one; ItemPositionHasChanged follows with the final place. Both are passed over while
    // placing_ is set, because then LayOut() is positioning the row and not the user.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override {
        if (change == ItemPositionChange && !diagram_.placing_ && diagram_.snap_)
            return diagram_.snapped(value.toPointF());
        if (change == ItemPositionHasChanged && !diagram_.placing_)
            diagram_.rowMoved(*this);
        return QGraphicsItem::itemChange(change, value);
    }

  private:
    DiagramView& diagram_;
    DiagramRow row_;
    std::vector<QPixmap> symbols_;
    QString name_;
    int width_ = 0;
};

// The lines from each feeding item down and across to the branch it feeds.
class DiagramLinesItem : public QGraphicsItem {
  public:
    // Keeps a reference to the view's own list, not a copy, so that list must outlive this item.
    // The rows must already be in place, since refresh() reads their positions.
    explicit DiagramLinesItem(const std::vector<DiagramRowItem*>& rows) : rows_(rows) {
        setZValue(-1);
        refresh();
    }
    void refresh() {
        // Must come before bounds_ changes, because the scene still has the item filed under the
        // old rectangle.
        prepareGeometryChange();
        QRectF all;
        // A line's corner takes its x from the parent's row and its y from the fed row, so the
        // union of the rows covers the corners too.
        for (const auto* row : rows_)
            all |= row->sceneBoundingRect();
        bounds_ = all.adjusted(-2, -2, 2, 2);
    }
    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setPen(QPen(Qt::black, 1));
        for (const auto* row : rows_) {
            // A negative parent marks a row that no item feeds. Otherwise it is an index into
            // rows_, which therefore has to keep the order of the layout.
            if (row->Row().parent < 0)
                continue;
            const auto* parent = rows_[static_cast<std::size_t>(row->Row().parent)];
            const QPointF from = parent->Feed(row->Row().feedX);
            const QPointF to = row->Entry();
            // With the parent at (20, 20) starting in column 0 and feeding from cell 1, the line
            // leaves at (80, 66). A child at (100, 76) is entered at (100, 110), so the corner is
            // (80, 110).
            const QPointF corner(from.x(), to.y());
            painter->drawLine(from, corner);
            painter->drawLine(corner, to);
        }
    }

  private:
    const std::vector<DiagramRowItem*>& rows_;
    QRectF bounds_;
};

// Turns project events into layout requests. Between ProjectPreLoad and the load, append or abort
// that ends it, requests are held back, and the closing event makes a single one for the finished
// state.
class DiagramView::Follower : public brannoc::ProjectEvents {
  public:
    explicit Follower(DiagramView& diagram) : diagram_(diagram) {}

    void BranchAdd(const BranchPtr&) override { changed(); }
    void BranchRemove(const BranchPtr& branch) override {
        // The places are keyed by address; a leftover entry could be taken for that of a later
        // branch created at the same address.
        diagram_.dragged_.erase(branch.get());
        changed();
    }
    void BranchParentChange(const BranchPtr&) override { changed(); }
    void BranchSwap(const BranchPtr&, const BranchPtr&) override { changed(); }
    void BranchNameChange(const BranchPtr&) override { changed(); }
    void ItemAdd(const BranchPtr&, std::int32_t) override { changed(); }
    void ItemAutoAdd(const BranchPtr&, std::int32_t) override { changed(); }
    void ItemAutoRemove(const BranchPtr&, std::int32_t) override { changed(); }
    void ItemChange(const BranchPtr&, std::int32_t) override { changed(); }
    void ItemMove(const BranchPtr&, std::int32_t, std::int32_t) override { changed(); }
    void ItemRemove(const BranchPtr&, std::int32_t) override { changed(); }
    void ItemSwap(const BranchPtr&, std::int32_t, std::int32_t) override { changed(); }
    void ItemThruLegChange(const BranchPtr&, std::int32_t) override { changed(); }
    void ProjectClear() override { fresh(); }
    void ProjectPreLoad(const std::string&) override { loading_ = true; }
    void ProjectLoad(const std::string&) override {
        loading_ = false;
        fresh();
    }
    // Appending keeps the branches already there, so unlike a load it leaves the dragged places
    // alone.
    void ProjectAppend(const std::string&) override {
        loading_ = false;
        changed();
    }
    void ProjectLoadAbort() override {
        loading_ = false;
        changed();
    }

  private:
    void changed() {
        if (!loading_)
            diagram_.schedule();
    }
    // Another design: no dragged place belongs to it.
    void fresh() {
        diagram_.dragged_.clear();
        changed();
    }

    DiagramView& diagram_;
    bool loading_ = false;
};

DiagramView::DiagramView(QWidget* parent)
    : QGraphicsView(parent),
      follower_(std::make_unique<Follower>(*this)),
      scene_(new QGraphicsScene(this)) {
    setObjectName("orvDiagram1");
    setScene(scene_);
    setRenderHint(QPainter::Antialiasing, false);
    setDragMode(QGraphicsView::RubberBandDrag);
    // A diagram smaller than the window stays in the top left corner instead of being centred.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // The background and the page outlines are drawn in view space, so no cached tiles.
    setCacheMode(QGraphicsView::CacheNone);
}

DiagramView::~DiagramView() {
    // The project is shared and may live longer than the view, so it must let go of the follower
    // before the follower is destroyed.
    if (project_)
        project_->Unadvise(follower_.get());
    // The rows go before the list the lines item reads.
    scene_->clear();
    rows_.clear();
}

// Setting the same project again does nothing and keeps the dragged places. Another project drops
// them, as they belong to the old one's branches, and is laid out at once; null leaves an empty
// scene.
void DiagramView::SetProject(const std::shared_ptr<brannoc::Project>& project) {
    if (project_ == project)
        return;
    if (project_)
        project_->Unadvise(follower_.get());
    project_ = project;
    dragged_.clear();
    if (project_)
        project_->Advise(follower_.get());
    LayOut();
}

void DiagramView::SetPictures(Pictures pictures) {
    pictures_ = std::move(pictures);
    schedule();
}

// pending_ stays set from the first request until LayOut() runs, and further requests in between
// return early.
void DiagramView::schedule() {
    if (pending_)
        return;
    pending_ = true;
    // A hidden diagram is laid out when it shows (or when its rows are asked for).
    if (!isVisible())
        return;
    // A burst of changes (a calculation, a paste) is laid out once.
    QTimer::singleShot(0, this, [this] {
        // Rows(), Activate() or PrintTo() may have done the layout before the timer fires.
        if (pending_)
            LayOut();
    });
}

const std::vector<DiagramRowItem*>& DiagramView::Rows() {
    if (pending_)
        LayOut();
    return rows_;
}

// Deletes and recreates all items, so pointers obtained from Rows() are good only until the next
// layout.
void DiagramView::LayOut() {
    pending_ = false;
    // scene_->clear() deletes the lines item, so the pointer is dropped first.
    lines_ = nullptr;
    rows_.clear();
    scene_->clear();
    if (!project_) {
        scene_->setSceneRect(QRectF(0, 0, 1, 1));
        return;
    }
    const std::vector<DiagramRow> layout = LayOutDiagram(*project_);
    // Lives for this one layout. Failed lookups are kept as well, so pictures_ is asked at most
    // once for each name; a null picture is drawn as an empty box.
    QHash<QString, QPixmap> symbols;
    const auto symbol = [&](const std::string& name) {
        const QString key = QString::fromStdString(name);
        auto it = symbols.find(key);
        if (it == symbols.end()) {
            QPixmap picture = pictures_ && !name.empty() ? pictures_(key) : QPixmap();
            // Scaled once per symbol, not once per item.
            if (!picture.isNull())
                picture =
                    picture.scaled(kSymbol, kSymbol, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            it = symbols.insert(key, picture);
        }
        return *it;
    };
    rows_.reserve(layout.size());
    // Without this flag each setPos() below would count as a drag, and every row would be pinned
    // to its present place in later layouts.
    placing_ = true;
    for (const DiagramRow& row : layout) {
        std::vector<QPixmap> pictures;
        pictures.reserve(row.symbols.size());
        for (const std::string& name : row.symbols)
            pictures.push_back(symbol(name));
        auto* item = new DiagramRowItem(*this, row, std::move(pictures));
        const auto kept = dragged_.find(row.branch.get());
        item->setPos(kept != dragged_.end()
                         ? kept->second
                         : QPointF(kMargin + row.x * kCell, kMargin + row.y * kRow));
        scene_->addItem(item);
        rows_.push_back(item);
    }
    placing_ = false;
    lines_ = new DiagramLinesItem(rows_);
    scene_->addItem(lines_);
    QRectF extent = scene_->itemsBoundingRect().adjusted(0, 0, kMargin, kMargin);
    extent |= QRectF(0, 0, 1, 1);
    // The scene always includes the origin, where the pages begin: rows starting at 20 still give
    // a left edge of 0, while a row dragged to the left of it extends the scene that way.
    extent.setTopLeft(QPointF(std::min(0.0, extent.left()), std::min(0.0, extent.top())));
    scene_->setSceneRect(extent);
    // At zoom 0 the scale depends on the scene rectangle just set.
    applyZoom();
}

// Gives (0, 0) for a branch that has no row.
QPointF DiagramView::RowPlace(const brannoc::Branch& branch) {
    for (auto* row : Rows())
        if (row->Row().branch.get() == &branch)
            return row->pos();
    return {};
}

std::vector<QRectF> DiagramView::RowRects() {
    std::vector<QRectF> rects;
    for (auto* row : Rows())
        rects.push_back(row->sceneBoundingRect());
    return rects;
}

// placing_ is off here, so setPos() takes the same path through itemChange() as the mouse. With
// snapping on, (47, 33) lands on (40, 40).
void DiagramView::DragRow(const brannoc::Branch& branch, const QPointF& to) {
    for (auto* row : Rows())
        if (row->Row().branch.get() == &branch)
            row->setPos(to);
}

QPointF DiagramView::snapped(const QPointF& place) const {
    // Halves round away from zero: 50 becomes 60 and -50 becomes -60.
    return QPointF(std::round(place.x() / kGrid) * kGrid, std::round(place.y() / kGrid) * kGrid);
}

void DiagramView::rowMoved(const DiagramRowItem& row) {
    dragged_[row.Row().branch.get()] = row.pos();
    if (lines_)
        lines_->refresh();
}

void DiagramView::CopyToDiagram() {
    dragged_.clear();
    LayOut();
}

void DiagramView::SetZoom(std::int32_t percent) {
    // Negative values count as 0, which fits the diagram to the window.
    zoom_ = std::max<std::int32_t>(0, percent);
    applyZoom();
}

void DiagramView::applyZoom() {
    if (zoom_ == 0) {
        fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
        return;
    }
    // Replaces the former scale rather than multiplying it, so repeated calls do not add up.
    setTransform(QTransform::fromScale(zoom_ / 100.0, zoom_ / 100.0));
}

void DiagramView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    if (pending_) {
        // Changes made while hidden set pending_ without starting a timer. It must be cleared
        // first, or schedule() would return early and the layout would never be queued.
        pending_ = false;
        schedule();
    }
}

void DiagramView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The fitted scale follows the window size; a fixed percentage does not.
    if (zoom_ == 0)
        applyZoom();
}

void DiagramView::Activate() {
    if (pending_)
        LayOut();
}

void DiagramView::SetGrid(bool on) {
    grid_ = on;
    viewport()->update();
}

void DiagramView::SetPreview(bool on) {
    preview_ = on;
    viewport()->update();
}

void DiagramView::SetBackgroundPicture(const QPixmap& picture) {
    background_ = picture;
    viewport()->update();
}

void DiagramView::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, Qt::white);
    if (!background_.isNull())
        painter->drawPixmap(QPointF(0, 0), background_);
    if (!grid_)
        return;
    // Width 0 is a cosmetic pen, one pixel wide at any zoom.
    painter->setPen(QPen(QColor(220, 220, 220), 0));
    // Starts on the grid line at or before the exposed area, so partial repaints meet the lines
    // already drawn: 47 starts at 40, and -5 at -20.
    const qreal left = std::floor(rect.left() / kGrid) * kGrid;
    const qreal top = std::floor(rect.top() / kGrid) * kGrid;
    for (qreal x = left; x <= rect.right(); x += kGrid)
        painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    for (qreal y = top; y <= rect.bottom(); y += kGrid)
        painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

QSizeF DiagramView::PageSize() {
    // Letter with half-inch margins, at the 96 pixels an inch of the scene.
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    // Letter is 8.5 by 11 inches, which leaves 7.5 by 10 inside the margins, or 720 by 960 scene
    // pixels.
    const QRectF paint = layout.paintRect(QPageLayout::Inch);
    return QSizeF(paint.width() * 96, paint.height() * 96);
}

QRectF DiagramView::pagesRect() const {
    const QRectF used = scene_->sceneRect();
    const QSizeF page = PageSize();
    // At least one page, then whole pages: a scene reaching to 1000 by 500 takes two across and
    // one down, 1440 by 960.
    const int across = std::max(1, static_cast<int>(std::ceil(used.right() / page.width())));
    const int down = std::max(1, static_cast<int>(std::ceil(used.bottom() / page.height())));
    return QRectF(0, 0, across * page.width(), down * page.height());
}

void DiagramView::drawForeground(QPainter* painter, const QRectF&) {
    if (!preview_)
        return;
    const QSizeF page = PageSize();
    const QRectF pages = pagesRect();
    painter->setPen(QPen(QColor(0, 0, 200), 0, Qt::DashLine));
    // Stopping one pixel short keeps a rounding difference from adding an extra page. PrintTo()
    // uses the same loop, so outlines and printed pages agree.
    for (qreal y = 0; y < pages.bottom() - 1; y += page.height())
        for (qreal x = 0; x < pages.right() - 1; x += page.width())
            painter->drawRect(QRectF(QPointF(x, y), page));
}

void DiagramView::PrintDiagram() {
    QPrinter printer;
    kallow::UseDefaultPaper(printer);
    printer.setDocName(QStringLiteral("Diagram"));
    // The designer chooses the printer or a PDF file; a cancelled choice prints nothing.
    if (!kallow::PromptService::Current().ChoosePrinter(this, printer))
        return;
    // PrintTo() reports failure by throwing; here that becomes a message to the user.
    try {
        PrintTo(printer);
    } catch (const automation::Error& error) {
        kallow::PromptService::Current().Message(
            this, QStringLiteral("Diagram"), QString::fromStdString(error.Description()),
            kallow::MessageButtons::Ok, kallow::MessageIcon::Warning);
    }
}

void DiagramView::PrintTo(QPrinter& printer) {
    // The page count comes from the scene rectangle, which is out of date while a layout is
    // pending.
    if (pending_)
        LayOut();
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(
            482, "Orvdesk.orvDiagram.PrintDiagram",
            ("The diagram was not printed. " + pdf.Failure()).toStdString());
    const QSizeF page = PageSize();
    const QRectF pages = pagesRect();
    // The printable area in printer pixels; at 600 dots an inch, Letter with half-inch margins
    // gives 4500 by 6000.
    const QRectF target = printer.pageLayout().paintRectPixels(printer.resolution());
    bool first = true;
    for (qreal y = 0; y < pages.bottom() - 1; y += page.height()) {
        for (qreal x = 0; x < pages.right() - 1; x += page.width()) {
            // begin() has already opened the first page.
            if (!first)
                printer.newPage();
            first = false;
            // Renders the scene and not the view, so the grid, background picture and page
            // outlines, which the view draws itself, stay off the paper. On paper of another shape
            // the page is scaled to fit without distortion.
            scene_->render(&painter, QRectF(QPointF(0, 0), target.size()),
                           QRectF(QPointF(x, y), page), Qt::KeepAspectRatio);
        }
    }
    // Ends the print job before Commit() is asked for its result; an empty text from it means
    // success.
    painter.end();
    if (const QString failed = pdf.Commit(); !failed.isEmpty())
        throw automation::Error(482, "Orvdesk.orvDiagram.PrintDiagram",
                                ("The diagram was not printed. " + failed).toStdString());
}

void DiagramView::contextMenuEvent(QContextMenuEvent* event) {
    // A set handler replaces Qt's own handling, which would pass the event on to the items.
    if (onRightClick) {
        onRightClick(0, static_cast<float>(event->pos().x()), static_cast<float>(event->pos().y()));
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

}  // namespace orvdesk
