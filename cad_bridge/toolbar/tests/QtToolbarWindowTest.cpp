/*
 * Drives a QtToolbarWindow through its public event methods, through Qt key and mouse events and,
 * on an X server, through xdotool, then checks the bands, the project view, the status text and
 * what reaches the controller. The fixture hands over a loaded window on a fake platform, with a
 * palette double that writes into the fixture's list and a host double that keeps its own. A test
 * that wants commands sent calls SetCad(&host) first and then advances the fake clock by 100 ms,
 * because the window sends its stored choice only from a one-shot timer. Pointer drags and the
 * band menu need xcb and xdotool, and those tests skip themselves without them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <brannoc/Brannoc.h>
#include <kallow/ScriptedPromptService.h>

#include "controller/BrannocProjectSource.h"
#include "controller/ItemValues.h"
#include "controller/tests/BridgeFolders.h"
#include "controller/tests/TapStreet.h"
#include "platform/FakePlatform.h"
#include "toolbar/ProjectView.h"
#include "toolbar/QtToolbarWindow.h"

namespace welmar {
namespace {

// The CAD controller as the toolbar sees it: what was sent, opened and forwarded.
struct HostDouble : ToolbarHost {
    void SendCommand(const std::string& code, const ItemValues* item) override {
        // The item is null for buttons and palette cells, which leaves the bare code; a project
        // item gives text such as "ORV_Tap2 for T2".
        sent.push_back(code + (item ? " for " + item->Name() : ""));
    }
    void PromptProject() override { sent.push_back("PromptProject"); }
    void WndMessageX(WindowHandle, std::uint32_t message, std::int64_t, std::int64_t,
                     bool& nodef) override {
        sent.push_back("message " + std::to_string(message));
        // Claims the message, so that Deliver returns true once the window forwards to this host.
        nodef = true;
    }
    std::vector<std::string> sent;
};

// A palette with one row of three cells, 20 pixels wide, from (10, 10): the toolbar's calls
// are recorded.
struct PaletteDouble : ToolbarPalette {
    void Create(QWidget*) override { calls->push_back("Create"); }
    void Destroy() override { calls->push_back("Destroy"); }
    void SetIndex(int index) override { calls->push_back("Index " + std::to_string(index)); }
    void Show(QPoint at) override {
        shown = true;
        calls->push_back("Show " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    }
    void Hide() override {
        // MouseUp hides the palette after a release whether or not a cell was hit, so tests read
        // this flag to see that a key or press ended the choice.
        shown = false;
        calls->push_back("Hide");
    }
    bool IsShown() const override { return shown; }
    // Points beyond the three cells count as inside too; a press needs a negative coordinate, such
    // as (-5, 3), to close the palette.
    bool InRect(QPoint p) const override { return p.x() >= 0 && p.y() >= 0; }
    std::string Command(int column, int row) const override {
        // Row 0 gives an empty code. MouseUp tests only the column, so a point in a column but
        // below the row still sends that empty code.
        return row == 1 ? "ORV_Cell" + std::to_string(column) : "";
    }
    void SizePalette(QWidget*) override { calls->push_back("Size"); }
    void SetPicture(QWidget*, int resource) override {
        calls->push_back("Picture " + std::to_string(resource));
    }
    // Painting is not recorded: ToolClick paints after showing the palette, yet the recorded list
    // ends with Show.
    Cell PaintPalette(QPoint p, int) override {
        Cell cell;
        // Columns count from 1: x 15 gives 5 / 20 + 1 = 1, x 35 gives 25 / 20 + 1 = 2 and x 69
        // gives 3. The lower bound has to be tested first, since integer division rounds toward
        // zero and x 5 would otherwise land in column 1 as well.
        if (p.x() >= 10 && p.x() < 70)
            cell.column = (p.x() - 10) / 20 + 1;
        // The row depends on the column, so a cell never has a row without a column; the reverse,
        // column 2 with row 0, does occur at (35, 50).
        if (cell.column > 0 && p.y() >= 10 && p.y() < 30)
            cell.row = 1;
        return cell;
    }
    Key PaletteKey(int keyCode) override {
        Key key;
        key.handled = true;
        // Return and Space pick at the remembered point. Right moves it by one cell, from (15, 15)
        // in column 1 to (35, 15) in column 2, and nothing stops it at the last cell: a third
        // Right gives x 75, which is no cell.
        key.point = current;
        // The point is left as it is, for KeyDown ignores it on escape and releases at (-1, -1)
        // instead.
        if (keyCode == Qt::Key_Escape)
            key.escape = true;
        else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Space)
            key.pick = true;
        else if (keyCode == Qt::Key_Right)
            key.point = current = current + QPoint(20, 0);
        else
            key.handled = false;
        // With handled false, KeyDown returns without moving, picking or hiding.
        return key;
    }
    // Borrowed from the fixture and used without a null check, so it has to be set before Load
    // calls Create.
    std::vector<std::string>* calls = nullptr;
    // Tests set this directly to have an open palette without the calls a palette button makes.
    bool shown = false;
    // Kept from key to key and not reset by Hide, so a later Right goes on from where the last one
    // stopped.
    QPoint current{15, 15};
};

// The window is built and loaded before the test body runs. A test that needs another layout file,
// or a second start, replaces it with a window of its own on the same desktop; from then on
// `palette` points to a destroyed object and must not be used.
class FrmToolbarTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        // The prompt service takes ownership below; this raw pointer stays behind to read the
        // recorded prompts and is good only until TearDown replaces the service.
        prompts = new kallow::ScriptedPromptService;
        kallow::PromptService::Install(std::unique_ptr<kallow::PromptService>(prompts));
        auto made = std::make_unique<PaletteDouble>();
        // Has to come before Load, whose Create call is the first entry in the list.
        made->calls = &paletteCalls;
        // Taken before the move, which leaves `made` empty. The window owns the palette, and
        // Unload destroys it by putting an IdlePalette in its place.
        palette = made.get();
        toolbar = std::make_unique<QtToolbarWindow>(desktop, std::move(made));
        toolbar->Load();
    }
    void TearDown() override {
        // The window goes first, while the platform it refers to, the host it points to and the
        // prompt service are all still there.
        toolbar.reset();
        kallow::PromptService::Install(nullptr);
        BridgeFolders::TearDown();
    }

    // Calls the handler directly, with no pointer event. The tool is dereferenced unchecked, so
    // the id must be one the loaded bar has.
    void Click(int id) { toolbar->ToolClick(*toolbar->Bar().Tool(id)); }
    // One line for each band in the bar's own order, as "Strand row 2 hidden"; a popup shows
    // "popup" in place of a row, since it is not docked.
    std::vector<std::string> Bands() {
        std::vector<std::string> rows;
        for (const auto& name : toolbar->Bar().BandNames()) {
            const BarBand* band = toolbar->Bar().Band(name);
            rows.push_back(name +
                           (band->popup ? " popup" : " row " + std::to_string(band->dockRow)) +
                           (band->visible ? "" : " hidden"));
        }
        return rows;
    }
    bool Checked(int id) { return toolbar->Bar().Tool(id)->checked; }

    // Declared before the window and so destroyed after it, for the window and its timers hold a
    // reference to the platform.
    FakePlatform desktop;
    HostDouble host;
    kallow::ScriptedPromptService* prompts = nullptr;
    std::vector<std::string> paletteCalls;
    PaletteDouble* palette = nullptr;
    std::unique_ptr<QtToolbarWindow> toolbar;
};

TEST_F(FrmToolbarTest, LoadBuildsTheBandsInTheirRowsWithTheShowSwitchesChecked) {
    // "Symbols" comes second because buildMain adds it while filling "Main", before the three
    // symbol bands are built.
    EXPECT_EQ(Bands(), (std::vector<std::string>{"Main row 0", "Symbols popup", "Base row 1",
                                                 "Strand row 2", "Design row 3"}));
    // The order of placing, not of the ids: the symbol menu, 10000, is added before Open and Help.
    EXPECT_EQ(toolbar->Bar().Band("Main")->tools,
              (std::vector<int>{9001, 9002, 9003, 9004, 10000, 9100, 9101}));
    std::vector<std::string> palettes;
    for (const int id : toolbar->Bar().Band("Symbols")->tools)
        palettes.push_back(std::to_string(id) + " " + toolbar->Bar().Tool(id)->name + " " +
                           toolbar->Bar().Tool(id)->caption);
    EXPECT_EQ(palettes.front(), "10001 MenuBase Base");
    // Position 5 holds id 10000 + 6, built from the sixth palette entry: the name takes the short
    // form and the caption the long one.
    EXPECT_EQ(palettes[5], "10006 MenuDistDB Distribution data block");
    EXPECT_EQ(palettes.back(), "10010 MenuPower Power");
    for (const int id : {9001, 9002, 9003, 9004})
        EXPECT_TRUE(Checked(id)) << id;
    // The id is read from the band rather than written here; AppendTool stored the block code
    // under "k" and that id.
    const int strandLine = toolbar->Bar().Band("Strand")->tools.front();
    EXPECT_EQ(toolbar->Bar().Tool(strandLine)->caption, "Strand Line");
    EXPECT_EQ(toolbar->ToolCodes()[QtToolbarWindow::ToolKey(strandLine)], "ORV_SStrand");
    EXPECT_EQ(toolbar->Bar().Tool(9002)->toolTip, "Show Strand");
    EXPECT_EQ(toolbar->windowTitle(), "Orvane");
    EXPECT_EQ(toolbar->minimumSize(), QSize(100, 50));
    EXPECT_FALSE(toolbar->windowFlags() & Qt::WindowCloseButtonHint);
    // Loading creates the palette and nothing more: sizing, picture and showing wait for a palette
    // button.
    EXPECT_EQ(paletteCalls, (std::vector<std::string>{"Create"}));
}

TEST_F(FrmToolbarTest, LayoutFileHidesABandButNotItsRow) {
    // The layout file is read in Load, so the window that has already loaded is dropped and a new
    // one is made once the file is there.
    toolbar.reset();
    WriteFile(Root() / "config" / "CADTools.tbr",
              "[Strand]\nVisible=false\nDockRow=7\n[Main]\nDockRow=2\n");
    toolbar = std::make_unique<QtToolbarWindow>(desktop);
    toolbar->Load();
    // The rows 7 and 2 of the file are overruled, since Load gives each docked band its own row
    // afterwards. Visible=false is kept, and it also unchecks 9002, the switch of the second band
    // word.
    EXPECT_EQ(Bands(), (std::vector<std::string>{"Main row 0", "Symbols popup", "Base row 1",
                                                 "Strand row 2 hidden", "Design row 3"}));
    EXPECT_TRUE(Checked(9001));
    EXPECT_FALSE(Checked(9002));
    // The handler takes the band from the tool's name: "ShowStrand" without its first four letters
    // is "Strand".
    Click(9002);
    EXPECT_TRUE(Checked(9002));
    EXPECT_EQ(Bands()[3], "Strand row 2");
    Click(9001);
    EXPECT_EQ(Bands()[2], "Base row 1 hidden");
}

TEST_F(FrmToolbarTest, ProjectViewFollowsTheHeightAndTheShowProjectSwitch) {
    toolbar->show();
    // The bands wrap at the width inside the window's one-pixel border, below its caption.
    const int barHeight = toolbar->Bar().heightForWidth(298);
    // The bar's y is the top border plus the caption, and the added 1 is the bottom border.
    // layoutClient takes off the same amounts, so a window of chrome + barHeight + n leaves the
    // client exactly n pixels.
    const int chrome = toolbar->Bar().y() + 1;
    // 255 / 15 = 17, so the view is hidden at a client height of 21 and appears at 22.
    const int status = 255 / 15;
    const struct {
        int clientHeight;
        bool showProject;
        bool visible;
    } cases[] = {
        {status + 4, true, false},  // not taller than the status bar and 4 pixels
        {status + 5, true, true},  {200, true, true},
        {200, false, false},       {status + 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientHeight);
        // A click toggles, and the switch keeps its state from case to case, so it is clicked only
        // when it differs from what the case wants.
        if (Checked(QtToolbarWindow::kShowProject) != c.showProject)
            Click(QtToolbarWindow::kShowProject);
        // The width must stay 300: without the two border pixels that is the 298 for which the
        // bar's height was taken.
        toolbar->resize(300, chrome + barHeight + c.clientHeight);
        EXPECT_EQ(toolbar->View().isVisible(), c.visible);
        if (c.visible) {
            // The view gets all the height above the status bar: 22 - 17 = 5 pixels in the
            // smallest visible case, 183 at 200.
            EXPECT_EQ(toolbar->View().height(), c.clientHeight - status);
        }
    }
    EXPECT_FALSE(toolbar->ViewShown());
    // The last case left the switch off. A second Load on the same window sets it on again, so the
    // choice does not outlast a load.
    toolbar->Load();
    EXPECT_TRUE(Checked(QtToolbarWindow::kShowProject));
    EXPECT_TRUE(toolbar->ViewShown());
}

TEST_F(FrmToolbarTest, ResetOfSymbolsRemovesItAndResetOfMainKeepsOneSymbolsBand) {
    // BuildToolbar knows no band of this name, so the reset removes it and builds nothing; it
    // returns only with "Main".
    toolbar->ResetBand("Symbols");
    EXPECT_EQ(toolbar->Bar().Band("Symbols"), nullptr);
    toolbar->ResetBand("Main");
    // A band made anew goes to the end of the list, while its docking row is given back, hence
    // "Main" last but in row 0.
    EXPECT_EQ(Bands(), (std::vector<std::string>{"Base row 1", "Strand row 2", "Design row 3",
                                                 "Main row 0", "Symbols popup"}));
    toolbar->ResetBand("Main");  // "Symbols" is there already: refused, logged, Main still built
    EXPECT_EQ(toolbar->Bar().BandNames().size(), 5u);
    // The refusal stays inside the block that builds "Symbols", so the tools after it are still
    // added: four Show switches, the symbol menu, Open and Help make seven.
    EXPECT_EQ(toolbar->Bar().Band("Main")->tools.size(), 7u);
    EXPECT_EQ(Logged().back().source, "WelmarfrmToolbar.Load");
}

TEST_F(FrmToolbarTest, EveryToolClickEndsWithAnEmptyStatusAndHoverShowsTheDescription) {
    toolbar->SetCad(&host);
    // These ids take the different ways through ToolClick: a symbol, a band switch, the project
    // switch, Open, Help, the symbol menu and a palette. 10000 is not above 10000, so it is
    // handled among the 9000 ids, matches no name there and only clears the status.
    for (const int id : {5, 9001, 9004, 9100, 9101, 10000, 10003}) {
        SCOPED_TRACE(id);
        toolbar->SetStatus("help of the last tool");
        Click(id);
        EXPECT_EQ(toolbar->StatusText(), "");
    }
    toolbar->ToolHover(*toolbar->Bar().Tool(5));
    EXPECT_EQ(toolbar->StatusText(), "Road [ORV_BaseRoadD]");
    toolbar->ToolLeave(*toolbar->Bar().Tool(5));
    EXPECT_EQ(toolbar->StatusText(), "");

    // Open asks the controller; Help opens topic 11000.
    EXPECT_EQ(host.sent, (std::vector<std::string>{"PromptProject"}));
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    EXPECT_TRUE(prompts->Prompts()[0].text.contains(QStringLiteral("11000.html")));
    // The symbol was clicked first, but its code has waited for the clock since then. The later
    // clicks store no command, so none of them replaced it, and it arrives after "PromptProject".
    desktop.Advance(100);
    EXPECT_EQ(host.sent.back(), "ORV_BaseRoadD");
}

// F1 opens the page the Help button opens, typed on the window or in its project view; on a
// real display (scripts/with-xvfb.sh) it goes through the X server.
TEST_F(FrmToolbarTest, F1OpensTheHelpButtonsPageWhereverTheFocusIs) {
    WriteFile(Data("help/11000.html"), "<title>CAD symbol toolbar</title>");
    toolbar->Show();
    toolbar->activateWindow();
    // A window-wide shortcut such as F1 fires only in the active window, so the test cannot go on
    // before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolbar.get()));
    Click(QtToolbarWindow::kHelp);
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    // Copied to serve as the reference, because each F1 below adds to the list.
    const kallow::ScriptedPromptService::Prompt button = prompts->Prompts()[0];
    EXPECT_EQ(button.kind, kallow::ScriptedPromptService::Kind::Help);
    EXPECT_TRUE(button.text.endsWith(QStringLiteral("/help/11000.html")))
        << button.text.toStdString();

    // With a real X server the key is sent by xdotool from outside the process; otherwise Qt's own
    // test event has to do.
    const bool xServer = QGuiApplication::platformName() == QStringLiteral("xcb") &&
                         !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    QWidget* const targets[] = {toolbar.get(), &toolbar->View()};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        ASSERT_TRUE(target->isVisible());
        target->setFocus();
        // Focus arrives later than the request, and xdotool types into whatever has it: a key sent
        // too early would go elsewhere.
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 30000));
        // Prompts of the earlier rounds stay in the list, so the wait is for growth and not for a
        // first entry.
        const std::size_t before = prompts->Prompts().size();
        if (xServer) {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F1")});
            ASSERT_TRUE(xdotool.waitForFinished(30000));
        } else {
            QTest::keyClick(target, Qt::Key_F1);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts->Prompts().size() > before; }, 30000));
        EXPECT_EQ(prompts->Prompts().back().kind, button.kind);
        EXPECT_EQ(prompts->Prompts().back().text, button.text);
    }
}

TEST_F(FrmToolbarTest, PaletteEntryDropsThePaletteBelowTheWindowsCorner) {
    toolbar->move(300, 200);
    Click(10005);
    // "Create" comes from Load. Id 10005 gives index 10005 - 10000 = 5 and picture 10005 - 9911 =
    // 94; the ten palette ids thus cover pictures 90 to 99.
    EXPECT_EQ(paletteCalls,
              (std::vector<std::string>{"Create", "Size", "Index 5", "Picture 94",
                                        "Show " + std::to_string(toolbar->x() + 35) + "," +
                                            std::to_string(toolbar->y() + 45)}));
}

TEST_F(FrmToolbarTest, ChoicesWithin100MsSendOnlyTheLastWithItsItem) {
    const testing_support::TapStreet street({"T1", "T2"});
    const auto& project = street.project;
    const auto& tap = street.tap;
    const auto& first = street.items[0];
    const auto& second = street.items[1];
    const auto source = std::make_shared<BrannocProjectSource>(project);
    toolbar->SetProject(source);
    ASSERT_TRUE(tap->CadItem());
    // The last node of the path is the item itself, the kind ItemClick accepts; the nodes before
    // it lead down to it.
    const ProjectNode firstNode = source->PathTo(first->Key()).back();
    const ProjectNode secondNode = source->PathTo(second->Key()).back();

    // Before the controller is set nothing is sent.
    toolbar->ItemClick(firstNode);
    // Without a controller ItemClick returns at once, but a palette release still stores its code
    // and starts the timer. The code is dropped when the timer fires and finds no controller, so
    // setting one later does not bring it back.
    toolbar->MouseUp(1, 0, QPoint(15, 15));
    desktop.Advance(100);
    EXPECT_TRUE(host.sent.empty());

    toolbar->SetCad(&host);
    toolbar->ItemClick(firstNode);
    desktop.Advance(60);
    toolbar->ItemClick(secondNode);
    // The second click came at 60 ms and started the 100 ms again, so nothing is sent at 159 ms,
    // although the first choice would have been due at 100. One more millisecond sends the second
    // alone.
    desktop.Advance(99);
    EXPECT_TRUE(host.sent.empty());
    desktop.Advance(1);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ORV_Tap2 for T2"}));

    // A palette release replaces a pending item click; a release outside the rows sends the
    // empty code, which the controller ignores.
    toolbar->ItemClick(firstNode);
    // x 35 is column 2. DelayCommand replaces both the code and the item, so "ORV_Cell2" is sent
    // without the item that was pending.
    toolbar->MouseUp(1, 0, QPoint(35, 15));
    desktop.Advance(100);
    // y 50 lies below the row but x 35 is still in column 2, so the release counts as a choice and
    // its code is empty.
    toolbar->MouseUp(1, 0, QPoint(35, 50));
    desktop.Advance(100);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ORV_Tap2 for T2", "ORV_Cell2", ""}));
}

TEST_F(FrmToolbarTest, ProjectViewShowsBranchesAndItemsAndReportsTheClickedItem) {
    const testing_support::TapStreet street({"T1"});
    const auto& project = street.project;
    const auto& item = street.items[0];
    const auto source = std::make_shared<BrannocProjectSource>(project);
    toolbar->SetProject(source);
    ProjectView& view = toolbar->View();
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Main");
    view.topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem* node = view.topLevelItem(0)->child(0);
    EXPECT_EQ(node->text(0), "T1");
    EXPECT_FALSE(node->icon(0).isNull());
    toolbar->SetCad(&host);
    // The view's own signal is raised here, so the way from the tree through the view's callback
    // to the window's ItemClick is covered too.
    emit view.itemClicked(node, 0);
    ASSERT_TRUE(toolbar->Item());
    EXPECT_EQ(toolbar->Item()->Name(), "T1");
    desktop.Advance(100);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ORV_Tap2 for T1"}));

    // The lent project is read, never edited: no key or call opens an editor on a node.
    toolbar->show();
    view.setCurrentItem(node);
    QTest::keyClick(view.viewport(), Qt::Key_F2);
    // editItem does not depend on the view's edit triggers as F2 does, so no editor opens only if
    // the node itself cannot be edited.
    view.editItem(node, 0);
    EXPECT_EQ(view.findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(node->text(0), "T1");

    // Showing an item opens the branch above it.
    QtToolbarWindow other(desktop);
    other.Load();
    // This window has no project yet, so ShowItem takes `source` as its project first. With a
    // project already set it would keep that one and only pick the id.
    other.ShowItem(source, item->Key());
    EXPECT_EQ(other.Project(), source);
    ASSERT_TRUE(other.Item());
    EXPECT_EQ(other.Item()->Name(), "T1");
    EXPECT_TRUE(other.View().topLevelItem(0)->isExpanded());
    EXPECT_EQ(other.View().currentItem(), other.View().topLevelItem(0)->child(0));
}

TEST_F(FrmToolbarTest, KeysWorkTheShownPaletteOnly) {
    toolbar->SetCad(&host);
    QTest::keyClick(toolbar.get(), Qt::Key_Return);  // no palette: nothing
    desktop.Advance(100);
    EXPECT_TRUE(host.sent.empty());

    palette->shown = true;
    // Escape passes through KeyDown to a release at (-1, -1), which hits no column: the palette
    // hides and no command is stored, as the 100 ms that follow show.
    QTest::keyClick(toolbar.get(), Qt::Key_Escape);
    EXPECT_FALSE(palette->shown);
    desktop.Advance(100);
    EXPECT_TRUE(host.sent.empty());

    palette->shown = true;
    // Right only moves the mark to (35, 15) in column 2 and leaves the palette open; Space then
    // picks there, hides it and stores "ORV_Cell2".
    QTest::keyClick(toolbar.get(), Qt::Key_Right);
    EXPECT_TRUE(palette->shown);
    QTest::keyClick(toolbar.get(), Qt::Key_Space);
    EXPECT_FALSE(palette->shown);
    desktop.Advance(100);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ORV_Cell2"}));

    // A press outside the palette closes it.
    palette->shown = true;
    toolbar->MouseDown(1, 0, QPoint(-5, 3));
    EXPECT_FALSE(palette->shown);
}

TEST_F(FrmToolbarTest, MessagesOfWatchedWindowsReachTheControllerOnceItIsSet) {
    const WindowHandle cad = desktop.AddWindow(0, "AutoCAD LT - [a.dxf]", "CadHostFrame");
    toolbar->SubClassControl().SetTargetWindow(cad);
    // With no controller the window returns before touching nodef, so the message counts as not
    // taken and goes its usual way.
    EXPECT_FALSE(desktop.Deliver(cad, WM_COMMAND, 8193));
    toolbar->SetCad(&host);
    EXPECT_TRUE(desktop.Deliver(cad, WM_COMMAND, 8193));
    // WM_COMMAND is 0x0111, which is 273.
    EXPECT_EQ(host.sent, (std::vector<std::string>{"message 273"}));
    toolbar->SetStatus("Insert a house");
    EXPECT_EQ(toolbar->StatusText(), "Insert a house");
}

// The window on screen: the Show switches change only their own band, the window cannot be
// closed by hand, and it comes back where it was.
TEST_F(FrmToolbarTest, AShowSwitchHidesOnlyItsBandOnScreen) {
    toolbar->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    const int baseTool = toolbar->Bar().Band("Base")->tools.front();
    const int strandTool = toolbar->Bar().Band("Strand")->tools.front();
    const int designTool = toolbar->Bar().Band("Design")->tools.front();
    // isVisible alone is not enough, as it also holds for a button laid out beyond the bar's edge;
    // a point near its corner must fall inside the bar too. The button is looked up on each call
    // and may be null while its band is hidden.
    const auto shown = [&](int id) {
        QToolButton* button = toolbar->Bar().Button(id);
        return button && button->isVisible() &&
               toolbar->Bar().rect().contains(button->mapTo(&toolbar->Bar(), QPoint(1, 1)));
    };
    ASSERT_TRUE(shown(baseTool));
    QTest::mouseClick(toolbar->Bar().Button(QtToolbarWindow::kShowBase), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(baseTool); }, 30000));
    EXPECT_TRUE(shown(strandTool));
    EXPECT_TRUE(shown(designTool));
    // The switch sits in "Main", so hiding "Base" leaves the button needed to bring it back.
    EXPECT_TRUE(shown(QtToolbarWindow::kShowBase));
    EXPECT_TRUE(toolbar->View().isVisible());
    QDir().mkpath(WELMAR_PICTURE_DIR);
    toolbar->grab().save(WELMAR_PICTURE_DIR "/frmToolbar-without-base.png");
    QTest::mouseClick(toolbar->Bar().Button(QtToolbarWindow::kShowBase), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(baseTool); }, 30000));
    EXPECT_TRUE(shown(strandTool));
}

TEST_F(FrmToolbarTest, TheWindowHasNoControlBoxAndRefusesToClose) {
    toolbar->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    // close() returns false because closeEvent ignores the event.
    EXPECT_FALSE(toolbar->close());
    EXPECT_TRUE(toolbar->isVisible());
    // Its own small caption, above the bands.
    const QWidget* caption = toolbar->findChild<QWidget*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_LT(caption->height(), 24);
    EXPECT_LE(caption->geometry().bottom(), toolbar->Bar().geometry().top());
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    // Splits what xprop prints after "=" at the commas. A property that is not set prints no "="
    // and comes back as an empty list, which is how a missing window manager is told below.
    const auto property = [&](const char* name) {
        QProcess xprop;
        xprop.start(
            QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(toolbar->winId()), QString::fromLatin1(name)});
        EXPECT_TRUE(xprop.waitForFinished(30000));
        const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        return text.contains(QLatin1Char('=')) ? text.section(QLatin1Char('='), 1).split(',')
                                               : QStringList();
    };
    // What the window asks of the window manager: decorations (flag 0x2) and none of them.
    const QStringList hints = property("_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 3) << hints.join(',').toStdString();
    // The fields are flags, functions and decorations, so decorations are hints[2], and they count
    // only when bit 0x2 is set in the flags. Base 0 lets toUInt read the 0x form that xprop
    // prints.
    EXPECT_NE(hints[0].trimmed().toUInt(nullptr, 0) & 0x2u, 0u) << hints.join(',').toStdString();
    EXPECT_EQ(hints[2].trimmed().toUInt(nullptr, 0), 0u) << hints.join(',').toStdString();
    // What the window manager (openbox under scripts/with-xvfb.sh) made of it: a frame without
    // a title bar, where its buttons would sit.
    QStringList extents;
    (void)QTest::qWaitFor([&] { return !(extents = property("_NET_FRAME_EXTENTS")).isEmpty(); },
                          2000);
    if (extents.isEmpty())
        return;  // no window manager
    ASSERT_EQ(extents.size(), 4) << extents.join(',').toStdString();
    // The extents come as left, right, top, bottom; the top one would hold a title bar.
    EXPECT_EQ(extents[2].trimmed().toInt(), 0)
        << "a title bar: " << extents.join(',').toStdString();
    QDir().mkpath(WELMAR_PICTURE_DIR);
    // Taken from the whole screen, since a grab of the widget would not contain the window
    // manager's frame; 10 pixels around it are kept.
    toolbar->screen()
        ->grabWindow(0)
        .copy(toolbar->frameGeometry().adjusted(-10, -10, 10, 10))
        .save(WELMAR_PICTURE_DIR "/frmToolbar-desktop.png");
}

// The pointer as a user moves it, through the X server: "mousemove x y", "mousedown 1", ...
void Pointer(const QStringList& steps) {
    QProcess xdotool;
    // All steps go to one xdotool process, so a press and release in the same list follow each
    // other with no gap unless a sleep stands between them.
    xdotool.start(QStringLiteral("xdotool"), steps);
    // A failed ASSERT here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(xdotool.waitForFinished(30000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// Returns arguments and moves nothing itself, so a move can be joined with button steps into one
// Pointer call.
QStringList MoveTo(QPoint at) {
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

// The caption moves the window only while the button is held: a tap on it (press and release
// with no time between, as a touchpad gives) leaves the window where it is whatever the pointer
// does next, and so does a tap on the size grip; the grip then sizes the window in place, and a
// drag of the caption moves it by the pointer's way.
TEST_F(FrmToolbarTest, TheCaptionMovesTheWindowOnlyWhileAButtonIsHeld) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs a real X server with xdotool: scripts/with-xvfb.sh";
    toolbar->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    toolbar->move(300, 200);
    // Under X the move is carried out later, so the reference geometry is read only once the
    // position has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->pos() == QPoint(300, 200); }, 30000));
    const QRect placed = toolbar->geometry();
    const QWidget* caption = toolbar->findChild<QWidget*>(QStringLiteral("Caption"));
    ASSERT_NE(caption, nullptr);
    const QPoint onCaption = caption->mapToGlobal(QPoint(30, caption->height() / 2));

    Pointer(MoveTo(onCaption) + QStringList{"mousedown", "1", "mouseup", "1"});
    QTest::qWait(300);
    // Three ways, right and down, mostly down, and left, so that following the pointer in any of
    // them would show. The whole geometry is compared, which catches sizing as well as moving.
    for (const QPoint way : {QPoint(150, 100), QPoint(40, 300), QPoint(-200, 50)}) {
        Pointer(MoveTo(onCaption + way));
        QTest::qWait(150);
        EXPECT_EQ(toolbar->geometry(), placed)
            << "the window followed the pointer to " << way.x() << "," << way.y();
    }

    const auto* sizeGrip = toolbar->findChild<QSizeGrip*>();
    ASSERT_NE(sizeGrip, nullptr);
    const QPoint onGrip = sizeGrip->mapToGlobal(sizeGrip->rect().center());
    // A tap on the size grip sizes nothing either.
    Pointer(MoveTo(onGrip) + QStringList{"mousedown", "1", "mouseup", "1"});
    QTest::qWait(300);
    Pointer(MoveTo(onGrip + QPoint(80, 60)));
    QTest::qWait(300);
    EXPECT_EQ(toolbar->geometry(), placed) << "the size grip followed the pointer";
    // Goes in two steps with pauses, so that the window sees moves with the button held before the
    // release.
    Pointer(MoveTo(onGrip) + QStringList{"mousedown", "1"} + MoveTo(onGrip + QPoint(20, 15)) +
            QStringList{"sleep", "0.2"} + MoveTo(onGrip + QPoint(40, 30)) +
            QStringList{"sleep", "0.2", "mouseup", "1"});
    // The pointer went 40 pixels to the right; more than 20 is enough here, while the position
    // must not change at all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->width() > placed.width() + 20; }, 30000))
        << toolbar->width() << " for " << placed.width();
    EXPECT_EQ(toolbar->pos(), placed.topLeft()) << "the size grip moved the window";

    // onCaption was worked out before the window was sized and still holds, because its top left
    // corner stayed where it was.
    Pointer(MoveTo(onCaption) + QStringList{"mousedown", "1"} + MoveTo(onCaption + QPoint(30, 20)) +
            QStringList{"sleep", "0.2"} + MoveTo(onCaption + QPoint(60, 40)) +
            QStringList{"sleep", "0.2", "mouseup", "1"});
    // The caption keeps the distance from the pointer to the window's corner, so the window moves
    // by exactly the pointer's way, from (300, 200) to (360, 240).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return toolbar->pos() == placed.topLeft() + QPoint(60, 40); }, 3000))
        << toolbar->pos().x() << "," << toolbar->pos().y();
    const QPoint dropped = toolbar->pos();
    Pointer(MoveTo(onCaption + QPoint(300, 300)));
    QTest::qWait(300);
    EXPECT_EQ(toolbar->pos(), dropped) << "the window went on after the button was released";
}

// Where a widget of the window is on screen, and whether it shows there.
QRect OnScreen(const QWidget* widget) {
    // A null or hidden widget gives an empty rectangle, which a caller can tell from any place on
    // screen.
    return widget && widget->isVisible() ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
                                         : QRect();
}

std::string Text(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
           std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

// A band reset as a designer resets it: a right click on the band and Reset in its menu. The band
// comes back in its own row with its own shape, and the project view and the status bar stay
// where they were: a band built again used to land beside "Main", tall and narrow, pushing the
// view and the status bar out of the window.
TEST_F(FrmToolbarTest, ABandResetFromItsMenuKeepsItsPlaceAndLeavesTheViewAndStatusBar) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs a real X server with xdotool: scripts/with-xvfb.sh";
    toolbar->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    // The band's strip on screen; the bar makes a new one each time it lays the bands out.
    const auto stripWidget = [&](const char* band) -> QWidget* {
        // Several children can bear the band's name, so the visible one is taken; null means that
        // none shows at the moment.
        for (QWidget* frame : toolbar->Bar().findChildren<QWidget*>(band))
            if (frame->isVisible())
                return frame;
        return nullptr;
    };
    const auto strip = [&](const char* band) { return OnScreen(stripWidget(band)); };
    const QWidget* status = toolbar->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    const auto picture = [&](const std::string& name) {
        QDir().mkpath(WELMAR_PICTURE_DIR);
        toolbar->screen()
            ->grabWindow(0)
            .copy(toolbar->frameGeometry().adjusted(-10, -10, 10, 10))
            .save(QString::fromStdString(WELMAR_PICTURE_DIR "/frmToolbar-reset-" + name + ".png"));
    };
    const std::vector<std::string> rows = Bands();
    for (const char* band : {"Design", "Base"}) {
        SCOPED_TRACE(band);
        const QRect window = toolbar->geometry();
        // A QPointer turns null if the old strip is deleted. A plain pointer could equal a new
        // strip made at the same address, and the wait below would miss the change.
        const QPointer<QWidget> shownBefore = stripWidget(band);
        const QRect place = strip(band);
        const QRect view = OnScreen(&toolbar->View());
        const QRect statusBar = OnScreen(status);
        // Without these checks two empty rectangles would compare equal afterwards and a strip
        // that never showed would pass.
        ASSERT_FALSE(place.isEmpty());
        ASSERT_FALSE(view.isEmpty());
        ASSERT_FALSE(statusBar.isEmpty());
        picture(std::string(band) + "-before");
        // Reset is picked in the band's menu once the menu is up.
        QTimer pick;
        pick.setInterval(20);
        // The right click is handled only while the wait below runs the event loop, so the menu
        // appears inside that wait and a timer has to make the pick.
        QObject::connect(&pick, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menu->actions().isEmpty() || !menu->isVisible())
                return;
            // Stopped before the click, so that a further tick cannot click a second time while
            // the menu is closing.
            pick.stop();
            const QRect item = menu->actionGeometry(menu->actions().front());
            Pointer(MoveTo(menu->mapToGlobal(item.center())) + QStringList{"click", "1"});
        });
        pick.start();
        Pointer(MoveTo(place.center() + QPoint(0, place.height() / 4)) + QStringList{"click", "3"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A new strip alone could come from a mere relayout; the band at the end of the
                // list shows that it was removed and added again. "Design" is at the end from the
                // start, so for it the new strip decides.
                const QWidget* now = stripWidget(band);
                return now && now != shownBefore && toolbar->Bar().BandNames().back() == band;
            },
            30000));
        // The new strip is laid out at once; the wait only lets it paint for the picture.
        (void)QTest::qWaitFor(
            [&] { return !QApplication::activePopupWidget() && strip(band) == place; }, 2000);
        picture(std::string(band) + "-after");
        EXPECT_EQ(strip(band), place) << "the band's place and shape: " << Text(strip(band));
        EXPECT_EQ(OnScreen(&toolbar->View()), view)
            << "the project view: " << Text(OnScreen(&toolbar->View()));
        EXPECT_EQ(OnScreen(status), statusBar) << "the status bar: " << Text(OnScreen(status));
        EXPECT_EQ(toolbar->geometry(), window);
    }
    // Each reset moved its band to the end of the list, so the lines are sorted and only rows and
    // visibility are compared.
    std::vector<std::string> sorted = Bands();
    std::vector<std::string> before = rows;
    std::sort(sorted.begin(), sorted.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(sorted, before) << "every band in the row it had";
}

TEST_F(FrmToolbarTest, TheWindowComesBackExactlyWhereItWas) {
    toolbar->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
    toolbar->move(220, 160);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->pos() == QPoint(220, 160); }, 30000))
        << toolbar->pos().x() << "," << toolbar->pos().y();
    const QRect placed = toolbar->geometry();
    // Three starts in a row, so that a small shift between saving and restoring the position would
    // add up and show.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // Unload is what saves the position; the destructor does not, so it has to run before the
        // window is replaced.
        toolbar->Unload();
        toolbar = std::make_unique<QtToolbarWindow>(desktop);
        toolbar->Load();
        toolbar->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar.get()));
        // The window manager places the frame after the window shows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->geometry() == placed; }, 30000))
            << toolbar->geometry().y() << " for " << placed.y();
    }
}

TEST_F(FrmToolbarTest, PictureOfTheWindowWithAProject) {
    const testing_support::TapStreet street({"T1", "T2", "T3"});
    toolbar->SetProject(std::make_shared<BrannocProjectSource>(street.project));
    toolbar->View().expandAll();
    toolbar->SetStatus("Insert a 4-way tap");
    toolbar->show();
    // Load may have made the window taller to fit its wrapped bands, so the constructor's 393 by
    // 177 is set again for the picture.
    toolbar->resize(5895 / 15, 2655 / 15);
    QApplication::processEvents();
    QDir().mkpath(WELMAR_PICTURE_DIR);
    // Only the saving is checked; the picture itself is not compared with anything.
    EXPECT_TRUE(toolbar->grab().save(WELMAR_PICTURE_DIR "/frmToolbar.png"));
}

}  // namespace
}  // namespace welmar
