/*
 * Draws a composed report on a printer, walking its pages, lines and spans and turning character
 * columns into positions on the paper. The PDF helper is set up before the painter begins, and
 * once printing ends it is either restored, when the printer fails, or committed, after the
 * painter has finished. Failures leave as automation errors with one shared source name. The
 * heading's date and time are formatted separately, from the system locale.
 */
#include "ReportPrinter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <automation/Error.h>
#include <kallow/PrintTarget.h>

namespace fennick {
namespace {

constexpr const char* kPrintSource = "Fennicks.ReportPrinter.Print";

// Names the output file when the printer has no name. `what` is followed directly by the quoted
// name, so it must be worded to lead up to it.
[[noreturn]] void printerError(QPrinter& printer, const QString& what) {
    const QString name =
        printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    throw automation::Error(
        automation::platform_error::PrinterError, kPrintSource,
        QString("Printer error: %1 \"%2\"; nothing was printed.").arg(what, name).toStdString());
}

}  // namespace

std::string ReportPrinter::PrintedAt(const QDateTime& when) {
    const QLocale locale = QLocale::system();
    // The long time form without its time zone: hours, minutes and seconds as the user writes
    // them.
    return (locale.toString(when.date(), QLocale::ShortFormat) + " " +
            when.time().toString(locale.timeFormat(QLocale::LongFormat).remove('t').trimmed()))
        .toStdString();
}

void ReportPrinter::Print(const ReportDocument& document, QPrinter& printer) {
    kallow::PdfOutput pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        pdf.Restore();
        printerError(printer, "cannot open the printer");
    }
    // Columns are character positions, so every character must take the same width.
    QFont plain("Courier New");
    plain.setStyleHint(QFont::TypeWriter);
    plain.setFixedPitch(true);
    plain.setPointSize(document.FontSize());
    const QFontMetricsF metrics(plain, &printer);
    const double column = metrics.horizontalAdvance(QLatin1Char('0'));
    const double lineHeight = metrics.lineSpacing();
    const double pageHeight = painter.window().height();

    const auto newPage = [&] {
        if (!printer.newPage()) {
            // The painter is ended before the job is aborted, so nothing is still drawing on the
            // printer. printerError does not return, so the loops below stop here.
            painter.end();
            printer.abort();
            pdf.Restore();
            printerError(printer, "cannot start a new page on");
        }
    };
    bool first = true;
    for (const auto& page : document.Pages()) {
        if (!first) {
            newPage();
        }
        first = false;
        double y = 0;
        for (const ReportLine& line : page) {
            // With a page height of 1000 and lines of 300, lines stand at 0, 300 and 600; the
            // fourth would end at 1200 and starts a new page. The test for y > 0 keeps a line
            // taller than the page from leaving an empty page before it.
            if (y > 0 && y + lineHeight > pageHeight) {
                newPage();
                y = 0;
            }
            for (const ReportSpan& span : line.spans) {
                QFont font = plain;
                font.setBold(span.bold);
                font.setUnderline(span.underline);
                painter.setFont(font);
                // Columns count from 1, so column 1 starts at the left edge and column 11 ten
                // characters in. drawText takes the baseline, hence the ascent.
                painter.drawText(QPointF((span.column - 1) * column, y + metrics.ascent()),
                                 QString::fromStdString(span.text));
            }
            y += lineHeight;
        }
    }
    painter.end();
    // An empty text from Commit means success.
    if (const QString failed = pdf.Commit(); !failed.isEmpty())
        throw automation::Error(automation::platform_error::PrinterError, kPrintSource,
                                (failed + " Nothing was printed.").toStdString());
}

}  // namespace fennick
