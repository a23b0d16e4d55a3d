/*
 * Hosts a diagram view under a menu bar whose entries come from one static table of tools. The
 * table is copied into a list per band, the lists are turned into menu actions, and an action
 * without a submenu passes its numeric id to one dispatcher that drives the view. Loading resets
 * the lists, lays the user's saved arrangement over them, sets the zoom to 100% and then attaches
 * the project; unloading writes the arrangement and detaches the project. The lists are what is
 * saved, so a change to them shows only once the band is rebuilt.
 */
#include "windows/analysis/DiagramWindow.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QAction>
#include <QDataStream>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <automation/Error.h>
#include <kallow/PromptService.h>
#include <zemtra/WholeFile.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/StepRunner.h"
#include "windows/frame/SheetArrangement.h"
#include "windows/shared/LoggedStep.h"
#include "windows/shared/PopupMenuHolder.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {

// The diagram has no size limit and no default place, opens docked whatever it was, and shows
// its own menu on a right click.
const ToolWindowTraits kDiagramTraits{
    orvdAppWindowDiagram, "frmDiagram", "Diagram", 0,           "Diagram", QSize(),
    std::nullopt,         false,        true,      std::nullopt};

// One entry of a band. An entry with a subBand opens that band's menu and needs no handler; the
// others send their id to ActBarClick. The name is both the key in the saved arrangement and the
// action's object name, so after a rename, files that hold the old name lose that entry.
struct ToolDef {
    int id;
    const char* name;
    const char* caption;
    const char* band;
    bool beginGroup = false;
    const char* subBand = nullptr;
    bool checkable = false;
};

// The order here is the built-in order on each band. ActBarClick finds the zoom entries by
// position: eight rows come before id 100, so id 104 is row 104 - 100 + 8 = 12, which is p100. A
// row added or removed above the zoom entries means changing that 8, and the ten zoom rows must
// stay in id order.
const std::array<ToolDef, 18> kTools{{
    {99, "Diagram", "Diagram", "Top", false, "MainBand"},
    {0, "Grid", "Grid", "MainBand", false, nullptr, true},
    {1, "Snap", "Snap to Grid", "MainBand", false, nullptr, true},
    {2, "Zoom", "Zoom", "MainBand", false, "ZoomBand"},
    {3, "Background", "Background Picture...", "MainBand", true},
    {5, "Copy", "Copy to Diagram", "MainBand", true},
    {7, "Preview", "Print Preview", "MainBand", true, nullptr, true},
    {8, "Print", "Print", "MainBand"},
    {100, "p500", "500%", "ZoomBand", false, nullptr, true},
    {101, "p400", "400%", "ZoomBand", false, nullptr, true},
    {102, "p300", "300%", "ZoomBand", false, nullptr, true},
    {103, "p200", "200%", "ZoomBand", false, nullptr, true},
    {104, "p100", "100%", "ZoomBand", false, nullptr, true},
    {105, "p75", "75%", "ZoomBand", false, nullptr, true},
    {106, "p50", "50%", "ZoomBand", false, nullptr, true},
    {107, "p25", "25%", "ZoomBand", false, nullptr, true},
    {108, "p10", "10%", "ZoomBand", false, nullptr, true},
    {109, "Fit", "Fit to Window", "ZoomBand", false, nullptr, true},
}};
// Its size to work in, and the least it opens at to stay off the other windows (pixels).
constexpr int kWorkWidth = 480;
constexpr int kWorkHeight = 320;
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 200;

// Runs parallel to ids 100 to 109, in percent: id 105 takes entry 5, which is 75. The closing 0
// goes with Fit to Window.
constexpr std::array<int, 10> kZooms{500, 400, 300, 200, 100, 75, 50, 25, 10, 0};
// The order in which bands are rebuilt and saved. A band named here needs at least one row in
// kTools, because SaveLayout looks its list up with at().
constexpr std::array<const char*, 3> kBands{"Top", "MainBand", "ZoomBand"};

// Band and name must both match, so a known tool listed under the wrong band counts as unknown and
// gives null.
const ToolDef* findTool(const std::string& band, const std::string& name) {
    for (const auto& tool : kTools)
        if (band == tool.band && name == tool.name)
            return &tool;
    return nullptr;
}

// The file of the main window's bars has the same shape: a mark, a version, then the bands.
constexpr quint32 kBandsMagic = 0x4f52'5644;  // "ORVD"
// RestoreLayout accepts this exact number only; raising it makes files already written fall back
// to the built-in bands.
constexpr quint32 kBandsVersion = 1;
constexpr const char* kBandsHeader = "Orvane diagram bands";

const char* const kFilters[] = {
    "Graphics Files (*.bmp *.gif *.jpg *.emf *.wmf)",
    "Bitmap Files (*.bmp)",
    "GIF Files (*.gif)",
    "JPEG Files (*.jpg)",
    "Enhanced Metafiles (*.emf)",
    "Windows Metafiles (*.wmf)",
    "All Files (*)",
};

}  // namespace

// The view is created without a parent; adding it to the layout makes this window its owner. The
// bands are built here as well as at load, so that Band and Tool have something to return before
// loadContents runs.
DiagramWindow::DiagramWindow(QWidget* parent)
    : ToolWindow<ToolForm>(kDiagramTraits, parent),
      bar_(new QMenuBar(this)),
      diagram_(new DiagramView) {
    bar_->setObjectName("ActiveBar1");
    // Inside a sub-window the bar belongs to the window, not to the program's menu.
    bar_->setNativeMenuBar(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar_);
    layout->addWidget(diagram_);
    diagram_->onRightClick = [this](int, float x, float y) { RightClick(x, y); };
    buildBands();
}

// Runs in the constructor and again at load, so it has to be repeatable: the lists start empty,
// but a menu is created once and kept, which stops aboutToShow from being connected twice. Both
// menus must exist before the first rebuild, since Top refers to the menu of MainBand, and
// MainBand to that of ZoomBand.
void DiagramWindow::buildBands() {
    bands_.clear();
    for (const auto& tool : kTools)
        bands_[tool.band].push_back({tool.name, tool.beginGroup});
    for (const char* name : {"MainBand", "ZoomBand"}) {
        if (!menus_.contains(name)) {
            auto* menu = new QMenu(this);
            menu->setObjectName(name);
            const std::string band = name;
            connect(menu, &QMenu::aboutToShow, this, [this, band] { BandOpen(band); });
            menus_[name] = menu;
        }
    }
    for (const char* band : kBands)
        rebuild(band);
}

// Replaces the actions of one band by those its list in bands_ now asks for.
void DiagramWindow::rebuild(const std::string& band) {
    QWidget* holder = band == "Top" ? static_cast<QWidget*>(bar_) : menus_.at(band);
    for (QAction* old : holder->actions()) {
        holder->removeAction(old);
        // A submenu's action belongs to its QMenu, which is kept, so it is only taken off the
        // holder. The others are deleted later rather than at once, because their check state is
        // still read through actions_ further down.
        if (!old->menu())
            old->deleteLater();
    }
    for (const Entry& entry : bands_[band]) {
        const ToolDef* tool = findTool(band, entry.tool);
        if (!tool)
            continue;
        // The separator is an action of its own without an object name, so Tool does not find it,
        // and the next rebuild removes it with the rest.
        if (entry.beginGroup) {
            auto* separator = new QAction(holder);
            separator->setSeparator(true);
            holder->addAction(separator);
        }
        QAction* action = nullptr;
        if (tool->subBand) {
            QMenu* sub = menus_.at(tool->subBand);
            sub->setTitle(tool->caption);
            action = sub->menuAction();
            holder->addAction(action);
        } else {
            // Carries the tick over to the new action: if p100 was ticked before the rebuild, its
            // replacement starts ticked. On the first build there is no earlier action and the
            // tick starts off.
            const bool wasChecked =
                actions_.contains(tool->name) && actions_[tool->name]->isChecked();
            action = new QAction(tool->caption, holder);
            action->setCheckable(tool->checkable);
            action->setChecked(wasChecked);
            const int id = tool->id;
            // The triggered signal comes from a user's choice or a call to trigger(), not from
            // setChecked, so ticks can be set from code without running the command.
            connect(action, &QAction::triggered, this, [this, id] { ActBarClick(id); });
            holder->addAction(action);
        }
        action->setObjectName(tool->name);
        action->setData(tool->id);
        actions_[tool->name] = action;
    }
}

// Top is a menu bar and not in menus_, so asking for it gives null, as does an unknown name.
QMenu* DiagramWindow::Band(const std::string& band) const {
    const auto it = menus_.find(band);
    return it == menus_.end() ? nullptr : it->second;
}

// Searches the actions now on the band, not the table, so a tool that the saved arrangement leaves
// out gives null.
QAction* DiagramWindow::Tool(const std::string& band, const std::string& tool) const {
    QWidget* holder = band == "Top" ? static_cast<QWidget*>(bar_) : Band(band);
    if (!holder)
        return nullptr;
    for (QAction* action : holder->actions())
        if (action->objectName() == QString::fromStdString(tool))
            return action;
    return nullptr;
}

std::optional<QRect> DiagramWindow::fixedDefaultPlace(const QSize& area) const {
    // Opened on demand, it goes where it covers none of the tool windows that are open, and as
    // little of the sheets as it can; on a screen too small for that, where it covers the
    // least, never the item detail's levels nor a row of the toolbox.
    std::vector<QRect> tools;
    std::vector<QRect> keepClear;
    std::vector<QRect> sheets;
    if (QMdiArea* mdi = dockArea()) {
        for (QMdiSubWindow* sub : mdi->subWindowList()) {
            if (sub == Placed() || !sub->isVisible() || sub->isMinimized())
                continue;
            if (dynamic_cast<SheetWindow*>(sub)) {
                sheets.push_back(sub->geometry());
                continue;
            }
            tools.push_back(sub->geometry());
            // The item detail and the toolbox go into both lists: they are tool windows like the
            // others and also the ones to keep clear.
            const auto* tool = dynamic_cast<const ToolWindowFrame*>(sub->widget());
            if (tool && (tool->Traits().window == orvdAppWindowInfo ||
                         tool->Traits().window == orvdAppWindowToolbox))
                keepClear.push_back(sub->geometry());
        }
    }
    // The size it was designed for, grown to a share of a large area; smaller only where the
    // free part is.
    const QSize wanted(std::max(kWorkWidth, area.width() * 3 / 10),
                       std::max(kWorkHeight, area.height() * 3 / 10));
    // An area of 2000 by 1000 has shares of 600 by 300, so the wanted size is 600 by 320. The
    // least size is cut to the area: in one of 300 by 600 it is 300 by 200.
    return ToolWindowPlace(area, tools, keepClear, sheets, wanted,
                           QSize(kLeastWidth, kLeastHeight).boundedTo(area));
}

// The order matters: the bands go back to their built-in state before the file is laid over them,
// and the zoom is chosen after that, so that its tick lands on the actions that stay.
void DiagramWindow::loadContents(StepRunner&) {
    // Only logged: a diagram that cannot do all of its set-up still shows.
    constexpr const char* kSource = "Orvdesk.frmDiagram.Load";
    // Made to float before (by an automation client), it still opens docked; the manager is
    // told, so that its keep-on-top state says so too.
    RunLogged(kSource, [this] {
        if (!Floating())
            return;
        // The manager is asked only if this is the form it holds; otherwise the window docks
        // itself and the manager's state is left alone.
        AppWindow& window = app()->AppWindows().Item(orvdAppWindowDiagram);
        if (window.MyForm() == this)
            window.SetKeepOnTop(false);
        else
            setFloating(false);
    });
    RunLogged(kSource, [this] { buildBands(); });
    // A missing or foreign file leaves the bands as built, without a word.
    try {
        RestoreLayout(LayoutFile());
    } catch (...) {
    }
    // Takes the same path as a click on 100%, so the tick on p100 and the zoom of the view agree
    // from the start.
    RunLogged(kSource, [this] { ActBarClick(104); });
    RunLogged(kSource, [this] {
        // Looked up at each use: the service form may end before this window does.
        diagram_->SetPictures([this](const QString& key) {
            PopupMenuHolder* res = app() ? PopupMenuHolder::From(*app()) : nullptr;
            return res ? res->CadItemImages().Picture(key) : QPixmap();
        });
        diagram_->SetProject(app()->ActiveProject());
    });
}

// The folder comes first, because the file cannot be created without it. Each step is logged on
// its own, so that a failed save does not keep the project attached to the view.
void DiagramWindow::unloadContents() {
    constexpr const char* kSource = "Orvdesk.frmDiagram.QueryUnload";
    RunLogged(kSource, [] { std::filesystem::create_directories(LayoutFile().parent_path()); });
    RunLogged(kSource, [this] { SaveLayout(LayoutFile()); });
    RunLogged(kSource, [this] { diagram_->SetProject(nullptr); });
}

void DiagramWindow::changeEvent(QEvent* event) {
    ToolWindow<ToolForm>::changeEvent(event);
    // ActivationChange arrives on losing activation as well as on gaining it; the second test lets
    // only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        diagram_->Activate();
}

// The toggles flip the state held by the view, not the tick of the action, so a call from code
// works like a click. Ids 2 and 99 stand for submenus and fall to the default branch, where an id
// outside 100 to 109 does nothing.
void DiagramWindow::ActBarClick(int id) {
    try {
        switch (id) {
            case 0:
                diagram_->SetGrid(!diagram_->Grid());
                break;
            case 1:
                diagram_->SetSnap(!diagram_->Snap());
                break;
            case 3:
                PromptBackground();
                break;
            case 5:
                diagram_->CopyToDiagram();
                break;
            case 7:
                diagram_->SetPreview(!diagram_->Preview());
                break;
            case 8:
                diagram_->PrintDiagram();
                break;
            default:
                if (id >= 100 && id <= 109) {
                    const QString chosen =
                        QString::fromUtf8(kTools[static_cast<std::size_t>(id - 100 + 8)].name);
                    // Clicking a checkable action has already flipped its own tick, so choosing
                    // the current zoom again would clear it. Setting the tick on every entry
                    // leaves just the chosen one on.
                    for (QAction* action : Band("ZoomBand")->actions())
                        action->setChecked(action->objectName() == chosen);
                    diagram_->SetZoom(kZooms[static_cast<std::size_t>(id - 100)]);
                }
                break;
        }
    } catch (const automation::Error& error) {
        reportError(error, "ActBarClick");
    }
}

// Takes the ticks from the view right before the menu shows, since a direct call to ActBarClick
// changes the view without touching them. The zoom ticks are kept by ActBarClick itself, so
// ZoomBand needs nothing here.
void DiagramWindow::BandOpen(const std::string& band) {
    if (band != "MainBand")
        return;
    try {
        Tool(band, "Grid")->setChecked(diagram_->Grid());
        Tool(band, "Snap")->setChecked(diagram_->Snap());
        Tool(band, "Preview")->setChecked(diagram_->Preview());
    } catch (const automation::Error& error) {
        reportError(error, "BandOpen");
    }
}

// The position is in the view's own coordinates and is rounded to whole pixels, so 10.6 becomes
// 11. The popup call returns at once; its aboutToShow signal leads to BandOpen.
void DiagramWindow::RightClick(float x, float y) {
    const QPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    Band("MainBand")->popup(diagram_->mapToGlobal(at));
}

void DiagramWindow::PromptBackground() {
    kallow::FileRequest request;
    for (const char* filter : kFilters)
        request.nameFilters << QString::fromUtf8(filter);
    const auto chosen = kallow::PromptService::Current().OpenFile(this, request);
    if (!chosen)
        return;
    // Windows metafiles have no reader here; like any unreadable picture they change nothing.
    QPixmap picture;
    if (picture.load(*chosen))
        diagram_->SetBackgroundPicture(picture);
}

std::filesystem::path DiagramWindow::LayoutFile() {
    return std::filesystem::path(zemtra::ZemtraSettings::UserFolder()) / "Diagram.tbr";
}

// Writes a header line, then one line per band with tab-separated tools, where a leading "|" marks
// the start of a group. The built-in MainBand line holds Grid, Snap, Zoom, |Background, |Copy,
// |Preview and Print.
void DiagramWindow::SaveLayout(const std::filesystem::path& file) const {
    QByteArray text = kBandsHeader;
    text += '\n';
    for (const char* band : kBands) {
        text += band;
        for (const Entry& entry : bands_.at(band)) {
            text += '\t';
            if (entry.beginGroup)
                text += '|';
            text += QByteArray::fromStdString(entry.tool);
        }
        text += '\n';
    }
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Fixes the encoding whatever Qt the program runs with; RestoreLayout has to set the same
    // version.
    stream.setVersion(QDataStream::Qt_6_0);
    stream << kBandsMagic << kBandsVersion << text;
    if (const auto failure = zemtra::WholeFile::Replace(file, bytes.toStdString()))
        throw automation::Error(automation::platform_error::PathFileAccess,
                                "Orvdesk.frmDiagram.SaveLayout",
                                "The file \"" + file.string() + "\" " + failure->what + ".");
}

// Every check comes before the first change, so a false result leaves the bands untouched. After
// that a band with a line is replaced as a whole, and tools missing from its line disappear, while
// a band without a line stays as it was.
bool DiagramWindow::RestoreLayout(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&in);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    QByteArray text;
    stream >> magic >> version >> text;
    if (stream.status() != QDataStream::Ok || magic != kBandsMagic || version != kBandsVersion ||
        !stream.atEnd())
        return false;
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.front() != kBandsHeader)
        return false;
    lines.removeFirst();
    // The text ends in a newline, so the last piece is empty; its empty band name matches no band
    // and is skipped.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        const std::string band = fields.front().toStdString();
        if (!bands_.contains(band))
            continue;
        std::vector<Entry> entries;
        // Field 0 is the band, so tools start at 1. "|Copy" gives the tool Copy with a group
        // start, "Copy" the same tool without one.
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const bool group = fields[i].startsWith('|');
            const std::string tool = fields[i].mid(group ? 1 : 0).toStdString();
            // Tools of another version of the program are skipped.
            if (findTool(band, tool))
                entries.push_back({tool, group});
        }
        bands_[band] = std::move(entries);
        rebuild(band);
    }
    return true;
}

std::unique_ptr<ToolForm> NewQtDiagramForm(QWidget* parent) {
    return std::make_unique<DiagramWindow>(parent);
}

}  // namespace orvdesk
