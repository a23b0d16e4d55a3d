#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "shell/SheetRows.h"
#include "windows/shared/BgrColour.h"

namespace orvdesk {

class AppClass;

// The sheet grid's Qt model: a thin view of the rows and their cells. Qt row r - 1 and column
// c - 1 show sheet row r and column c; the row header shows the row numbers.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Role { PictureRole = Qt::UserRole + 1, BorderSidesRole, BorderColourRole, LockedRole };
    // Called with the text typed into an unlocked cell (sheet row and column).
    using Commit = std::function<bool(std::int32_t row, std::int32_t column, const QString&)>;

    explicit SheetModel(SheetRows& rows, QObject* parent = nullptr);
    void SetCommit(Commit commit) { commit_ = std::move(commit); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Announcements of the row changes the owner made, in sheet rows.
    void BeginInsert(std::int32_t row) { beginInsertRows({}, row - 1, row - 1); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(std::int32_t row) { beginRemoveRows({}, row - 1, row - 1); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void RowsChanged(std::int32_t first, std::int32_t last);
    void CellChanged(std::int32_t row, std::int32_t column);
    // Rows first to last (sheet rows) show light grey while they are dragged; 0, 0 for none.
    void SetShadedRows(std::int32_t first, std::int32_t last);

  private:
    SheetRows& rows_;
    Commit commit_;
    std::int32_t shadedFirst_ = 0;
    std::int32_t shadedLast_ = 0;
};

// Draws a cell as the sheet shows it: background, text, a centred picture, border sides; edits
// the Name column with a drop-down list of the row's device names.
class SheetDelegate : public QStyledItemDelegate {
  public:
    using Pictures = std::function<QPixmap(const QString& key)>;
    explicit SheetDelegate(Pictures pictures, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  protected:
    // Enter ends the entry at once, not at the next turn of the event loop: keys typed ahead
    // while the program was busy are already queued behind it and belong to the next entry.
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    Pictures pictures_;
};

// The sheet's own pictures: coupler down, key-in star, root branch disc, user and design flags.
QPixmap SheetPicture(const QString& key);
// Any picture of a sheet: its own, or a device's CAD picture from the service form's list.
QPixmap SheetPictureFor(const AppClass* app, const QString& key);

}  // namespace orvdesk
