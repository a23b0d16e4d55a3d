/*
 * Presents the sheet's rows to Qt as a flat table, and paints and edits the cells of that table.
 * The model keeps no copy of a cell: each request for a colour, text or border reads the row
 * afresh, so a change to the rows shows only once RowsChanged or CellChanged has announced it.
 * Rows and columns count from 1 in the sheet and from 0 in Qt, and the model converts between the
 * two. An edit runs from the delegate's editor through setData to the commit callback, which
 * decides whether it is taken. Pictures travel as text keys, which the delegate turns into pixmaps
 * while painting.
 */
#include "windows/sheets/SheetModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/ShownText.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {

SheetModel::SheetModel(SheetRows& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {}

// Both ranges are repainted, the old one to get its own colours back and the new one to turn grey.
// The fields change first because a view answering the signal reads them through data(). Rows
// count from 1, so 0, 0 shades nothing.
void SheetModel::SetShadedRows(std::int32_t first, std::int32_t last) {
    const std::int32_t oldFirst = shadedFirst_, oldLast = shadedLast_;
    shadedFirst_ = first;
    shadedLast_ = last;
    // The old range may reach past the end if rows have gone since: 3 to 12 with 8 rows left is
    // cut to 3 to 8, and a range starting beyond the last row is skipped.
    for (const auto& [a, b] : {std::pair{oldFirst, oldLast}, std::pair{first, last}})
        if (a >= 1 && b >= a && a <= rows_.Count())
            RowsChanged(a, std::min(b, rows_.Count()));
}

// A valid parent is a cell, and cells of a flat table have no children, so it gets 0.
int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.Count();
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheetcol::Last;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const SheetCell& cell =
        rows_.At(index.row() + 1).cells[static_cast<std::size_t>(index.column() + 1)];
    switch (role) {
        case Qt::DisplayRole:
            // The display text goes through ShownText, while the edit role hands out the stored
            // text, so an editor starts from what the cell really holds.
            return cell.type == SheetCellType::Picture
                       ? QVariant()
                       : QString::fromStdString(ShownText(cell.text));
        case Qt::EditRole:
            return cell.type == SheetCellType::Picture ? QVariant()
                                                       : QString::fromStdString(cell.text);
        case Qt::BackgroundRole:
            // A row being dragged shows grey over its own colours, which come back after.
            if (index.row() + 1 >= shadedFirst_ && index.row() + 1 <= shadedLast_)
                return QColor(0xC0, 0xC0, 0xC0);
            // A cell without a colour of its own gives an invalid variant, which paint() takes as
            // white.
            return cell.backColor ? QVariant(FromBgr(*cell.backColor)) : QVariant();
        case Qt::ForegroundRole:
            return FromBgr(cell.foreColor);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (cell.rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        case PictureRole:
            return QString::fromStdString(cell.picture);
        case BorderSidesRole:
            return cell.borderSides;
        case BorderColourRole:
            return FromBgr(cell.borderColor);
        case LockedRole:
            return cell.locked;
        case Qt::UserRole:
            return QString::fromStdString(cell.list);
        default:
            return {};
    }
}

// The callback's answer becomes the result, and without a callback nothing is editable. No
// dataChanged is sent from here.
bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !commit_)
        return false;
    return commit_(index.row() + 1, index.column() + 1, value.toString());
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!rows_.At(index.row() + 1).cells[static_cast<std::size_t>(index.column() + 1)].locked)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Both ends are included and count from 1: 3, 5 signals model rows 2 to 4. The last row must
// exist, since index() returns an invalid index beyond the table.
void SheetModel::RowsChanged(std::int32_t first, std::int32_t last) {
    if (first > last || rows_.Count() == 0)
        return;
    emit dataChanged(index(first - 1, 0), index(last - 1, sheetcol::Last - 1));
}

void SheetModel::CellChanged(std::int32_t row, std::int32_t column) {
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at);
}

SheetDelegate::SheetDelegate(Pictures pictures, QObject* parent)
    : QStyledItemDelegate(parent), pictures_(std::move(pictures)) {}

// The order of the layers matters: the selection tint is translucent, so the cell's colour shows
// through it, and the border comes last so that neither fill nor picture covers it.
void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    painter->save();
    const QRect r = option.rect;
    const QVariant back = index.data(Qt::BackgroundRole);
    painter->fillRect(r, back.isValid() ? back.value<QColor>() : QColor(Qt::white));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, QColor(0, 0, 128, 60));
    const QString key = index.data(SheetModel::PictureRole).toString();
    if (!key.isEmpty() && pictures_) {
        const QPixmap picture = pictures_(key);
        if (!picture.isNull()) {
            // A picture larger than the cell is squeezed to fit, each side on its own: 12 by 12 in
            // a cell 8 high becomes 12 by 8. The + 1 makes up for center() rounding down: across a
            // cell 20 wide starting at 0, 9 - 6 + 1 = 4 leaves 4 pixels on either side.
            const QSize size = picture.size().boundedTo(r.size());
            painter->drawPixmap(QRect(QPoint(r.center().x() - size.width() / 2 + 1,
                                             r.center().y() - size.height() / 2 + 1),
                                      size),
                                picture);
        }
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->setFont(option.font);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(r.adjusted(2, 0, -2, 0), static_cast<int>(align), text);
    }
    const int sides = index.data(SheetModel::BorderSidesRole).toInt();
    if (sides != 0) {
        painter->setPen(QPen(index.data(SheetModel::BorderColourRole).value<QColor>(), 1));
        // Outline draws all four sides, whatever the single side bits say.
        const bool outline = (sides & sheetborder::Outline) != 0;
        if (outline || (sides & sheetborder::Left))
            painter->drawLine(r.topLeft(), r.bottomLeft());
        if (outline || (sides & sheetborder::Right))
            painter->drawLine(r.topRight(), r.bottomRight());
        if (outline || (sides & sheetborder::Top))
            painter->drawLine(r.topLeft(), r.topRight());
        if (outline || (sides & sheetborder::Bottom))
            painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    painter->restore();
}

QWidget* SheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    if (index.column() + 1 != sheetcol::Name)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName("cboName");
    // The choices arrive as one tab-separated string under UserRole; empty parts are dropped, so
    // an empty list gives an empty box.
    combo->addItems(index.data(Qt::UserRole).toString().split('\t', Qt::SkipEmptyParts));
    return combo;
}

bool SheetDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* editor = qobject_cast<QWidget*>(object);
        // Enter on the keypad carries KeypadModifier, which is masked out so that both keys act
        // alike. With Shift, Ctrl or Alt held, the key goes to the base class.
        if (editor && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The commit must come before the close, while the editor still holds the value.
            // Returning true then keeps the key from reaching the editor or the base class.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void SheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void SheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

QPixmap SheetPicture(const QString& key) {
    const bool flag = key == QLatin1String(sheetpicture::UserMark) ||
                      key == QLatin1String(sheetpicture::DesignMark);
    QPixmap picture(flag ? QSize(10, 16) : QSize(12, 12));
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    if (flag) {
        const QColor colour =
            key == QLatin1String(sheetpicture::UserMark) ? QColor(0, 160, 0) : QColor(220, 0, 0);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(2, 1, 2, 15);
        QPainterPath cloth;
        cloth.moveTo(3, 2);
        cloth.lineTo(9, 4.5);
        cloth.lineTo(3, 7);
        p.fillPath(cloth, colour);
    } else if (key == QLatin1String(sheetpicture::KeyIn)) {
        p.setPen(QPen(QColor(230, 140, 0), 1.5));
        for (int i = 0; i < 4; ++i) {
            // Each pass draws two opposite rays from the centre, an eighth of a turn further on,
            // so four passes make eight rays. The first pass ends at x = 11.5 and x = 0.5.
            p.drawLine(QPointF(6, 6),
                       QPointF(6 + 5.5 * std::cos(i * 0.785398), 6 + 5.5 * std::sin(i * 0.785398)));
            p.drawLine(QPointF(6, 6),
                       QPointF(6 - 5.5 * std::cos(i * 0.785398), 6 - 5.5 * std::sin(i * 0.785398)));
        }
    } else if (key == QLatin1String(sheetpicture::RootBranch)) {
        p.setBrush(QColor(0, 170, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 10, 10);
    } else if (key == QLatin1String(sheetpicture::CouplerDown)) {
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(0, 4, 12, 4);
        p.drawLine(6, 4, 6, 11);
        p.drawLine(4, 9, 6, 11);
        p.drawLine(8, 9, 6, 11);
    } else {
        // An unknown key gives a null pixmap, which paint() skips.
        return {};
    }
    return picture;
}

// Keys starting with # are drawn in code; others come from the menu holder's images, and without
// an application or holder the result is a null pixmap.
QPixmap SheetPictureFor(const AppClass* app, const QString& key) {
    if (key.startsWith('#'))
        return SheetPicture(key);
    if (PopupMenuHolder* res = app ? PopupMenuHolder::From(*app) : nullptr)
        return res->CadItemImages().Picture(key);
    return {};
}

}  // namespace orvdesk
