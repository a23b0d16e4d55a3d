// The branch sheet saved as a web page or a worksheet, and printed.
#include "windows/sheets/QtBranchWindow.h"

#include <algorithm>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/StringTable.h"
#include "windows/sheets/QtBranchWindowSteps.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetModel.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {
// Where the PDF file a sheet was last printed to is remembered, for prints that ask nothing.
constexpr std::int32_t kPdfSection = 1;
constexpr const char* kPdfKey = "Print Sheet PDF";
}  // namespace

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
        if (app_ && printer.outputFormat() == QPrinter::PdfFormat &&
            !printer.outputFileName().isEmpty())
            app_->Settings().WriteText(kPdfSection, kPdfKey,
                                       printer.outputFileName().toStdString());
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

namespace {

// The grid's place on the page, in the painter's coordinates, which start at the corner of the
// printer's paint rectangle rather than of the paper. The margins are the wider of the page
// layout's, the printer's unprintable border and a quarter inch: a PDF has no border of its
// own, but it may be printed later on a printer that cannot print the outer 0.17-0.25 in.
QRect sheetArea(const QPrinter& printer) {
    const int resolution = printer.resolution();
    QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    const QMargins chosen = layout.marginsPixels(resolution);
    layout.setUnits(QPageLayout::Point);
    const QMarginsF border = layout.minimumMargins();
    constexpr double kLeastPoints = 18.0;
    const auto pixels = [&](double chosenPixels, double borderPoints) {
        return qCeil(
            std::max({chosenPixels, std::max(borderPoints, kLeastPoints) * resolution / 72.0}));
    };
    QRect area = paper.adjusted(
        pixels(chosen.left(), border.left()), pixels(chosen.top(), border.top()),
        -pixels(chosen.right(), border.right()), -pixels(chosen.bottom(), border.bottom()));
    if (!printer.fullPage())
        area.translate(-paint.topLeft());
    return area;
}

}  // namespace

void QtBranchWindow::PrintSheetUnasked() {
    passUp("PrintSheet", [&] {
        QPrinter printer(QPrinter::HighResolution);
        if (!kallow::PrinterInstalled()) {
            // Without a printer the sheet goes to the PDF file a sheet was last printed to.
            const std::string pdf =
                app_ ? app_->Settings().ReadText(kPdfSection, kPdfKey, "") : std::string();
            if (pdf.empty())
                throw automation::Error(5, "Orvdesk.BranchWindow.PrintSheet",
                                        "The sheet was not printed. No printer is set up and no "
                                        "PDF file was chosen: print a sheet once with Print Sheet "
                                        "and choose the PDF file there.");
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
        }
        kallow::UseDefaultPaper(printer);
        printer.setDocName(QString::fromStdString(branch_->Name()));
        PrintSheetTo(printer);
    });
}

void QtBranchWindow::PrintSheetTo(QPrinter& printer) {
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        throw automation::Error(
            5, "Orvdesk.BranchWindow.PrintSheet",
            ("The sheet was not printed. " + pdf.Failure()).toStdString());
    const int copies = kallow::CopiesToPaint(printer);
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0)
            printer.newPage();
        PaintPages(painter, sheetArea(printer), [&] { printer.newPage(); });
    }
    painter.end();
    if (const QString failed = pdf.Commit(); !failed.isEmpty())
        throw automation::Error(5, "Orvdesk.BranchWindow.PrintSheet",
                                ("The sheet was not printed. " + failed).toStdString());
}

void QtBranchWindow::PaintPages(QPainter& painter, const QRect& page,
                                const std::function<void()>& newPage) {
    QTableView* view = form_->Sheet();
    // The sheet as on screen, in screen pixels: its shown columns side by side after the row
    // numbers, under the branch's name, its reference and start levels, and the column titles.
    struct Column {
        int model;
        int left;
        int width;
    };
    const int rowHeader = view->verticalHeader()->width();
    std::vector<Column> columns;
    int width = rowHeader;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        columns.push_back({c, width, view->columnWidth(c)});
        width += view->columnWidth(c);
    }
    // The text keeps its size against the grid: sized in screen pixels, it is scaled with the
    // cells, where a point size would be taken at the printer's own resolution.
    QFont font = view->font();
    font.setPixelSize(std::max(1, QFontInfo(view->font()).pixelSize()));
    QFont bold = font;
    bold.setBold(true);
    const int textHeight = QFontMetrics(font).height();
    const int rowHeight = std::max(view->verticalHeader()->defaultSectionSize(), textHeight + 2);
    const int heading = 3 * rowHeight;
    // Fitted to the page width, the rows as many to a page as its height holds.
    const double scale = page.width() / std::max(1.0, double(width));
    const int rowsPerPage = std::max(1, int((page.height() / scale - heading) / rowHeight));

    const auto columnOf = [&](int sheetColumn) -> const Column* {
        for (const Column& column : columns)
            if (column.model == sheetColumn - 1)
                return &column;
        return nullptr;
    };
    const auto cellText = [&](int sheetColumn, int y, const QString& text, Qt::Alignment align) {
        if (const Column* column = columnOf(sheetColumn))
            painter.drawText(QRect(column->left + 2, y, column->width - 4, rowHeight),
                             int(align | Qt::AlignVCenter), text);
    };
    const auto paintHeading = [&] {
        painter.setPen(Qt::black);
        painter.setFont(bold);
        painter.drawText(QRect(0, 0, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(branch_->Name()));
        painter.setFont(font);
        const Column* firstLevel = nullptr;
        for (int f = 0; f < 5 && !firstLevel; ++f)
            firstLevel = columnOf(sheetcol::Level + f);
        const int referenceWidth = firstLevel ? firstLevel->left : width;
        painter.drawText(QRect(0, rowHeight, referenceWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, form_->Reference()->text().trimmed());
        for (int f = 0; f < 5; ++f)
            cellText(sheetcol::Level + f, rowHeight, form_->StartLevel(f)->text(), Qt::AlignRight);
        for (int c = sheetcol::Code; c <= sheetcol::Last; ++c) {
            if (c == sheetcol::Icon)
                continue;
            QLabel* title = form_->Title(c == sheetcol::Code ? 3 : c);
            painter.setFont(title->font().bold() ? bold : font);
            cellText(c, 2 * rowHeight, title->text(),
                     title->alignment() & Qt::AlignHorizontal_Mask);
        }
        painter.setFont(font);
        painter.drawLine(QPoint(0, heading - 1), QPoint(width, heading - 1));
    };

    SheetDelegate delegate([this](const QString& key) { return SheetPictureFor(app_, key); });
    for (int first = 0; first < model_->rowCount(); first += rowsPerPage) {
        if (first > 0)
            newPage();
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        paintHeading();
        int y = heading;
        for (int r = first; r < std::min(model_->rowCount(), first + rowsPerPage); ++r) {
            painter.setPen(Qt::black);
            painter.setFont(font);
            painter.drawText(QRect(0, y, rowHeader, rowHeight), Qt::AlignCenter,
                             QString::number(r + 1));
            for (const Column& column : columns) {
                QStyleOptionViewItem option;
                option.rect = QRect(column.left, y, column.width, rowHeight);
                option.font = font;
                delegate.paint(&painter, option, model_->index(r, column.model));
            }
            y += rowHeight;
        }
        painter.restore();
    }
}

}  // namespace orvdesk
