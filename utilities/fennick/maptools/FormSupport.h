#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include <engines/ListPageModel.h>

class QPrinter;
class QWidget;

namespace kallow {
class KallowDialog;
}

namespace fennick {

class ListPrintJob;

// Runs one piece of an event procedure; a failure is logged under `source` + `procedure`
// (as "Fennicks.<form>.<procedure>") and goes no further, so the next piece still runs.
void LoggedStep(const char* source, const char* procedure, const std::function<void()>& work);

// The text to show for a caught failure: the automation error's description, the standard
// exception's message, or "Unknown error".
std::string DescribeFailure(const std::exception_ptr& failure);

// Places controls laid out in twips on the screen's pixels.
class TwipsPlacer {
  public:
    TwipsPlacer(int twipsX, int twipsY) : tx_(twipsX), ty_(twipsY) {}

    void operator()(QWidget* control, int left, int top, int width, int height) const;

  private:
    int tx_;
    int ty_;
};

// The form's common dialog, made on its first use, with `owner` as its owner window.
kallow::KallowDialog& OwnedDialog(std::unique_ptr<kallow::KallowDialog>& dialog, QWidget* owner);

// Prints a two-column list on `printer` (the printer dialog already answered) while the print
// box, centred over `owner` and titled `title` when one is given, shows `what`; the fonts and
// colours are the text attributes in force when the job starts. `cancelled` is the form's flag
// that Cancel sets; `failure` reports a job that fails.
void PrintListInBox(QWidget* owner, QPrinter& printer, ListPageModel model, int firstColumnTwips,
                    const QString& what, bool& cancelled, std::function<void()> failure,
                    const QString& title = {});

// Opens the help at the page of `context`.
void ShowHelpContents(kallow::KallowDialog& help, const QString& context);

// Shows the About box of the utilities program over `owner`.
void ShowAbout(QWidget* owner, const QString& title);

// Where the map data of the CAD bridge lives: it writes its street exports and map statistics
// into the per-user folder ("Streets", "BOM"), which the user can always write. An older
// installation may still hold them in the data folder only.
namespace MapFolders {

// The per-user folder `name` ("Streets", "BOM"), whether it exists or not.
std::filesystem::path User(const char* name);

// The folder whose `pattern` files ("*.txt", "*.bom") a compile dialog lists: the per-user
// folder when it holds any, or when `legacy` (a folder of the data folder) holds none; else
// `legacy`. So a per-user folder made only for a cache or a totals file does not hide the
// exports that are still in the data folder.
std::filesystem::path Listed(const char* name, const std::filesystem::path& legacy,
                             const QString& pattern);

// Where a save dialog of the lists starts: the per-user folder, made when it is missing, which
// the user can write (the data folder of an installation cannot be). The home folder when the
// per-user folder cannot be made.
QString SaveFolder();

}  // namespace MapFolders

}  // namespace fennick
