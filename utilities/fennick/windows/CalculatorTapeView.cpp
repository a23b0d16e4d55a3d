#include "CalculatorTapeView.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

#include <engines/CalculatorTape.h>
#include <kallow/PrintTarget.h>

namespace fennick {
namespace {

QFont tapeFont() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(8.25);
    return font;
}

}  // namespace

CalculatorTapeView::CalculatorTapeView(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setFont(tapeFont());
    horizontalHeader()->setStretchLastSection(true);
}

void CalculatorTapeView::Show(const CalculatorTape& tape, bool everything) {
    const int rows = tape.RowCount();
    const int shown = rowCount();
    // A reset writes a blank row and a line after the old last row; two rows back covers it.
    const int first = everything || rows < shown ? 0 : std::max(0, shown - 2);
    setRowCount(rows);
    for (int row = first; row < rows; ++row) {
        const TapeRow& line = tape.Rows()[static_cast<std::size_t>(row)];
        QTableWidgetItem* cell = item(row, 0);
        if (cell == nullptr) {
            cell = new QTableWidgetItem();
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // locked
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, 0, cell);
        }
        cell->setText(QString::fromStdString(line.text));
        cell->setForeground(line.red ? QBrush(Qt::red) : palette().brush(QPalette::Text));
    }
    // TopRow counts from 1: the newest line sits on the bottom row, the blank row below it.
    topRow_ = tape.TopRow() - 1;
    fitRows();
}

void CalculatorTapeView::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitRows();
}

void CalculatorTapeView::showEvent(QShowEvent* event) {
    QTableWidget::showEvent(event);
    // The view is made before the window has its final size; the rows are fitted again now.
    fitRows();
}

void CalculatorTapeView::fitRows() {
    // Exactly 21 rows fill the view, so the newest line sits on the bottom row and the blank row
    // below it stays out of sight. Rows of whole pixels rarely divide the height: rounding up
    // would push the bottom row, and with it the newest line, out of sight by up to 20 pixels,
    // so the rows round down and the few pixels left become a blank margin under the rows.
    const int rows = CalculatorTape::VisibleRows;
    const int available = viewport()->height() + viewportMargins().bottom();
    const int height = std::max(1, available / rows);
    const int margin = std::max(0, available - height * rows);
    if (viewportMargins().bottom() != margin) {
        setViewportMargins(0, 0, 0, margin);
    }
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    // The scroll range follows the rows only at the next layout; the view must move now.
    updateGeometries();
    verticalScrollBar()->setValue(topRow_);
}

bool CalculatorTapeView::Print(QPrinter& printer, const std::vector<std::string>& lines) {
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    painter.setFont(tapeFont());
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int pageHeight = painter.viewport().height();
    int y = 0;
    for (const std::string& line : lines) {
        if (y + lineHeight > pageHeight) {
            if (!printer.newPage()) {
                return false;
            }
            y = 0;
        }
        painter.drawText(0, y + painter.fontMetrics().ascent(), QString::fromStdString(line));
        y += lineHeight;
    }
    return painter.end() && pdf.Commit().isEmpty();
}

}  // namespace fennick
