#include "windows/analysis/OverviewTree.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace orvdesk {

OverviewTree::OverviewTree(QWidget* parent)
    : QTreeView(parent), model_(new BranchTreeModel(tree_, this)) {
    setObjectName("orvOverview1");
    setModel(model_);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming starts from the menu only; a double click opens the branch's sheet.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    tree_.onIncludeChange = [this](const BranchPtr& branch) {
        if (onIncludeChange)
            onIncludeChange(branch);
    };
}

OverviewTree::~OverviewTree() {
    // The model goes before the tree it listens to.
    setModel(nullptr);
    delete model_;
}

void OverviewTree::SetProject(const std::shared_ptr<brannoc::Project>& project) {
    tree_.SetProject(project);
}

OverviewTree::BranchPtr OverviewTree::SelectedBranch() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : BranchTreeModel::BranchAt(selected.front());
}

void OverviewTree::SetSelectedBranch(const BranchPtr& branch) {
    const QModelIndex at = model_->IndexOf(branch.get());
    if (!at.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    // The branch is brought into sight, its ancestors opened.
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent())
        expand(up);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at);
}

void OverviewTree::Expand(std::int32_t mode) {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const QModelIndex at = selected.isEmpty() ? QModelIndex() : selected.front();
    switch (mode) {
        case 0:
        case 1:
            if (at.isValid())
                setExpanded(at, !isExpanded(at));
            break;
        case 2:
            if (at.isValid())
                expandRecursively(at);
            break;
        case 3:
            expandAll();
            break;
        case 6:
            collapseAll();
            break;
        default:
            break;
    }
}

void OverviewTree::StartNameChange() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    scrollTo(selected.front());
    edit(selected.front());
}

void OverviewTree::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (!onClick)
        return;
    const int button = event->button() == Qt::LeftButton     ? 1
                       : event->button() == Qt::RightButton  ? 2
                       : event->button() == Qt::MiddleButton ? 4
                                                             : 0;
    const int shift = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
    const QPoint at = event->position().toPoint();
    onClick(BranchTreeModel::BranchAt(indexAt(at)), button, shift, at.x(), at.y());
}

void OverviewTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && event->button() == Qt::LeftButton && onDblClick)
        onDblClick(BranchTreeModel::BranchAt(at));
}

}  // namespace orvdesk
