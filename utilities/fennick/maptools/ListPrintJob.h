#pragma once

#include <QColor>
#include <QFont>

#include <memory>
#include <vector>

#include <engines/ListPageModel.h>

class QPainter;
class QPrinter;

namespace kallow {
class PdfOutput;
}

namespace fennick {

// Prints a two-column list page by page, so that a caller driven by a timer can stop between
// pages: Begin opens the job, each PrintNextPage prints one page, Cancel aborts the job (nothing
// further is printed) and End finishes it. Shared by the lists of the map tools.
class ListPrintJob {
  public:
    struct Column {
        QFont font;
        QColor color;
    };

    ListPrintJob(QPrinter& printer, ListPageModel model, Column first, Column second,
                 int firstColumnTwips);
    ~ListPrintJob();

    // Raises error 482 when the printer cannot be opened.
    void Begin();
    // Prints the next page; false when none is left.
    bool PrintNextPage();
    bool Done() const { return next_ >= pages_.size(); }
    // A job printed to a PDF file leaves the file as it was.
    void Cancel();
    // Raises error 482 when a PDF file cannot take the pages.
    void End();
    int PageCount() const { return static_cast<int>(pages_.size()); }

  private:
    QPrinter& printer_;
    ListPageModel model_;
    Column first_;
    Column second_;
    int firstColumnTwips_;
    std::unique_ptr<kallow::PdfOutput> pdf_;
    std::unique_ptr<QPainter> painter_;
    std::vector<ListPageModel::Page> pages_;
    std::size_t next_ = 0;
    double rowHeight_ = 0;
    double headerLine_ = 0;
};

}  // namespace fennick
