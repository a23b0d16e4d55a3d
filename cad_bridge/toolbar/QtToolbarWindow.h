#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "BandBar.h"
#include "ToolbarPalette.h"
#include "controller/ToolbarWindow.h"
#include "platform/OneShotTimer.h"
#include "symbols/SymbolTool.h"
#include "symbols/SymbolTools.h"

class QLabel;
class QStatusBar;

namespace welmar {

class PaletteSurface;
class ProjectView;

// The symbol toolbar window: a tool window above the CAD program with the bands of symbol
// buttons, the view of the lent project and a one-panel status bar. Every symbol choice is
// stored and sent to the CAD controller 100 ms later, outside the control's event.
class QtToolbarWindow : public QWidget, public ToolbarWindow, private ISubclass, private BandSink {
  public:
    // Tool ids the click handler dispatches on.
    static constexpr int kShowBase = 9001;
    static constexpr int kShowProject = 9004;
    static constexpr int kOpen = 9100;
    static constexpr int kHelp = 9101;
    static constexpr int kSymbolMenu = 10000;

    explicit QtToolbarWindow(Platform& platform, std::unique_ptr<ToolbarPalette> palette = nullptr,
                             QWidget* parent = nullptr);
    ~QtToolbarWindow() override;

    // ToolbarWindow
    void Load() override;
    void SetCad(ToolbarHost* cad) override { objCAD = cad; }
    void Show() override;
    void Unload() override;
    WindowHandle Handle() override;
    SubClass& SubClassControl() override { return *subClass_; }
    void SetStatus(const std::string& text) override;
    std::shared_ptr<ProjectSource> Project() const override;
    void SetProject(std::shared_ptr<ProjectSource> project) override;
    std::shared_ptr<const ItemValues> Item() const override;

    // When the view shows no project, `project` (the item's) becomes its project; then the item
    // of that id is picked.
    void ShowItem(std::shared_ptr<ProjectSource> project, const std::string& itemId);
    // Stores a block code and the item it is for (none for buttons and palettes) and sends them
    // 100 ms later; a new choice within that time replaces the pending one.
    void DelayCommand(const std::string& code, std::shared_ptr<const ItemValues> item);
    // "ALL", or one band by name (case matters).
    void BuildToolbar(const std::string& which);

    // Events of the bar, the project view, the palette picture and the window.
    void ToolClick(BarTool& tool);
    void ToolHover(BarTool& tool);
    void ToolLeave(BarTool& tool);
    void ResetBand(const std::string& band);
    void ItemClick(const ProjectNode& item);
    void MouseDown(int button, int shift, QPoint point);
    void MouseMove(int button, int shift, QPoint point);
    void MouseUp(int button, int shift, QPoint point);
    void KeyDown(int keyCode, int shift);
    void ResizeView();

    // Block codes of the symbol tools by "k" and the tool id; filled as the symbol bands are
    // built.
    std::map<std::string, std::string>& ToolCodes() { return toolCodes_; }
    static std::string ToolKey(int id) { return "k" + std::to_string(id); }
    int& ToolCount() { return toolCount_; }
    bool ToolsBuilt() const { return toolsBuilt_; }
    bool ViewShown() const { return viewShown_; }

    BandBar& Bar() { return *bar_; }
    ProjectView& View() { return *view_; }
    welmar::PaletteSurface& PaletteSurface() { return *picDropDown_; }
    // The symbol buttons of the Base, Strand and Design bands.
    const SymbolTools& Symbols() const { return symbols_; }
    const std::string& PendingCode() const { return pendingCode_; }
    QString StatusText() const;

    // Pictures of the tools by resource number; by default the bridge's own pictures.
    void SetPictureSource(std::function<QIcon(int resource)> source) {
        pictures_ = std::move(source);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam, bool& nodef) override;
    void buildMain();
    void buildSymbolBand(const std::string& name);
    // BandSink: a symbol button on its band, its command key kept by its id.
    void AppendTool(const std::string& band, const SymbolTool& tool, bool beginGroup) override;
    void sendPending();
    // The window's help topic, opened by the Help button and by F1.
    void showHelp();
    void layoutClient();
    int captionHeight() const;

    Platform& platform_;
    ToolbarHost* objCAD = nullptr;
    std::unique_ptr<ToolbarPalette> m_cMTB;
    std::unique_ptr<SubClass> subClass_;
    std::unique_ptr<OneShotTimer> m_Timer;
    std::unique_ptr<OneShotTimer> firedTimer_;
    std::string pendingCode_;
    std::shared_ptr<const ItemValues> pendingItem_;
    std::map<std::string, std::string> toolCodes_;
    int toolCount_ = 0;
    bool toolsBuilt_ = false;
    bool viewShown_ = true;
    std::function<QIcon(int)> pictures_;
    SymbolTools symbols_;

    QWidget* caption_ = nullptr;
    BandBar* bar_;
    QWidget* client_;
    ProjectView* view_;
    QStatusBar* statusBar_;
    QLabel* panel_;
    welmar::PaletteSurface* picDropDown_;
};

}  // namespace welmar
