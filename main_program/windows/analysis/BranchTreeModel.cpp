/*
 * Presents the branch tree to Qt views without copying it: an index carries the address of a tree
 * node, and names, pictures and marks are read when a view asks. The model is also the tree's
 * listener and turns each notice of a change into the matching Qt signal. Changes made in a view
 * go to the tree through setData.
 */
#include "windows/analysis/BranchTreeModel.h"

#include "shell/ShownText.h"

namespace orvdesk {

using Node = BranchTree::Node;

BranchTreeModel::BranchTreeModel(BranchTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
    tree_.SetListener(this);
}

// The destructor still uses the tree, so the tree must outlive the model.
BranchTreeModel::~BranchTreeModel() {
    tree_.SetListener(nullptr);
}

// Qt uses the invalid index for the root, which is the tree's top node here. Callers that need a
// branch check validity first.
const Node* BranchTreeModel::nodeAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : &tree_.Top();
}

// The index copies node.row, so the tree must have its row numbers up to date when this is called.
QModelIndex BranchTreeModel::indexOf(const Node& node) const {
    if (!node.parent)
        return {};
    return createIndex(node.row, 0, const_cast<Node*>(&node));
}

QModelIndex BranchTreeModel::IndexOf(const brannoc::Branch* branch) const {
    const Node* node = tree_.NodeOf(branch);
    return node ? indexOf(*node) : QModelIndex();
}

// Reads the pointer straight from the index, so the index must come from this model and not from a
// proxy over it.
BranchTree::BranchPtr BranchTreeModel::BranchAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<const Node*>(index.internalPointer())->branch : nullptr;
}

void BranchTreeModel::SetPictures(Pictures pictures) {
    pictures_ = std::move(pictures);
    allChanged();
}

void BranchTreeModel::SetShowsPictures(bool show) {
    if (show == showsPictures_)
        return;
    showsPictures_ = show;
    allChanged();
}

void BranchTreeModel::SetCheckable(bool checkable) {
    if (checkable == checkable_)
        return;
    checkable_ = checkable;
    allChanged();
}

void BranchTreeModel::allChanged() {
    // The pictures and marks change the look of every row; the rows themselves stay.
    if (tree_.Size() == 0)
        return;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

QModelIndex BranchTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeAt(parent);
    // With three children, rows 0 to 2 are valid and row 3 gives an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex BranchTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    // A valid index never stands for the top node, so the parent pointer is set; for a first-level
    // branch it is the top, which gives an invalid index.
    return indexOf(*nodeAt(child)->parent);
}

int BranchTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(nodeAt(parent)->children.size());
}

int BranchTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant BranchTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto& branch = nodeAt(index)->branch;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(ShownText(branch->Name()));
        // The editor starts from the stored name, not from the text prepared for display.
        case Qt::EditRole:
            return QString::fromStdString(branch->Name());
        case Qt::DecorationRole:
            if (showsPictures_ && pictures_)
                return pictures_(QString::fromStdString(BranchTree::PictureKey(*branch)));
            return {};
        case Qt::CheckStateRole:
            if (checkable_)
                return tree_.Included(*branch) ? Qt::Checked : Qt::Unchecked;
            // An empty value makes the view draw no check box at all, which Unchecked would not.
            return {};
        default:
            return {};
    }
}

bool BranchTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    // Copied, unlike the reference in data, so it does not depend on the node while the tree
    // changes. No signal is sent from here; repainting relies on NodeChanged.
    const auto branch = nodeAt(index)->branch;
    if (role == Qt::EditRole) {
        BranchTree::Rename(branch, value.toString().toStdString());
        return true;
    }
    if (role == Qt::CheckStateRole && checkable_) {
        // Qt::Checked is 2, so a partial mark, 1, counts as not included.
        tree_.SetIncluded(branch, value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags BranchTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (checkable_)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// First and last row are the same because one branch goes in at a time. Qt needs this call before
// the tree changes and EndInsert after it.
void BranchTreeModel::BeginInsert(const Node& parent, int row) {
    beginInsertRows(indexOf(parent), row, row);
}
void BranchTreeModel::EndInsert() {
    endInsertRows();
}
void BranchTreeModel::BeginRemove(const Node& parent, int row) {
    beginRemoveRows(indexOf(parent), row, row);
}
void BranchTreeModel::EndRemove() {
    endRemoveRows();
}
void BranchTreeModel::BeginReorder(const Node& parent) {
    emit layoutAboutToBeChanged({QPersistentModelIndex(indexOf(parent))},
                                QAbstractItemModel::VerticalSortHint);
}
void BranchTreeModel::EndReorder() {
    // Every node keeps its address, so each remembered index only takes its node's new row.
    for (const QModelIndex& old : persistentIndexList()) {
        auto* node = static_cast<Node*>(old.internalPointer());
        changePersistentIndex(old, createIndex(node->row, old.column(), node));
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
void BranchTreeModel::NodeChanged(const Node& node) {
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);
}
// After a reset, views drop their old indexes, whose node pointers may no longer be valid.
void BranchTreeModel::BeginReset() {
    beginResetModel();
}
void BranchTreeModel::EndReset() {
    endResetModel();
}

}  // namespace orvdesk
