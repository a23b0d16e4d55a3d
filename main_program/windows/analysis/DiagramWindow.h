#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/Forms.h"
#include "windows/analysis/DiagramView.h"
#include "windows/analysis/ToolWindowFrame.h"

class QAction;
class QMenu;
class QMenuBar;

namespace orvdesk {

// The diagram window: the drawn network under a small menu of grid, snap, zoom, background
// picture, copy to diagram, print preview and print. The menu's arrangement is kept per user in
// "Diagram.tbr".
class DiagramWindow : public ToolWindow<ToolForm> {
  public:
    explicit DiagramWindow(QWidget* parent = nullptr);

    DiagramView& Diagram() { return *diagram_; }
    QMenuBar& Bar() { return *bar_; }
    // A band's menu ("MainBand", "ZoomBand") and a tool's entry on it.
    QMenu* Band(const std::string& band) const;
    QAction* Tool(const std::string& band, const std::string& tool) const;

    // The bar's events: a tool chosen, a band about to open, a right click on the diagram.
    void ActBarClick(int id);
    void BandOpen(const std::string& band);
    void RightClick(float x, float y);
    // Asks for a background picture; a cancelled dialog or an unreadable file change nothing.
    void PromptBackground();

    static std::filesystem::path LayoutFile();
    // Reads the arrangement; a missing or unreadable file leaves the bands as built.
    bool RestoreLayout(const std::filesystem::path& file);
    void SaveLayout(const std::filesystem::path& file) const;

  protected:
    void loadContents(StepRunner& step) override;
    // The window has no default share of the area; its first place is a size to work in.
    std::optional<QRect> fixedDefaultPlace(const QSize& area) const override;
    void unloadContents() override;
    void changeEvent(QEvent* event) override;

  private:
    struct Entry {
        std::string tool;
        bool beginGroup;
    };
    void buildBands();
    void rebuild(const std::string& band);

    QMenuBar* bar_;
    DiagramView* diagram_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, std::vector<Entry>> bands_;
    std::map<std::string, QAction*> actions_;
};

std::unique_ptr<ToolForm> NewQtDiagramForm(QWidget* parent = nullptr);

}  // namespace orvdesk
