/*
 * Joins the branch tree to Qt's item views from both sides. Views call the public model functions,
 * which find their node through nodeAt, while the tree calls the listener functions to announce
 * what it is about to change or has changed. Listening is inherited privately, so other code
 * cannot send such notices through the model.
 */
#pragma once

#include <functional>

#include <QAbstractItemModel>
#include <QPixmap>

#include "presenters/BranchTree.h"

namespace orvdesk {

// The branch tree as a Qt model: one column, the branch names, with the picture of the device
// that feeds each branch and, while the print preview asks for it, its include mark.
class BranchTreeModel : public QAbstractItemModel, private BranchTree::Listener {
  public:
    using Pictures = std::function<QPixmap(const QString& key)>;

    explicit BranchTreeModel(BranchTree& tree, QObject* parent = nullptr);
    ~BranchTreeModel() override;

    // Gives an invalid index for a branch that the tree has no node for.
    QModelIndex IndexOf(const brannoc::Branch* branch) const;
    static BranchTree::BranchPtr BranchAt(const QModelIndex& index);

    // An empty function is allowed and leaves the rows without pictures.
    void SetPictures(Pictures pictures);
    bool ShowsPictures() const { return showsPictures_; }
    void SetShowsPictures(bool show);
    bool Checkable() const { return checkable_; }
    void SetCheckable(bool checkable);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const BranchTree::Node* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const BranchTree::Node& node) const;
    void allChanged();

    // Each Begin must be followed by its End, with the tree's own change in between.
    void BeginInsert(const BranchTree::Node& parent, int row) override;
    void EndInsert() override;
    void BeginRemove(const BranchTree::Node& parent, int row) override;
    void EndRemove() override;
    void BeginReorder(const BranchTree::Node& parent) override;
    void EndReorder() override;
    void NodeChanged(const BranchTree::Node& node) override;
    void BeginReset() override;
    void EndReset() override;

    // Not owned; the destructor still reaches it.
    BranchTree& tree_;
    Pictures pictures_;
    bool showsPictures_ = false;
    bool checkable_ = false;
};

}  // namespace orvdesk
