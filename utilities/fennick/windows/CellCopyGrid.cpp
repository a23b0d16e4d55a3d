#include "CellCopyGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>
#include <map>

namespace fennick {

CellCopyGrid::CellCopyGrid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QString CellCopyGrid::SelectedText() const {
    std::map<int, std::map<int, QString>> rows;
    for (const QModelIndex& index : selectedIndexes()) {
        rows[index.row()][index.column()] = index.data().toString();
    }
    QStringList lines;
    for (const auto& [row, cells] : rows) {
        QStringList texts;
        for (const auto& [column, text] : cells) {
            texts << text;
        }
        lines << texts.join('\t');
    }
    return lines.join('\n');
}

bool CellCopyGrid::event(QEvent* event) {
    // Claiming Ctrl+C before the window's shortcuts see it lets the grid copy with its own copy
    // both when the key is typed here and when the Edit menu passes it on; otherwise the menu's
    // shortcut would catch the passed-on key again and nothing would be copied.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QTableWidget::event(event);
}

void CellCopyGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace fennick
