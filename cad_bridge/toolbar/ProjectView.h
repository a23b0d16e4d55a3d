#pragma once

#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controller/ProjectSource.h"

namespace welmar {

// The toolbar's view of a design project: its root branches, each branch's items drawn with
// their CAD symbols' icons, and the branches fed by an item under that item. Only root branches
// are read when a project is shown; a node's children are read when it is first expanded, so a
// lent project of any size opens at once. When the project says it changed, what is shown is
// read again, keeping the expanded nodes and the picked item. Clicking an item reports it.
class ProjectView : public QTreeWidget {
  public:
    explicit ProjectView(QWidget* parent = nullptr);
    ~ProjectView() override;

    std::shared_ptr<ProjectSource> Project() const { return project_; }
    void SetProject(std::shared_ptr<ProjectSource> project);
    // The picked item's id; empty for none.
    const std::string& ItemId() const { return itemId_; }
    // Picks the item of that id, opening the branches above it.
    void SetItem(const std::string& itemId);
    // Reads what is shown again.
    void Refresh();

    std::function<void(const ProjectNode&)> ItemClick;

  private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const ProjectNode& node);
    void loadChildren(QTreeWidgetItem* node);
    QTreeWidgetItem* findLoaded(const std::string& id) const;
    QIcon iconOf(std::int32_t symbol);
    void clicked(QTreeWidgetItem* node);

    std::shared_ptr<ProjectSource> project_;
    std::string itemId_;
    std::map<const QTreeWidgetItem*, ProjectNode> nodes_;
    std::map<std::int32_t, QIcon> icons_;  // by CAD symbol id
    bool refreshing_ = false;
};

}  // namespace welmar
