#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace welmar {

// One tool of the bar. Tools live in the bar, by id, and bands list them: a band built again
// reuses the tools it had.
struct BarTool {
    int id = 0;
    std::string name;
    std::string caption;
    std::string toolTip;
    // What the status bar shows while the pointer is over the tool.
    std::string description;
    QIcon picture;
    bool pictureOnly = false;
    bool checked = false;
    bool separatorBefore = false;
    // The pop-up band this tool opens; empty for a plain tool.
    std::string subBand;
};

struct BarBand {
    std::string name;
    std::string caption;
    int flags = 0;
    bool popup = false;
    bool visible = true;
    int dockRow = 0;
    std::vector<int> tools;
};

// A small menu and toolbar bar: docked bands in rows, pop-up bands opened by a tool, checkable
// picture buttons, and the events ToolClick, ToolHover, ToolLeave and Reset (offered on each
// docked band's context menu). A layout file, read only, can hide bands and move them to other
// rows.
class BandBar : public QWidget {
  public:
    explicit BandBar(QWidget* parent = nullptr);
    ~BandBar() override;

    // Raises 35 when a band of that name exists already.
    BarBand& AddBand(const std::string& name, bool popup = false);
    void RemoveBand(const std::string& name);
    BarBand* Band(const std::string& name);
    std::vector<std::string> BandNames() const;
    // Adds the tool to the bar (or takes the bar's tool with that id as it is) and lists it on
    // the band.
    BarTool& AddTool(BarBand& band, const BarTool& tool);
    BarTool* Tool(int id);
    void SetChecked(int id, bool checked);

    // Reads "[band]" sections with Visible and DockRow; false when the file is missing.
    bool LoadLayout(const std::string& path);
    // Builds the rows of buttons again from the bands.
    void RecalcLayout();

    std::function<void(BarTool&)> ToolClick;
    std::function<void(BarTool&)> ToolHover;
    std::function<void(BarTool&)> ToolLeave;
    std::function<void(const std::string& band)> Reset;

    // The button of a tool on a shown band; null when none.
    QToolButton* Button(int id) const;
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenu* popupMenu(const BarBand& band);
    void clicked(int id);

    std::vector<std::unique_ptr<BarBand>> bands_;
    std::map<int, BarTool> tools_;
    QVBoxLayout* rows_;
    std::map<int, QToolButton*> buttons_;
};

}  // namespace welmar
