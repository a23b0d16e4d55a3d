#pragma once

#include <QString>

class QPrinter;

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

}  // namespace kallow
