/*
 * Lays a two-column list out on a printer and paints it one page per call. Begin() measures the
 * fonts and fills pages_, PrintNextPage() moves next_ through it, and End() or Cancel() closes the
 * painter and settles the PDF output. Begin() has to come first, since the line heights and the
 * pages are set there.
 */
#include "ListPrintJob.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <automation/Error.h>
#include <kallow/PrintTarget.h>

namespace fennick {

ListPrintJob::ListPrintJob(QPrinter& printer, ListPageModel model, Column first, Column second,
                           int firstColumnTwips)
    : printer_(printer),
      model_(std::move(model)),
      first_(std::move(first)),
      second_(std::move(second)),
      firstColumnTwips_(firstColumnTwips) {}

ListPrintJob::~ListPrintJob() {
    // Closes the painter of a job left without End() or Cancel(); the PDF output is not committed
    // here.
    if (painter_ && painter_->isActive()) {
        painter_->end();
    }
}

void ListPrintJob::Begin() {
    printer_.setDocName(QString::fromStdString(model_.jobName));
    printer_.setFullPage(false);
    // Half an inch at the top, left and bottom, none at the right.
    printer_.setPageMargins(QMarginsF(12.7, 12.7, 0, 12.7), QPageLayout::Millimeter);
    pdf_ = std::make_unique<kallow::PdfOutput>(printer_);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
        painter_.reset();
        // Read before pdf_ goes, as the message comes from it.
        const QString failure = pdf_->Failure();
        pdf_.reset();
        throw automation::Error(automation::platform_error::PrinterError,
                                "Fennicks.ListPrintJob.Begin", failure.toStdString());
    }
    const QFontMetricsF header(QFont(), &printer_);
    const QFontMetricsF one(first_.font, &printer_);
    const QFontMetricsF two(second_.font, &printer_);
    headerLine_ = header.lineSpacing();
    // The taller font sets the height for both columns, so their rows stay side by side.
    rowHeight_ = std::max(one.lineSpacing(), two.lineSpacing());
    const double page = printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
    // Heights are in printer dots, as the metrics were taken on the printer. Two header lines are
    // set aside at the bottom for the footer.
    pages_ = model_.Paginate(page, headerLine_ * static_cast<double>(model_.header.size()),
                             headerLine_ * 2, rowHeight_);
    // A printer that cannot make copies (a PDF file) gets each copy's pages one after another.
    const std::vector<ListPageModel::Page> once = pages_;
    for (int copy = 1; copy < kallow::CopiesToPaint(printer_); ++copy)
        pages_.insert(pages_.end(), once.begin(), once.end());
    next_ = 0;
}

bool ListPrintJob::PrintNextPage() {
    if (!painter_ || Done()) {
        return false;
    }
    const ListPageModel::Page& page = pages_[next_];
    // begin() has opened the first page already, so only later ones ask for a new one. When that
    // fails next_ has not moved.
    if (next_ > 0 && !printer_.newPage()) {
        throw automation::Error(automation::platform_error::PrinterError,
                                "Fennicks.ListPrintJob.PrintNextPage",
                                "A new page could not be started.");
    }
    const QRectF area = printer_.pageLayout().paintRectPixels(printer_.resolution());
    // The painter's origin is the corner of the printable area, since full page is off, so only
    // the size is taken over.
    const QRectF paper(0, 0, area.width(), area.height());
    QPainter& p = *painter_;
    p.setFont(QFont());
    p.setPen(Qt::black);
    double y = 0;
    for (const std::string& line : model_.header) {
        p.drawText(QRectF(0, y, paper.width(), headerLine_), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(line));
        y += headerLine_;
    }
    // 1440 twips make an inch: 4320 twips at 600 dots per inch are 1800 dots.
    const double column = firstColumnTwips_ * printer_.resolution() / 1440.0;
    for (int r = page.first; r < page.first + page.count; ++r) {
        const ListPageModel::Row& row = model_.rows[static_cast<std::size_t>(r)];
        p.setFont(first_.font);
        p.setPen(first_.color);
        p.drawText(QRectF(0, y, column, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(row.first));
        p.setFont(second_.font);
        p.setPen(second_.color);
        p.drawText(QRectF(column, y, paper.width() - column, rowHeight_),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(row.second));
        y += rowHeight_;
    }
    p.setFont(QFont());
    p.setPen(Qt::black);
    p.drawText(QRectF(0, paper.height() - headerLine_, paper.width(), headerLine_),
               Qt::AlignHCenter | Qt::AlignVCenter,
               QString::fromStdString(ListPageModel::Footer(page.number)));
    ++next_;
    return true;
}

void ListPrintJob::Cancel() {
    if (painter_ && painter_->isActive()) {
        printer_.abort();
        painter_->end();
    }
    // The pages so far were printed into a private file, which goes: a file chosen for them
    // stays as it was.
    pdf_.reset();
    // Makes Done() true, so PrintNextPage() prints nothing more; a later End() finds neither an
    // active painter nor a PDF output.
    next_ = pages_.size();
}

void ListPrintJob::End() {
    if (painter_ && painter_->isActive()) {
        // The painter is ended before the commit, as the output is complete only then.
        painter_->end();
    }
    if (pdf_) {
        const QString failure = pdf_->Commit();
        // Dropped before the throw, so that calling End() again does not commit twice.
        pdf_.reset();
        if (!failure.isEmpty())
            throw automation::Error(automation::platform_error::PrinterError,
                                    "Fennicks.ListPrintJob.End", failure.toStdString());
    }
}

}  // namespace fennick
