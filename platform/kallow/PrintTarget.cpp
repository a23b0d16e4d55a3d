#include "PrintTarget.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <zemtra/ScratchFile.h>

namespace kallow {

bool PrinterInstalled() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void UseDefaultPaper(QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    printer.setPageSize(QPageSize(us ? QPageSize::Letter : QPageSize::A4));
}

int CopiesToPaint(const QPrinter& printer) {
    return printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
}

QString PrintFailure(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) {
        const QString path = printer.outputFileName();
        if (path.isEmpty())
            return QStringLiteral("No printer is set up and no PDF file was chosen.");
        const QFileInfo info(path);
        if (!info.absoluteDir().exists())
            return QStringLiteral(
                       "The PDF file \"%1\" cannot be written: its folder does not "
                       "exist.")
                .arg(QDir::toNativeSeparators(path));
        // Opened for append and closed again, so that a file that is there stays as it was.
        QFile probe(path);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::Append))
            return QStringLiteral("The PDF file \"%1\" cannot be written: %2.")
                .arg(QDir::toNativeSeparators(path), probe.errorString());
        probe.close();
        if (!existed)
            QFile::remove(path);
        return QStringLiteral("The PDF file \"%1\" could not be written.")
            .arg(QDir::toNativeSeparators(path));
    }
    if (printer.printerName().isEmpty())
        return QStringLiteral("No printer is set up.");
    return QStringLiteral("The printer \"%1\" did not accept the job.").arg(printer.printerName());
}

QString PrintedTo(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Printed to the PDF file \"%1\".")
            .arg(QDir::toNativeSeparators(QFileInfo(printer.outputFileName()).absoluteFilePath()));
    return QStringLiteral("Printed on \"%1\".").arg(printer.printerName());
}

PdfOutput::PdfOutput(QPrinter& printer) : printer_(printer) {
    chosen_ = printer.outputFileName();
    // A file whose folder is missing is left to fail as the painter begins, where PrintFailure
    // says so before anything is painted.
    if (chosen_.isEmpty() || !QFileInfo(chosen_).absoluteDir().exists())
        return;
    scratch_ = std::make_unique<zemtra::ScratchFile>("print.pdf");
    // Without a private folder the pages go nowhere: the painter's begin fails, and Failure
    // says why for the chosen file.
    printer.setOutputFileName(QString::fromStdString(scratch_->Path().string()));
}

PdfOutput::~PdfOutput() {
    Restore();
}

void PdfOutput::Restore() {
    if (scratch_)
        printer_.setOutputFileName(chosen_);
}

QString PdfOutput::Commit() {
    Restore();
    if (!scratch_)
        return {};
    const auto failure = scratch_->ReplaceInto(chosen_.toStdString());
    scratch_.reset();
    if (!failure)
        return {};
    return QStringLiteral("The PDF file \"%1\" %2.")
        .arg(QDir::toNativeSeparators(chosen_), QString::fromStdString(failure->what));
}

QString PdfOutput::Failure() {
    Restore();
    return PrintFailure(printer_);
}

}  // namespace kallow
