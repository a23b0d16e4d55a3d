#include "ProjectView.h"

#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <set>

#include <brannoc/Brannoc.h>

namespace welmar {

ProjectView::ProjectView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("orvView"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    // The project is lent to the bridge to read: nothing in the view can be edited or moved.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { clicked(node); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { loadChildren(node); });
}

ProjectView::~ProjectView() {
    if (project_)
        project_->Changed = nullptr;
}

void ProjectView::SetProject(std::shared_ptr<ProjectSource> project) {
    if (project_)
        project_->Changed = nullptr;
    project_ = std::move(project);
    itemId_.clear();
    clear();
    nodes_.clear();
    if (!project_)
        return;
    // A change usually comes as a burst of events: read once after the burst.
    project_->Changed = [this] {
        if (!refreshing_) {
            refreshing_ = true;
            QTimer::singleShot(0, this, [this] {
                refreshing_ = false;
                Refresh();
            });
        }
    };
    for (const ProjectNode& root : project_->Roots())
        addNode(nullptr, root);
}

QTreeWidgetItem* ProjectView::addNode(QTreeWidgetItem* parent, const ProjectNode& node) {
    auto* shown = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    shown->setText(0, QString::fromStdString(node.text));
    shown->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (node.symbol != 0)
        shown->setIcon(0, iconOf(node.symbol));
    // Children are read when the node is first expanded.
    shown->setChildIndicatorPolicy(node.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
    nodes_[shown] = node;
    return shown;
}

void ProjectView::loadChildren(QTreeWidgetItem* node) {
    const auto found = nodes_.find(node);
    if (found == nodes_.end() || !project_ || node->childCount() > 0 ||
        node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    std::vector<ProjectNode> children;
    try {
        children = project_->Children(found->second);
    } catch (const std::exception&) {
        // A project that can no longer be read shows what it showed; the node stays closed.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        return;
    }
    for (const ProjectNode& child : children)
        addNode(node, child);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* ProjectView::findLoaded(const std::string& id) const {
    for (const auto& [shown, node] : nodes_) {
        if (node.id == id)
            return const_cast<QTreeWidgetItem*>(shown);
    }
    return nullptr;
}

void ProjectView::SetItem(const std::string& itemId) {
    itemId_ = itemId;
    if (!project_ || itemId.empty())
        return;
    QTreeWidgetItem* shown = findLoaded(itemId);
    if (shown == nullptr) {
        // Open the branches and items above it, from its root branch down.
        QTreeWidgetItem* parent = nullptr;
        for (const ProjectNode& step : project_->PathTo(itemId)) {
            QTreeWidgetItem* next = nullptr;
            if (parent == nullptr) {
                next = findLoaded(step.id);
            } else {
                loadChildren(parent);
                for (int i = 0; i < parent->childCount() && next == nullptr; ++i) {
                    if (nodes_.at(parent->child(i)).id == step.id)
                        next = parent->child(i);
                }
            }
            if (next == nullptr)
                return;
            parent = next;
        }
        shown = parent;
    }
    if (shown == nullptr)
        return;
    for (QTreeWidgetItem* above = shown->parent(); above != nullptr; above = above->parent())
        above->setExpanded(true);
    setCurrentItem(shown);
    scrollToItem(shown);
}

void ProjectView::Refresh() {
    if (!project_)
        return;
    // What was open stays open and the picked item stays picked, where they are still there.
    std::set<std::string> expanded;
    for (const auto& [shown, node] : nodes_) {
        if (shown->isExpanded())
            expanded.insert(node.id);
    }
    const std::string picked = itemId_;
    const int scrolled = verticalScrollBar()->value();
    std::vector<ProjectNode> roots;
    try {
        roots = project_->Roots();
    } catch (const std::exception&) {
        return;  // what is shown stays until the project can be read again
    }
    clear();
    nodes_.clear();
    std::vector<QTreeWidgetItem*> open;
    for (const ProjectNode& root : roots)
        open.push_back(addNode(nullptr, root));
    while (!open.empty()) {
        QTreeWidgetItem* node = open.back();
        open.pop_back();
        if (!expanded.count(nodes_.at(node).id))
            continue;
        loadChildren(node);
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            open.push_back(node->child(i));
    }
    if (QTreeWidgetItem* shown = picked.empty() ? nullptr : findLoaded(picked))
        setCurrentItem(shown);
    verticalScrollBar()->setValue(scrolled);
}

QIcon ProjectView::iconOf(std::int32_t symbol) {
    auto icon = icons_.find(symbol);
    if (icon != icons_.end())
        return icon->second;
    // The pictures come from the built-in symbol catalogue, whatever project is shown: a lent
    // project's symbols carry the same ids.
    static const brannoc::CadItems catalogue;
    QPixmap picture;
    for (const auto& item : catalogue) {
        if (static_cast<std::int32_t>(item->Symbol()) != symbol)
            continue;
        try {
            const auto png = item->Icon();
            picture.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
        } catch (...) {
            // A symbol without a picture shows none.
        }
        break;
    }
    return icons_.emplace(symbol, QIcon(picture)).first->second;
}

void ProjectView::clicked(QTreeWidgetItem* node) {
    const auto found = nodes_.find(node);
    if (found == nodes_.end() || found->second.kind != ProjectNode::Kind::Item)
        return;
    itemId_ = found->second.id;
    if (ItemClick)
        ItemClick(found->second);
}

}  // namespace welmar
