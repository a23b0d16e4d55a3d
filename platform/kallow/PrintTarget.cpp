#include "PrintTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <zemtra/ScratchFile.h>

namespace kallow {

namespace {

// Qt's PDF writer neither stops nor says so when a write fails: on a full disk the painter ends
// as if all were well and leaves its file cut short. A finished PDF ends with its trailer.
bool wholePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).contains("%%EOF");
}

// The writer keeps the system's reason to itself; a write of our own where it wrote meets the same
// one (no space left, a file-size limit). A write that goes through leaves only the general one.
int whyCutShort(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // More than a file system's block, so that the space left in the last one is not enough.
    const std::vector<char> block(1 << 16);
    const bool written = ::write(fd, block.data(), block.size()) >= 0 && ::fsync(fd) == 0;
    const int error = written ? EIO : errno;
    ::close(fd);
    return error;
}

}  // namespace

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
    const QString written = QString::fromStdString(scratch_->Path().string());
    // A file cut short is never put in place of the user's: the file kept stays whole.
    if (!wholePdf(written)) {
        const int error = whyCutShort(written);
        scratch_.reset();
        return QStringLiteral("The PDF file \"%1\" cannot be written (%2).")
            .arg(QDir::toNativeSeparators(chosen_), QString::fromLocal8Bit(std::strerror(error)));
    }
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
