#include "windows/analysis/OverviewTree.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QValidator>

#include "automation/ArgumentLimits.h"

namespace orvdesk {

namespace {

// A line box holds 32767 characters unless told otherwise and cuts a longer text to that
// without a word, so a long name renamed in place would be stored cut.
constexpr qsizetype kUsualNameLimit = 32767;

// Refuses an edit that would make the name longer than it may be, whole: a box that took what
// fits would store a name cut short.
class NameLengthValidator : public QValidator {
  public:
    NameLengthValidator(qsizetype limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override {
        return input.size() <= limit_ ? Acceptable : Invalid;
    }

  private:
    qsizetype limit_;
};

// The in-place editor of a branch's name: it holds the name whole, however long, and refuses
// with a word what would go past its limit.
class NameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box)
            return editor;
        // A name past the usual limit came from a script or a file: it may stay that long.
        const qsizetype limit = index.data(Qt::EditRole).toString().size() > kUsualNameLimit
                                    ? kLongestText
                                    : kUsualNameLimit;
        box->setMaxLength(static_cast<int>(kLongestText));
        box->setValidator(new NameLengthValidator(limit, box));
        connect(box, &QLineEdit::inputRejected, box, [box, limit] {
            QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                               QStringLiteral("A branch name can be at most %L1 characters long. "
                                              "What was typed or pasted was not taken.")
                                   .arg(limit),
                               box);
        });
        return box;
    }
};

}  // namespace

OverviewTree::OverviewTree(QWidget* parent)
    : QTreeView(parent), model_(new BranchTreeModel(tree_, this)) {
    setObjectName("orvOverview1");
    setModel(model_);
    setItemDelegate(new NameDelegate(this));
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
