#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace zemtra {
class ScratchFile;
}

namespace kallow {

// What every print command of the programs shares about where the pages go: a printer the
// system knows, or a PDF file where it knows none.

// True when the system has at least one printer set up.
bool PrinterInstalled();

// Where no printer exists a new QPrinter writes PDF: it gets the paper the locale uses (A4, or
// Letter where the locale measures in US units). A real printer keeps its own paper.
void UseDefaultPaper(QPrinter& printer);

// How often the program itself must paint the pages: a printer that makes copies by itself
// gets them once, a PDF file gets every copy asked for.
int CopiesToPaint(const QPrinter& printer);

// Why a print to `printer` could not start, in words for a message box: the file that cannot
// be written and why, or the printer that would not take the job.
QString PrintFailure(const QPrinter& printer);

// Where a finished print went, in words for a status bar: the PDF file, or the printer.
QString PrintedTo(const QPrinter& printer);

// While it lives, a print to a PDF file goes into a private file of its own; Commit puts the
// finished file in place of the chosen one as the programs write over every file: a kept file
// keeps its mode, links and other names, and a print that fails or is cancelled half way leaves
// it as it was. A print to a printer passes through untouched. Made before the painter begins,
// committed after it ended.
class PdfOutput {
  public:
    explicit PdfOutput(QPrinter& printer);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Empty when the pages are in place (or went to a printer), else why not, for a message box.
    QString Commit();
    // PrintFailure for the file the user chose, not the private one.
    QString Failure();
    // Puts the chosen file's name back on the printer, for a message naming it; Commit and the
    // destructor do so too.
    void Restore();

  private:
    QPrinter& printer_;
    QString chosen_;
    std::unique_ptr<zemtra::ScratchFile> scratch_;
};

}  // namespace kallow
