/*
 * Draws the tree's folder, check box and option button pictures in code and keeps a QTreeWidget in
 * step with the TreeOpt it owns. Node state lives in the TreeOpt; the widget items carry the text,
 * the picture and the node id. Nodes are added to the TreeOpt first, and Sync then makes their
 * items, so the tree on screen stays behind until Sync is called. Clicks, keys and expansion go
 * from the widget to the TreeOpt, and changed pictures come back through its ImageChanged
 * callback.
 */
#include "windows/report/OptionsTreeView.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvdesk {

namespace {

constexpr int kSize = 16;

// The transparent fill is needed because a new QPixmap holds undefined pixels, and the shapes
// drawn later leave parts of the square uncovered.
QPixmap blank() {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The half-pixel coordinates put the one-pixel outline on pixel centres, so it stays sharp with
// antialiasing on. The open flap is drawn last because it covers the lower part of the body.
QPixmap folder(bool open) {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 214, 90));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    if (open) {
        QPainterPath flap;
        flap.moveTo(1.5, 13.5);
        flap.lineTo(4.5, 7.5);
        flap.lineTo(15.5, 7.5);
        flap.lineTo(13.5, 13.5);
        flap.closeSubpath();
        p.setBrush(QColor(255, 236, 160));
        p.drawPath(flap);
    }
    return pixmap;
}

// A check box: yes ticked, partly ticked on grey; the 3D set sunken, the 95 set flat.
QPixmap check(int state, bool threeD) {
    // State 0 is empty, 1 ticked and 2 partly ticked; these are the numbers Picture passes in.
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    const QRect box(2, 2, 12, 12);
    p.fillRect(box, state == 2 ? QColor(212, 208, 200) : Qt::white);
    if (threeD) {
        p.setPen(QColor(128, 128, 128));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        p.setPen(QColor(64, 64, 64));
        p.drawRect(box.adjusted(1, 1, -1, -1));
    } else {
        p.setPen(QColor(28, 81, 128));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height. Shrinking the 12 by 12 box to 11 by 11 makes the frame end on pixel 13, the last
        // one filled.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (state != 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(state == 2 ? QColor(128, 128, 128) : Qt::black, 2));
        QPainterPath tick;
        tick.moveTo(4.5, 8);
        tick.lineTo(7, 10.5);
        tick.lineTo(11.5, 5);
        p.drawPath(tick);
    }
    return pixmap;
}

// Ring and dot share the centre (8, 8): 2.5 + 11 / 2 for the ring and 5.5 + 5 / 2 for the dot.
// Change both rectangles together or the dot sits off centre.
QPixmap option(bool selected, bool threeD) {
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(threeD ? QColor(64, 64, 64) : QColor(28, 81, 128));
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (selected) {
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    }
    return pixmap;
}

}  // namespace

// The key's beginning picks the shape and the rest its state, so "CHECK_YES3D" gives a ticked
// sunken box. A key with another beginning yields an empty icon, which is cached like the others.
// The cache is shared by all trees and holds pixmaps, so call this from the GUI thread once the
// application object exists.
QIcon OptionsTreeView::Picture(const std::string& key) {
    static QHash<QString, QIcon> drawn;
    const QString name = QString::fromStdString(key);
    if (const auto found = drawn.constFind(name); found != drawn.constEnd())
        return *found;
    const bool threeD = name.endsWith("3D");
    QPixmap pixmap;
    if (name.startsWith("FOLDER"))
        pixmap = folder(name.endsWith("OPEN"));
    else if (name.startsWith("CHECK_"))
        pixmap = check(name.contains("YES") ? 1 : name.contains("PART") ? 2 : 0, threeD);
    else if (name.startsWith("OPTION"))
        pixmap = option(name.contains("YES"), threeD);
    const QIcon icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    drawn.insert(name, icon);
    return icon;
}

OptionsTreeView::OptionsTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(kSize, kSize));
    // A picture can change before Sync has made the node's item. ItemOf then returns null and
    // nothing is done here, as Sync reads the picture itself.
    options_.ImageChanged = [this](TreeOpt::NodeId node) {
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setIcon(0, Picture(options_.At(node).image));
    };
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        options_.NodeClick(NodeOf(item));
    });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { options_.Expand(NodeOf(item), true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { options_.Expand(NodeOf(item), false); });
}

void OptionsTreeView::Sync() {
    // Ids run from 1 without gaps, so the number of items tells where to go on: with 5 items and 8
    // nodes, nodes 6 to 8 are added. A parent needs a lower id than its children, because ItemOf
    // finds only items already made. The widget owns the items, so removing one from it would
    // leave a dangling pointer in items_.
    for (TreeOpt::NodeId node = static_cast<TreeOpt::NodeId>(items_.size()) + 1;
         node <= options_.Count(); ++node) {
        const TreeOpt::Node& n = options_.At(node);
        auto* item = n.parent ? new QTreeWidgetItem(ItemOf(n.parent))
                              : new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(n.text));
        item->setIcon(0, Picture(n.image));
        item->setData(0, Qt::UserRole, node);
        items_.push_back(item);
    }
    // Pictures of nodes added earlier may have changed with the new ones (their ancestors).
    for (TreeOpt::NodeId node = 1; node <= options_.Count(); ++node)
        items_[static_cast<std::size_t>(node - 1)]->setIcon(0, Picture(options_.At(node).image));
}

// Node 0, which stands for no node, and nodes not yet synced give null.
QTreeWidgetItem* OptionsTreeView::ItemOf(TreeOpt::NodeId node) const {
    return node >= 1 && node <= static_cast<TreeOpt::NodeId>(items_.size())
               ? items_[static_cast<std::size_t>(node - 1)]
               : nullptr;
}

TreeOpt::NodeId OptionsTreeView::NodeOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// The TreeOpt hears of the press before the base class handles it, thus ahead of any signal the
// base class sends for this press.
void OptionsTreeView::mousePressEvent(QMouseEvent* event) {
    options_.MousePressed();
    QTreeWidget::mousePressEvent(event);
}

void OptionsTreeView::keyPressEvent(QKeyEvent* event) {
    // Qt's codes for Return and Enter are large numbers of its own, so both are turned into 13.
    // Space is 32 in Qt as well, and other keys keep their Qt code. With no current item the node
    // passed is 0.
    const int key = event->key() == Qt::Key_Space                              ? 32
                    : event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? 13
                                                                                      : event->key();
    if (options_.KeyPressed(key, NodeOf(currentItem())))
        return;  // Space and Enter click the selected node and go no further
    QTreeWidget::keyPressEvent(event);
}

}  // namespace orvdesk
