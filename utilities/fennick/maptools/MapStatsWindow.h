#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

#include <engines/ListPageModel.h>
#include <engines/MapStatRecord.h>
#include <zemtra/ZemtraSettings.h>

#include "StoresWork.h"
#include "cad/CadWindows.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace kallow {
class KallowDialog;
}

namespace fennick {

class TitleBlockUpdateDialog;
class StatsWindow;
class TextAttributesDialog;
class CompileTotalsDialog;

// The Map Stats window: up to ten statistics windows of map statistics files and one of their
// totals inside one frame, with the commands that open, compile, save, copy and print them.
// Menu entries and toolbar positions carry their established names ("mnuFileOpen",
// "mnuWPush1".."mnuWPush8", "mnuWindowGraphStyle0".."2", "Toolbar1Button1".."8").
class MapStatsWindow : public QMainWindow, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSection = 4;
    static constexpr int kSlots = 11;
    static constexpr const char* kCaption = "Orvane Map Stat";
    // OpenStat's results when nothing was opened.
    static constexpr int kNotMapStat = -99;
    static constexpr int kNothingRead = -999;

    explicit MapStatsWindow(QWidget* parent = nullptr);
    ~MapStatsWindow() override;

    // The list of a slot's window, rebuilt from its record; errors pass up.
    void Regen(int slot);
    // Prints the active window's list on `printer`, one page each time it is called; see
    // PrintProgressDialog.
    ListPageModel PrintModel() const;

    const MapStatRecord& Record(int slot) const;
    int EntryCount(int slot) const { return Record(slot).EntryCount(); }
    void SetView(int slot, int view);
    bool OpenTotals() const { return openTotals_; }
    bool SlotInUse(int slot) const { return slotInUse_.at(static_cast<std::size_t>(slot)); }
    int OpenWindowCount() const { return openWindowCount_; }
    int ChartStyle() const { return chartStyle_; }
    bool ToolbarVisible() const { return toolbarVisible_; }
    StatsWindow* StatWindow(int slot) const;
    StatsWindow* ActiveStats() const;
    QString StatusText() const;
    QMdiArea* Area() const { return area_; }

    // The name of the drawing open in AutoCAD, without ".dwg" or ".dxf"; empty when none is
    // open. Errors pass up.
    QString GetAcadDrawingName();
    // The CAD program the title block update talks to: the session bus's unless set.
    void SetCadWindows(std::shared_ptr<CadWindows> cad);
    CadWindows& Cad();
    // The title block values of the active statistics window; raises when there is none.
    std::vector<std::string> TitleBlockValues() const;

    // Called by the statistics windows.
    void StatsActivated(int slot);
    void StatsClosing(int slot);
    void EnableCopy(bool enabled);

    // Its settings, as closing writes them.
    void StoreWork() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildMenus();
    void buildToolbar();
    void load();
    QAction* entry(QMenu* menu, const char* name, const QString& caption, const QString& hint,
                   const QKeySequence& shortcut = {});
    kallow::KallowDialog& dialog();
    int activeSlot() const;
    void setStatus(const QString& text);
    void setListCommands(bool enabled);
    void setOpenEnabled(bool enabled);
    // The Window menu ends with the open statistics windows, the active one checked.
    void listChildWindows();

    int OpenStat(int slot);
    void placeNewChild(QMdiSubWindow* window);
    void mnuFileOpenClick();
    void mnuTotalsClick();
    void mnuCompileClick();
    void mnuFileCloseClick();
    void mnuFileSaveClick();
    void mnuFileDelimClick();
    void mnuFilePrintSetupClick();
    void mnuFilePrintClick();
    void mnuEditClick();
    void mnuEditCopyClick();
    void mnuEditUpdateClick();
    void mnuWindowClick();
    void mnuTextAttributesClick();
    void mnuEditZeroClick();
    void mnuWindowToolbarClick();
    void mnuWindowGraphStyleClick(int index);
    void mnuWPushClick(int index);
    void mnuHelpContentsClick();
    void mnuHelpAboutClick();

    zemtra::ZemtraSettings settings_;
    std::unique_ptr<kallow::KallowDialog> dialog_;
    std::array<MapStatRecord, kSlots> mapStat_{};
    std::array<QPointer<StatsWindow>, kSlots> statWindows_{};
    std::array<bool, kSlots> slotInUse_{};
    int openWindowCount_ = 0;
    bool openTotals_ = false;
    bool compileCancelled_ = false;
    bool printCancelled_ = false;
    int chartStyle_ = 1;
    bool toolbarVisible_ = true;
    bool closing_ = false;

    QMdiArea* area_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QLabel* panel1_ = nullptr;
    std::array<QAction*, 9> toolButton_{};  // positions 1 to 8
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuWindow_ = nullptr;
    QAction* mnuFileOpen_ = nullptr;
    QAction* mnuTotals_ = nullptr;
    QAction* mnuFileClose_ = nullptr;
    QAction* mnuFileSave_ = nullptr;
    QAction* mnuFileDelim_ = nullptr;
    QAction* mnuFilePrint_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditUpdate_ = nullptr;
    QAction* mnuEditZero_ = nullptr;
    QAction* mnuWindowToolbar_ = nullptr;
    std::array<QAction*, 3> mnuWindowGraphStyle_{};
    std::array<QAction*, 9> mnuWPush_{};  // 1 to 8
    std::vector<QAction*> childEntries_;
    QPointer<CompileTotalsDialog> total_;
    QPointer<TextAttributesDialog> textAtt_;
    std::shared_ptr<CadWindows> cad_;
    // Kept from one update to the next; it has no parent, as it stays up while the frame hides.
    std::unique_ptr<TitleBlockUpdateDialog> acad_;
};

}  // namespace fennick
