#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

class QPrinter;
class QWidget;

namespace kallow {

// The common dialogs of the programs: open, save, colour, font, printer and help. With
// CancelRaisesError set a cancelled dialog raises error 0x800407D1, which callers treat as a silent
// end; otherwise a cancelled file dialog leaves FileName empty.
class KallowDialog {
  public:
    static constexpr std::uint32_t kCancelError = 0x800407D1;
    // RunDialog kinds.
    static constexpr int kOpen = 1;
    static constexpr int kSave = 2;
    static constexpr int kPrinter = 5;
    // HelpCommand values: contents, index, search, and a topic by its context number.
    static constexpr int kHelpContents = 1;
    static constexpr int kHelpIndex = 2;
    static constexpr int kHelpSearch = 3;
    static constexpr int kHelpContext = 15;
    // The colour dialog's flag that starts it at Color.
    static constexpr std::int32_t kColorInit = 0x1;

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
    // With kHelpContext: a page of the help folder by its name without ".html" ("sheet"), for a
    // window whose topic has a named page rather than a context number; used when no
    // HelpContext is given.
    QString HelpPage;
    int Copies = 1;
    // 24-bit colour, blue-green-red (0x00BBGGRR), in and out.
    std::int32_t Color = 0;
    QString FontName;
    int FontSize = 0;  // whole points
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeout = false;

    void OpenDialog();
    void SaveDialog();
    // Sets up the dialog's printer, which the caller then prints to.
    void PrinterDialog();
    // Cancel leaves the values as they were (or raises with CancelRaisesError).
    void ColorDialog();
    void FontDialog();
    void RunDialog(int kind);
    // Opens the help folder of the installed data on HelpCommand's page: index.html,
    // keywords.html, search.html, or the page of HelpContext or HelpPage (index.html when it has
    // none); says so when there is no page to open.
    void HelpWindow();

    QPrinter& Printer();

    // "Text Files (*.txt)|*.txt" as Qt name filters.
    static QStringList NameFilters(const QString& filter);
    // Between the blue-green-red number and Qt's colour.
    static QColor ToQColor(std::int32_t bgr);
    static std::int32_t FromQColor(const QColor& color);

  private:
    void cancelled();
    void raiseCancel() const;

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
