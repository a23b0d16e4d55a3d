#pragma once

#include <QTreeWidget>

#include "report/TreeOpt.h"

namespace orvdesk {

// The options tree on screen: a QTreeWidget that mirrors a TreeOpt, draws its folder, check and
// option pictures (both icon sets) and hands the user's clicks and keys to it.
class OptionsTreeView : public QTreeWidget {
  public:
    explicit OptionsTreeView(QWidget* parent = nullptr);

    TreeOpt& Options() { return options_; }
    // Adds the widget items of nodes added to the tree since the last call.
    void Sync();
    QTreeWidgetItem* ItemOf(TreeOpt::NodeId node) const;
    TreeOpt::NodeId NodeOf(const QTreeWidgetItem* item) const;

    // The picture of a picture key, drawn once.
    static QIcon Picture(const std::string& key);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TreeOpt options_;
    std::vector<QTreeWidgetItem*> items_;  // by node id - 1
};

}  // namespace orvdesk
