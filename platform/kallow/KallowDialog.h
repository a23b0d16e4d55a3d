#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QPrinter;
class QWidget;

namespace kallow {

// The common dialogs of the programs: open, save, printer and help. With CancelRaisesError set a
// cancelled dialog raises error 0x800407D1, which callers treat as a silent end; otherwise a
// cancelled file dialog leaves FileName empty.
class KallowDialog {
  public:
    static constexpr std::uint32_t kCancelError = 0x800407D1;
    // RunDialog kinds.
    static constexpr int kOpen = 1;
    static constexpr int kSave = 2;
    static constexpr int kPrinter = 5;
    // HelpCommand that opens a topic by its context number.
    static constexpr int kHelpContext = 15;

    KallowDialog();
    ~KallowDialog();

    QWidget* OwnerWindow = nullptr;
    QString DialogTitle;
    QString FileName;
    QString InitialDir;
    QString DefaultExt;
    // "Description|pattern|Description|pattern", as the callers write it.
    QString Filter;
    std::int32_t Flags = 0;
    bool CancelRaisesError = false;
    int HelpCommand = 0;
    QString HelpContext;
    int Copies = 1;

    void OpenDialog();
    void SaveDialog();
    // Sets up the dialog's printer, which the caller then prints to.
    void PrinterDialog();
    void RunDialog(int kind);
    // Opens the help page of HelpContext from the help folder of the installed data, or the
    // folder's index when that topic has no page; says so when there is no page to open.
    void HelpWindow();

    QPrinter& Printer();

    // "Text Files (*.txt)|*.txt" as Qt name filters.
    static QStringList NameFilters(const QString& filter);

  private:
    void cancelled();

    std::unique_ptr<QPrinter> printer_;
};

// The About box: a title and the program's version.
class KallowAbout {
  public:
    QWidget* OwnerWindow = nullptr;
    QString Title;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;

    void Show() const;
};

}  // namespace kallow
