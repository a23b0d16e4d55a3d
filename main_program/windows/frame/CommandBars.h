#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandStates.h"
#include "commands/CommandTable.h"

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace orvdesk {

// The main window's menu bar, toolbars and pop-up bands, made from the command table. Every
// band holds its own QAction per tool, so a toolbar button can carry a tooltip and a menu entry
// a key text of their own, while enabled and checked states reach every instance of a tool.
//
// The keys of the commands that act on the design in front are the main window's; a key of a
// command that acts in every window is text in a box of another window; an Alt+key is an access
// key, never a typed character.
class CommandBars : public QObject {
  public:
    struct Handlers {
        std::function<void(std::int32_t id, const std::string& name)> tool;
        std::function<void(const std::string& band)> bandOpen;
        // A tool's description while the pointer rests on it; "" when it leaves.
        std::function<void(const std::string& description)> hover;
    };

    // A tool on one band as this window shows it.
    struct Instance {
        std::string tool;
        std::string caption;
        std::string toolTip;  // toolbar buttons only
        bool beginGroup = false;
        std::string subBand;
        QAction* action = nullptr;
    };
    struct Band {
        std::string name;
        BandType type = BandType::Toolbar;
        std::vector<Instance> tools;
        QMenu* menu = nullptr;        // pop-up bands
        QToolBar* toolbar = nullptr;  // toolbars
        // A toolbar button's pop-up, whose entries repeat the menu's: the menu's carry the keys.
        bool dropDown = false;
    };

    static constexpr const char* kToolbars[] = {"Standard", "Item",  "Branch", "View",
                                                "Auto",     "Macro", "Help"};

    CommandBars(QMainWindow& window, Handlers handlers);
    ~CommandBars() override;

    // Menus and toolbars as at first start.
    void SetupMenus();
    // One of the seven toolbars ("Macro" and "Help" with their pop-up bands), or all for "ALL";
    // any other name builds nothing.
    void BuilldToolbar(std::string_view name);
    // Puts an existing tool on a toolbar as a picture button; an empty band name appends to the
    // toolbar named last. Failures are logged, never raised.
    void AddBtn(std::string_view tool, std::int32_t toolTipText, bool beginGroup,
                std::string_view band);
    // Every band and tool gone.
    void Clear();
    // The band removed from the window; a later build of the same name makes it anew.
    void RemoveBand(std::string_view name);

    // A menu band back to its contents in the command table.
    void ResetBand(std::string_view name);

    // Refilling bands that follow the design.
    void ClearBand(std::string_view band);
    QAction* AppendTool(std::string_view band, std::string_view tool);
    QAction* AddListTool(std::string_view band, std::int32_t id, const std::string& name,
                         const std::string& caption, bool beginGroup);

    // Enabled and checked states reach every instance of a tool; captions and visibility of the
    // recent-file entries only their File menu instances.
    void Apply(const CommandStateMap& states);

    const CommandTable& Table() const { return table_; }
    const std::deque<Band>& Bands() const { return bands_; }
    const Band* FindBand(std::string_view name) const;
    QList<QAction*> Actions(std::string_view tool) const;
    QAction* Action(std::string_view band, std::string_view tool) const;
    QMenu* Menu(std::string_view band) const;
    QToolBar* Toolbar(std::string_view band) const;

    // The toolbars' contents as text, one band a line: the band's name, then its tools with a
    // "|" before a tool that begins a group. Read back by RestoreContents; unknown tools and
    // bands are skipped.
    QByteArray SaveContents() const;
    bool RestoreContents(const QByteArray& contents);
    // Replaces a toolbar's buttons by the tools named, in order; made for the customise dialog.
    void SetToolbarTools(std::string_view band,
                         const std::vector<std::pair<std::string, bool>>& toolsWithGroup);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenu* makeMenu(std::string_view name);
    QWidget* holder(const Band& band) const;
    void place(Band& band, Instance& instance);
    Band* band(std::string_view name);
    Band& addBand(std::string_view name, BandType type);
    QAction* makeAction(Band& band, Instance& instance);
    void rebuild(Band& band);
    void linkSubBand(std::string_view band, std::string_view tool, std::string_view subBand);
    void setPopup(std::string_view name);
    void dispose(Band& gone);
    bool isCommandKey(const QKeySequence& key) const;

    QMainWindow& window_;
    Handlers handlers_;
    CommandTable table_;
    std::deque<Band> bands_;
    std::string currentToolbar_;
    // The command states last applied, given again to instances made later.
    CommandStateMap states_;
};

}  // namespace orvdesk
