#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <filesystem>
#include <memory>

#include <engines/ListPageModel.h>
#include <zemtra/ZemtraSettings.h>

#include "StoresWork.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace kallow {
class KallowDialog;
}

namespace fennick {

class CellCopyGrid;
class CompileStreetsDialog;
class FindStreetDialog;
class TextAttributesDialog;

// The street list: every street of a set of maps with the maps that show it, compiled from the
// CAD bridge's street exports, kept in "Street2.lst" beside them (the user's "Streets" folder)
// between sessions, searched, copied, saved and printed. The list itself is StreetListState's
// and outlives the window; the grid mirrors it. Menu entries and toolbar positions carry their established names ("mnuFileCompile",
// "mnuFindNext", "Toolbar1Button1".."8"), the grid is "ssList".
class StreetListWindow : public QMainWindow, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSection = 5;
    static constexpr const char* kCaption = "Street List";

    explicit StreetListWindow(QWidget* parent = nullptr);
    ~StreetListWindow() override;

    // Applies the two list fonts of TextAttributes to the data rows.
    void UpdateTextAtts();
    // The grid's rows as they go to paper.
    ListPageModel PrintModel() const;

    CellCopyGrid& Grid() const { return *ssList_; }
    bool ToolbarVisible() const { return toolbarVisible_; }
    bool ListCompiled() const { return compiled_; }
    QString StatusText() const;

    // Its settings and the street cache, as closing writes them.
    void StoreWork() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildMenus();
    void buildToolbar();
    void buildGrid();
    void load();
    void loadCache();
    void openAtListSize();
    void showList();
    void setListCommands(bool enabled);
    kallow::KallowDialog& dialog();

    void ssListColWidthChange(int column, int oldWidth, int width);
    void mnuFileExitClick();
    void mnuFileCompileClick();
    void showCompile();
    void mnuFileSaveClick();
    void mnuFileDelimClick();
    void mnuFilePrintSetupClick();
    void mnuFilePrintClick();
    void mnuEditCopyClick();
    void mnuEditFindClick();
    void mnuFindNextClick();
    void findIt();
    void mnuSettingsClick();
    void mnuSettingsFontClick();
    void mnuWindowToolbarClick();
    void mnuHelpContentsClick();
    void mnuHelpAboutClick();

    static std::filesystem::path cacheFile();
    static std::filesystem::path legacyCacheFile();

    // The grid's widths are counted in characters of its font.
    static constexpr int kNameColumnChars = 25;
    static constexpr int kLeastNameColumnChars = 5;
    // The room a new window gives the maps column, in characters of its font.
    static constexpr int kMapsColumnChars = 50;

    zemtra::ZemtraSettings settings_;
    std::unique_ptr<kallow::KallowDialog> dialog_;
    bool toolbarVisible_ = true;
    bool compileAfterSave_ = false;
    bool compiled_ = false;
    // A cache that could not be read stays as it is until a compile gives a new list.
    bool keepCacheFile_ = false;
    // A cache was read, or a list compiled, in this window: closing keeps it.
    bool cacheRead_ = false;
    bool compiledHere_ = false;
    bool printCancelled_ = false;

    CellCopyGrid* ssList_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QLabel* message_ = nullptr;
    std::array<QAction*, 9> toolButton_{};  // positions 1 to 8
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuSettings_ = nullptr;
    QAction* mnuFileCompile_ = nullptr;
    QAction* mnuFileSave_ = nullptr;
    QAction* mnuFileDelim_ = nullptr;
    QAction* mnuFilePrint_ = nullptr;
    QAction* mnuEditCopy_ = nullptr;
    QAction* mnuEditFind_ = nullptr;
    QAction* mnuFindNext_ = nullptr;
    QAction* mnuSettingsFont_ = nullptr;
    QAction* mnuWindowToolbar_ = nullptr;
    QAction* mnuHelpContents_ = nullptr;
    QPointer<CompileStreetsDialog> compile_;
    QPointer<FindStreetDialog> find_;
    QPointer<TextAttributesDialog> textAtt_;
};

}  // namespace fennick
