#include "ProjectView.h"

#include <QHeaderView>
#include <QPixmap>

#include <brannoc/Brannoc.h>

namespace welmar {
namespace {

QString branchText(const brannoc::Branch& branch) {
    return QString::fromStdString(branch.Name().empty() ? branch.Key() : branch.Name());
}

}  // namespace

ProjectView::ProjectView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("orvView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { clicked(node); });
}

void ProjectView::SetProject(std::shared_ptr<brannoc::Project> project) {
    project_ = std::move(project);
    item_.reset();
    Refresh();
}

void ProjectView::SetItem(std::shared_ptr<brannoc::BranchItem> item) {
    item_ = std::move(item);
    for (const auto& [node, shown] : items_) {
        if (shown == item_) {
            setCurrentItem(node);
            scrollToItem(node);
            return;
        }
    }
}

void ProjectView::Refresh() {
    clear();
    items_.clear();
    if (!project_)
        return;
    std::map<const brannoc::BranchItem*, QTreeWidgetItem*> nodeOfItem;
    const auto branches = project_->Branches();
    // Branches first in the project's order; a branch fed by an item goes under that item once
    // the item's node exists.
    std::vector<std::shared_ptr<brannoc::Branch>> left;
    for (std::int32_t i = 1; i <= branches->Count(); ++i)
        left.push_back(branches->Item(i));
    while (!left.empty()) {
        std::vector<std::shared_ptr<brannoc::Branch>> later;
        for (const auto& branch : left) {
            const auto parentItem = branch->ParentItem();
            QTreeWidgetItem* parent = nullptr;
            if (parentItem) {
                const auto found = nodeOfItem.find(parentItem.get());
                if (found == nodeOfItem.end()) {
                    later.push_back(branch);
                    continue;
                }
                parent = found->second;
            }
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
            node->setText(0, branchText(*branch));
            for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
                const auto item = branch->Item(i);
                auto* itemNode = new QTreeWidgetItem(node);
                const std::string name = item->Name().empty() ? item->KeyinCode() : item->Name();
                itemNode->setText(0, QString::fromStdString(name));
                if (const auto& device = item->Device(); device && device->CadItem()) {
                    const auto symbol = device->CadItem();
                    const int id = static_cast<int>(symbol->Symbol());
                    auto icon = icons_.find(id);
                    if (icon == icons_.end()) {
                        QPixmap picture;
                        try {
                            const auto png = symbol->Icon();
                            picture.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
                        } catch (...) {
                            // A symbol without a picture shows none.
                        }
                        icon = icons_.emplace(id, QIcon(picture)).first;
                    }
                    itemNode->setIcon(0, icon->second);
                }
                items_[itemNode] = item;
                nodeOfItem[item.get()] = itemNode;
            }
        }
        if (later.size() == left.size())
            break;  // fed by items that are not in the project: not shown
        left = std::move(later);
    }
    expandToDepth(0);
}

void ProjectView::clicked(QTreeWidgetItem* node) {
    const auto found = items_.find(node);
    if (found == items_.end())
        return;
    item_ = found->second;
    if (ItemClick)
        ItemClick(item_);
}

}  // namespace welmar
