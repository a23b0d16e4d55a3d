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

void CellCopyGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace fennick
