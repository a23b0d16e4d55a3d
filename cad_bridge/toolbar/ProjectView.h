#pragma once

#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>

namespace brannoc {
class BranchItem;
class Project;
}  // namespace brannoc

namespace welmar {

// The toolbar's view of a design project: its branches, each with its items drawn with their
// CAD symbols' icons, and the branches fed by an item under that item. Project and Item are held
// by reference; clicking an item reports it.
class ProjectView : public QTreeWidget {
  public:
    explicit ProjectView(QWidget* parent = nullptr);

    std::shared_ptr<brannoc::Project> Project() const { return project_; }
    // Seam: the next issue shows a lent project through a remote source here.
    void SetProject(std::shared_ptr<brannoc::Project> project);
    std::shared_ptr<brannoc::BranchItem> Item() const { return item_; }
    void SetItem(std::shared_ptr<brannoc::BranchItem> item);
    // Reads the project again.
    void Refresh();

    std::function<void(const std::shared_ptr<brannoc::BranchItem>&)> ItemClick;

  private:
    void clicked(QTreeWidgetItem* node);

    std::shared_ptr<brannoc::Project> project_;
    std::shared_ptr<brannoc::BranchItem> item_;
    std::map<QTreeWidgetItem*, std::shared_ptr<brannoc::BranchItem>> items_;
    std::map<int, QIcon> icons_;  // by CAD symbol id
};

}  // namespace welmar
