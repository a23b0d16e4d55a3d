// The branch sheet saved as a web page or a worksheet, and printed.
#include "windows/sheets/QtBranchWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/StringTable.h"
#include "shell/basDesign.h"
#include "windows/sheets/QtBranchWindowSteps.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

// --- Export and print ---------------------------------------------------------------------------

SheetTable QtBranchWindow::ShownTable() const {
    SheetTable table;
    std::vector<std::int32_t> columns;
    QTableView* view = form_->Sheet();
    for (std::int32_t c = sheetcol::Mark; c <= sheetcol::Last; ++c) {
        // The mark and icon columns hold only pictures, which the files do not carry: a file
        // gets the columns with a title.
        if (view->isColumnHidden(c - 1) || c == sheetcol::Mark || c == sheetcol::Icon)
            continue;
        columns.push_back(c);
        table.titles.push_back(
            form_->Title(c == sheetcol::Code ? 3 : c)->text().trimmed().toStdString());
        table.numeric.push_back(c >= sheetcol::Level);
    }
    for (std::int32_t r = 1; r <= rows_.Count(); ++r) {
        std::vector<SheetCell> line;
        for (std::int32_t c : columns) {
            SheetCell cell = rows_.At(r).cells[static_cast<std::size_t>(c)];
            if (cell.type == SheetCellType::Picture)
                cell.text.clear();
            line.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(line));
    }
    return table;
}

void QtBranchWindow::SaveHTML(const std::string& filename, bool) {
    passUp("SaveHTML", [&] {
        // Writes the whole sheet every time: appending would leave two documents in one file.
        if (!SheetExport::WriteHtml(ShownTable(), branch_->Name(), filename))
            throw automation::Error(5, "Orvdesk.BranchWindow.SaveHTML",
                                    "Could not complete the operation");
    });
}

void QtBranchWindow::SaveExcel(const std::string& filename) {
    passUp("SaveExcel", [&] {
        if (!SheetExport::WriteXlsx(ShownTable(), branch_->Name(), filename))
            throw automation::Error(5, "Orvdesk.BranchWindow.SaveExcel",
                                    "Could not complete the operation");
    });
}

void QtBranchWindow::PrintSheet() {
    passUp("PrintSheet", [&] {
        QPrinter printer(QPrinter::HighResolution);
        kallow::UseDefaultPaper(printer);
        printer.setDocName(QString::fromStdString(branch_->Name()));
        // The print dialog is where a PDF is made, and the only way to one without a printer.
        if (!kallow::PromptService::Current().ChoosePrinter(form_, printer))
            return;
        try {
            PrintSheetTo(printer);
        } catch (const automation::Error& error) {
            kallow::PromptService::Current().Message(
                form_, QString::fromStdString(StringTable::Text(1421)).remove('&'),
                QString::fromStdString(error.Description()), kallow::MessageButtons::Ok,
                kallow::MessageIcon::Warning);
        }
    });
}

void QtBranchWindow::PrintSheetTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(
            5, "Orvdesk.BranchWindow.PrintSheet",
            ("The sheet was not printed. " + kallow::PrintFailure(printer)).toStdString());
    const int copies = kallow::CopiesToPaint(printer);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            printer.newPage();
        PaintPages(painter, printer.pageLayout().paintRectPixels(printer.resolution()),
                   [&] { printer.newPage(); });
    }
    painter.end();
}

void QtBranchWindow::PaintPages(QPainter& painter, const QRect& page,
                                const std::function<void()>& newPage) {
    QTableView* view = form_->Sheet();
    // The sheet is drawn at screen size, scaled to the page width; long sheets go on over
    // further pages, each headed by the branch name.
    constexpr int kHeading = 20;
    const int rowHeader = view->verticalHeader()->width();
    int width = rowHeader;
    for (int c = 0; c < model_->columnCount(); ++c)
        width += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
    const double scale = std::min(3.0, page.width() / std::max(1.0, double(width)));
    const int rowHeight = view->verticalHeader()->defaultSectionSize();
    const int rowsPerPage = std::max(1, int((page.height() / scale - kHeading) / rowHeight));
    const QFont font = view->font();
    SheetDelegate delegate([this](const QString& key) { return SheetPictureFor(app_, key); });
    for (int first = 0; first < model_->rowCount(); first += rowsPerPage) {
        if (first > 0)
            newPage();
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, width, kHeading), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(branch_->Name()));
        int y = kHeading;
        for (int r = first; r < std::min(model_->rowCount(), first + rowsPerPage); ++r) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, y, rowHeader, rowHeight), Qt::AlignCenter,
                             QString::number(r + 1));
            int x = rowHeader;
            for (int c = 0; c < model_->columnCount(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                QStyleOptionViewItem option;
                option.rect = QRect(x, y, view->columnWidth(c), rowHeight);
                option.font = font;
                delegate.paint(&painter, option, model_->index(r, c));
                x += view->columnWidth(c);
            }
            y += rowHeight;
        }
        painter.restore();
    }
}

}  // namespace orvdesk
