// The tool windows' places on a real X server with a window manager: places stored where the
// screen no longer reaches, a window floated above the main window and docked again, and a
// reset with windows floating.
// ctest runs the file on a small and a large screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>

#include <brannoc/Brannoc.h>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WindowManagerView.h"
#include "shell/AppWindows.h"
#include "windows/analysis/ItemDetailWindow.h"
#include "windows/analysis/LevelGraphWindow.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk::testing {
namespace {

class ToolWindowPlacesDesktopTest : public DesktopFixture {
  protected:
    ToolWindowFrame* frameOf(int index) {
        return dynamic_cast<ToolWindowFrame*>(app().AppWindows().Item(index).MyForm());
    }
    static bool onScreen(const ToolWindowFrame* frame) {
        return frame && frame->Placed() && frame->Placed()->isVisible();
    }
    // The main window at the first start's place: maximised, as the designer saw it.
    QtMainWindow& showMaximised() {
        settings_->DeleteKey(1, "Placement");
        QtMainWindow& window = showMain();
        EXPECT_TRUE(waitForWindowManager(
            window, [](const WindowManagerView& view) { return view.maximised; },
            "maximise the first start"));
        return window;
    }
    // The pop-up menu's Stay on Top, chosen by the keyboard over `over`, a part of a tool window.
    // The menu runs a loop of its own until it is answered: the answer is typed from there.
    void stayOnTop(QWidget* over) {
        const QPoint at = over->mapToGlobal(over->rect().center());
        QTimer answer;
        bool typed = false;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!typed && QApplication::activePopupWidget()) {
                typed = true;
                type("s");
            }
        });
        answer.start(50);
        xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "3"});
        EXPECT_TRUE(waitFor([&] { return typed && !QApplication::activePopupWidget(); }));
    }
    std::string screenName() const {
        const QSize size = QGuiApplication::primaryScreen()->size();
        return std::to_string(size.width()) + "x" + std::to_string(size.height());
    }
};

// Every tool window, the recycle bin among them (shown by a script), stored far past an edge
// of a larger screen than this one: each is shown again whole inside the main window's area,
// title bar and all, however large it was stored.
TEST_F(ToolWindowPlacesDesktopTest, ToolWindowsStoredFarOffTheScreenComeBackWhollyInsideTheArea) {
    const struct {
        const char* name;
        const char* picture;
        float left, top;
        std::optional<float> width, height;
    } cases[] = {
        {"far right and down", "right-down", 300000, 200000, {}, {}},
        {"far left and up", "left-up", -300000, -200000, {}, {}},
        {"larger than the area", "larger", 300000, 200000, 400000, 300000},
    };
    const char* const stems[] = {"Info",    "Graph",       "Overview", "Results",
                                 "Toolbox", "Recycle Bin", "Diagram"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + screenName());
        for (const char* stem : stems) {
            const std::string s = stem;
            settings_->WriteNumber(1, s + "Left", static_cast<std::int32_t>(c.left));
            settings_->WriteNumber(1, s + "Top", static_cast<std::int32_t>(c.top));
            if (c.width)
                settings_->WriteNumber(1, s + "Width", static_cast<std::int32_t>(*c.width));
            if (c.height)
                settings_->WriteNumber(1, s + "Height", static_cast<std::int32_t>(*c.height));
        }
        settings_->WriteNumber(1, "Diagram", -1);
        QtMainWindow& window = showMaximised();
        app().AppWindows().Item(orvdAppWindowRecycleBin).Show();
        for (int i = 1; i <= 7; ++i)
            ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(i)); })) << "tool window " << i;
        const auto outside = [&] {
            const QRect area = window.MdiArea()->viewport()->rect();
            std::vector<std::string> out;
            for (int i = 1; i <= 7; ++i) {
                const QRect place = frameOf(i)->Placed()->geometry();
                if (!area.contains(place))
                    out.push_back("window " + std::to_string(i) + " at " + describe(place) +
                                  " outside " + describe(area));
            }
            return out;
        };
        // The area takes its last size once Qt has heard of the maximised frame.
        waitFor([&] { return outside().empty(); });
        for (const std::string& place : outside())
            ADD_FAILURE() << place;
        // Each at its own default place: none piled on another in one corner.
        for (int i = 1; i <= 7; ++i)
            for (int j = i + 1; j <= 7; ++j)
                EXPECT_NE(frameOf(i)->Placed()->geometry().topLeft(),
                          frameOf(j)->Placed()->geometry().topLeft())
                    << "windows " << i << " and " << j << " at "
                    << describe(frameOf(i)->Placed()->geometry());
        for (int i = 1; i <= 7; ++i) {
            EXPECT_TRUE(app().AppWindows().Item(i).Visible()) << "tool window " << i;
            EXPECT_TRUE(frameOf(i)->Placed()->isVisible()) << "tool window " << i;
        }
        EXPECT_TRUE(window.screen()
                        ->grabWindow(window.winId())
                        .save(QString::fromStdString(
                            picture("tool-places-" + std::string(c.picture) + "-" + screenName())
                                .string())));
        SplashWindow::UnloadSplash();
        app_.reset();
    }
}

// The pop-up menu's Stay on Top floats the item detail above the main window and, chosen again,
// docks it back where it was: docked again it draws its tab, the frequencies over its columns
// and the row of the item the sheet is on, as the screen shows them, and follows the sheet.
TEST_F(ToolWindowPlacesDesktopTest, TheItemDetailFloatedAndDockedAgainDrawsItsTabHeaderAndRow) {
    QtMainWindow& window = showMaximised();
    auto project = app().ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    for (std::int16_t f = 0; f < 5; ++f)
        project->Settings()->SetFrequencyLabel(f, std::to_string(55 + 100 * f) + " MHz");
    const BranchPtr branch = project->Branches()->Item(1);
    branch->AddItem("150.7");
    branch->AddItem("-4");
    auto& sheets = dynamic_cast<QtBranchWindows&>(app().BranchWindows());
    sheets.SetVisible(branch, true);
    ASSERT_TRUE(waitFor([&] { return sheets.Window(branch) != nullptr; }));
    sheets.Window(branch)->GotoItem(2);
    ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(orvdAppWindowInfo)); }));
    auto& info = dynamic_cast<ItemDetailWindow&>(*frameOf(orvdAppWindowInfo));
    ASSERT_TRUE(waitFor([&] {
        return info.RowLabel()->text() == " 2/2" && info.Frequency(0)->text() == "55 MHz";
    })) << info.RowLabel()->text().toStdString() << " "
        << info.Frequency(0)->text().toStdString();
    QTabBar* tab = info.findChild<QTabBar*>("TabStrip1");
    ASSERT_NE(tab, nullptr);

    // Where the tab, the first frequency and the row are on the screen while docked, and what
    // the X server shows there: the window docks back to the same place.
    const QWidget* const parts[] = {tab, info.Frequency(0), info.RowLabel()};
    const char* const names[] = {"the \"Details\" tab", "the first frequency", "the item's row"};
    std::vector<QRect> places;
    for (const QWidget* part : parts)
        places.emplace_back(part->mapTo(&window, QPoint(0, 0)), part->size());
    const auto shown = [&](const std::string& when) {
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        EXPECT_TRUE(screen.save(
            QString::fromStdString(picture("item-detail-" + when + "-" + screenName()).string())));
        std::vector<QImage> seen;
        for (const QRect& place : places)
            seen.push_back(screen.copy(place));
        return seen;
    };
    const auto drawnDark = [](const QImage& part) {
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (qGray(part.pixel(x, y)) < 96)
                    return true;
        return false;
    };
    std::vector<QImage> docked;
    ASSERT_TRUE(waitFor([&] {
        docked = shown("docked");
        return std::all_of(docked.begin(), docked.end(), drawnDark);
    })) << "the tab, the first frequency and the row are drawn";
    const QRect dockedPlace = info.Placed()->geometry();
    const QRect inside = info.geometry();

    // Docked against the area's right edge, it floats whole on the screen, frame and all.
    stayOnTop(info.Frequency(2));
    ASSERT_TRUE(waitFor([&] { return info.Floating(); }));
    const QRect screen = info.screen()->availableGeometry();
    EXPECT_TRUE(waitForWindowManager(
        info, [&](const WindowManagerView& view) { return screen.contains(view.Frame()); },
        "frame the floating item detail whole on the screen " + describe(screen)));
    EXPECT_TRUE(info.screen()->grabWindow(0).save(
        QString::fromStdString(picture("item-detail-floating-" + screenName()).string())));
    stayOnTop(info.Frequency(2));
    ASSERT_TRUE(waitFor([&] { return !info.Floating() && onScreen(&info); }));
    ASSERT_EQ(info.Placed()->geometry(), dockedPlace);

    // Another item, then the same one again: the row shows each, the tab and the frequency stay
    // as they were. The floating window may still be on the screen for a moment.
    sheets.Window(branch)->GotoItem(1);
    EXPECT_TRUE(waitFor([&] {
        const std::vector<QImage> other = shown("other-item");
        return other[0] == docked[0] && other[1] == docked[1] && other[2] != docked[2];
    })) << "the row shows the first item under the same tab and frequency";
    sheets.Window(branch)->GotoItem(2);
    std::vector<QImage> again;
    waitFor([&] {
        again = shown("docked-again");
        return again == docked;
    });
    for (std::size_t i = 0; i < docked.size(); ++i)
        EXPECT_TRUE(again[i] == docked[i]) << names[i] << " is drawn as it was";
    // Inside its sub-window as before, with no window of its own left from floating.
    EXPECT_EQ(info.geometry(), inside);
    EXPECT_EQ(info.windowHandle(), nullptr);
}

// Stay on Top from the pop-up menu floats a window where it stood, its frame over the docked
// window's place on the screen, below the bars however many rows they take on this screen (the
// main window's fixed offsets put it over the toolbars); chosen again, it docks where it was.
TEST_F(ToolWindowPlacesDesktopTest, StayOnTopFloatsAWindowWhereItStoodAndDocksItThereAgain) {
    QtMainWindow& window = showMaximised();
    for (const int tool : {orvdAppWindowResults, orvdAppWindowGraph}) {
        SCOPED_TRACE("tool window " + std::to_string(tool) + " on " + screenName());
        app().AppWindows().Item(tool).SetVisible(true);
        ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(tool)); }));
        ToolWindowFrame& frame = *frameOf(tool);
        const QRect docked = frame.Placed()->geometry();
        const QPoint stood = window.MdiArea()->viewport()->mapToGlobal(docked.topLeft());

        stayOnTop(&frame);
        ASSERT_TRUE(waitFor([&] { return frame.Floating(); }));
        EXPECT_TRUE(waitForWindowManager(
            frame, [&](const WindowManagerView& view) { return view.Frame().topLeft() == stood; },
            "frame the floating window at " + describe(QRect(stood, docked.size()))));
        stayOnTop(&frame);
        ASSERT_TRUE(waitFor([&] { return !frame.Floating() && onScreen(&frame); }));
        EXPECT_EQ(frame.Placed()->geometry(), docked);
    }
}

// View > Reset Toolwindow Positions, typed, with the item detail floated by its pop-up menu and
// every other tool window by a script: each is docked again at its default place, as at a first
// start, no longer stays on top, and shows what it showed before it floated (the tree of
// branches, the item, the graph, the diagram), drawn on the screen and following the design.
// The recycle bin, which the reset closes, shows again when asked.
TEST_F(ToolWindowPlacesDesktopTest, ResetDocksFloatingToolWindowsAtTheirDefaultPlaces) {
    QtMainWindow& window = showMaximised();
    auto project = app().ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    const BranchPtr branch = project->Branches()->Item(1);
    branch->AddItem("150.7");
    branch->AddItem("-4");
    auto& sheets = dynamic_cast<QtBranchWindows&>(app().BranchWindows());
    sheets.SetVisible(branch, true);
    ASSERT_TRUE(waitFor([&] { return sheets.Window(branch) != nullptr; }));
    sheets.Window(branch)->GotoItem(2);
    // The diagram keeps clear of the sheets open as it comes up, at a reset too.
    app().AppWindows().Item(orvdAppWindowDiagram).Show();
    app().AppWindows().Item(orvdAppWindowRecycleBin).Show();
    const int tools[] = {orvdAppWindowInfo,    orvdAppWindowGraph,   orvdAppWindowOverview,
                         orvdAppWindowResults, orvdAppWindowToolbox, orvdAppWindowRecycleBin,
                         orvdAppWindowDiagram};
    for (int i : tools)
        ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(i)); })) << "tool window " << i;
    auto& info = dynamic_cast<ItemDetailWindow&>(*frameOf(orvdAppWindowInfo));
    ASSERT_TRUE(waitFor([&] { return info.RowLabel()->text() == " 2/2"; }));
    const auto& graph = dynamic_cast<const LevelGraphWindow&>(*frameOf(orvdAppWindowGraph));
    ASSERT_TRUE(waitFor([&] { return graph.PointCount() == 2; })) << "the graph shows no branch";
    QApplication::processEvents();
    std::vector<QRect> defaults;
    for (int i : tools)
        defaults.push_back(frameOf(i)->Placed()->geometry());

    // What the screen shows inside a tool window, brought in front of the others that may
    // cover part of it; none while its inside is not on the screen.
    const auto shownInside = [&](ToolWindowFrame& tool) -> std::optional<QImage> {
        if (!tool.isVisible() || tool.width() <= 0 || tool.height() <= 0)
            return std::nullopt;
        tool.Placed()->raise();
        const QRect inside(tool.mapTo(&window, QPoint(0, 0)), tool.size());
        return window.screen()->grabWindow(window.winId()).toImage().copy(inside);
    };
    // Drawn: a window that shows nothing is one colour throughout.
    const auto drawn = [](const QImage& inside) {
        for (int y = 0; y < inside.height(); ++y)
            for (int x = 0; x < inside.width(); ++x)
                if (inside.pixel(x, y) != inside.pixel(0, 0))
                    return true;
        return false;
    };
    std::vector<QImage> before;
    for (int i : tools) {
        std::optional<QImage> last;
        ASSERT_TRUE(waitFor([&] {
            const std::optional<QImage> now = shownInside(*frameOf(i));
            const bool settled = now && last && *now == *last && drawn(*now);
            last = now;
            return settled;
        })) << "tool window " << i << " is not drawn before it floats";
        before.push_back(*last);
        EXPECT_TRUE(last->save(QString::fromStdString(
            picture("reset-before-floating-window-" + std::to_string(i) + "-" + screenName())
                .string())));
    }

    info.Placed()->raise();
    stayOnTop(info.findChild<QTabBar*>("TabStrip1"));
    ASSERT_TRUE(waitFor([&] { return info.Floating(); }));
    for (int i : tools)
        if (i != orvdAppWindowInfo)
            app().AppWindows().Item(i).SetKeepOnTop(true);
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(std::begin(tools), std::end(tools),
                           [&](int i) { return frameOf(i)->Floating(); });
    }));
    // Every floating window framed first: the window manager gives the keyboard to a window it
    // maps, and one mapped after the main window was made active would take the reset's keys.
    for (int i : tools)
        ASSERT_TRUE(waitForWindowManager(
            *frameOf(i), [](const WindowManagerView&) { return true; },
            "frame floating tool window " + std::to_string(i)));

    xdotool({"windowactivate", "--sync", QString::number(window.winId())});
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window); })) << keyboardWhere();
    type("alt+v e");
    const auto docked = [&](int i) { return !frameOf(i)->Floating() && onScreen(frameOf(i)); };
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(std::begin(tools), std::end(tools),
                           [&](int i) { return i == orvdAppWindowRecycleBin || docked(i); });
    })) << "the floating windows were not docked; "
        << keyboardWhere();
    EXPECT_FALSE(onScreen(frameOf(orvdAppWindowRecycleBin))) << "the reset left the recycle bin";
    app().AppWindows().Item(orvdAppWindowRecycleBin).Show();
    ASSERT_TRUE(waitFor([&] { return docked(orvdAppWindowRecycleBin); }))
        << "the recycle bin shown again was not docked";
    QApplication::processEvents();
    for (std::size_t n = 0; n < std::size(tools); ++n) {
        const int i = tools[n];
        SCOPED_TRACE("tool window " + std::to_string(i));
        ToolWindowFrame& tool = *frameOf(i);
        EXPECT_NE(tool.Placed(), &tool) << "not in a sub-window of the area";
        EXPECT_EQ(tool.windowHandle(), nullptr) << "a window of its own is left";
        EXPECT_EQ(tool.Placed()->geometry(), defaults[n]);
        EXPECT_FALSE(app().AppWindows().Item(i).KeepOnTop());
        EXPECT_TRUE(tool.isVisible()) << "its inside is not shown";
        if (!tool.isVisible())
            continue;
        std::optional<QImage> now;
        EXPECT_TRUE(waitFor([&] { return (now = shownInside(tool)) && *now == before[n]; }))
            << "it shows other than it showed before it floated";
        if (now) {
            EXPECT_TRUE(now->save(QString::fromStdString(
                picture("reset-after-floating-window-" + std::to_string(i) + "-" + screenName())
                    .string())));
        }
    }
    // It follows the design as before: the item detail shows the item the sheet goes to.
    sheets.Window(branch)->GotoItem(1);
    EXPECT_TRUE(waitFor([&] { return info.RowLabel()->text() == " 1/2"; }));
    EXPECT_TRUE(info.isVisible() && waitFor([&] {
        const std::optional<QImage> now = shownInside(info);
        return now && *now != before[0];
    })) << "the item detail does not draw the item the sheet went to";
    for (int i : tools)
        frameOf(i)->Placed()->raise();
    QTest::qWait(300);  // drawn before it is grabbed
    EXPECT_TRUE(window.screen()->grabWindow(0).save(
        QString::fromStdString(picture("reset-after-floating-" + screenName()).string())));
}

// A window that floated when it was last closed floats again at the place it was stored at:
// stored far off the screen, it floats whole on the screen, its title bar there to grab, its
// frame too once the window manager has told its edges.
TEST_F(ToolWindowPlacesDesktopTest, AFloatingToolWindowStoredOffTheScreenFloatsWholeOnIt) {
    settings_->WriteNumber(1, "InfoLeft", 300000);
    settings_->WriteNumber(1, "InfoTop", 200000);
    settings_->WriteNumber(1, "InfoKeepOnTop", -1);
    QtMainWindow& window = showMaximised();
    ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(orvdAppWindowInfo)); }));
    ToolWindowFrame& info = *frameOf(orvdAppWindowInfo);
    ASSERT_TRUE(info.Floating());
    const QRect screen = info.screen()->availableGeometry();
    SCOPED_TRACE(describe(screen));
    EXPECT_TRUE(waitForWindowManager(
        info,
        [&](const WindowManagerView& view) {
            return screen.contains(view.Frame()) && view.client.top() > view.Frame().top();
        },
        "frame the floating item detail whole on the screen"));

    // Docked again, it has no window of its own, also once the window manager has changed the
    // state of another window.
    app().AppWindows().Item(orvdAppWindowInfo).SetKeepOnTop(false);
    ASSERT_FALSE(info.Floating());
    window.showNormal();
    EXPECT_TRUE(waitForWindowManager(
        window, [](const WindowManagerView& view) { return !view.maximised; },
        "restore the main window"));
    EXPECT_EQ(info.windowHandle(), nullptr);
}

// Every tool window that floated when it was closed, stored far past an edge of a larger screen
// than this one, comes back whole on the screen and clear of the main window's menu bar and
// toolbars, however many rows the bars take on a small screen: floating in the main window's
// area below them, or docked there when it cannot float whole in it.
TEST_F(ToolWindowPlacesDesktopTest, FloatingToolWindowsStoredFarOffTheScreenComeBackClearOfTheBars) {
    const struct {
        const char* name;
        const char* picture;
        float left, top;
        std::optional<float> width, height;
    } cases[] = {
        {"far right and down", "right-down", 300000, 200000, {}, {}},
        {"far left and up", "left-up", -300000, -200000, {}, {}},
        {"larger than the screen", "larger", 300000, 200000, 400000, 300000},
    };
    const struct {
        int index;
        const char* stem;
    } tools[] = {{orvdAppWindowInfo, "Info"},
                 {orvdAppWindowGraph, "Graph"},
                 {orvdAppWindowOverview, "Overview"},
                 {orvdAppWindowResults, "Results"},
                 {orvdAppWindowToolbox, "Toolbox"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + screenName());
        for (const auto& tool : tools) {
            const std::string s = tool.stem;
            settings_->WriteNumber(1, s + "Left", static_cast<std::int32_t>(c.left));
            settings_->WriteNumber(1, s + "Top", static_cast<std::int32_t>(c.top));
            if (c.width)
                settings_->WriteNumber(1, s + "Width", static_cast<std::int32_t>(*c.width));
            if (c.height)
                settings_->WriteNumber(1, s + "Height", static_cast<std::int32_t>(*c.height));
            settings_->WriteNumber(1, s + "KeepOnTop", -1);
        }
        QtMainWindow& window = showMaximised();
        for (const auto& tool : tools)
            ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(tool.index)); }))
                << "tool window " << tool.index;
        // The bars as the screen shows them, wrapped to the maximised width.
        const auto bars = [&] {
            std::vector<QRect> shown;
            const QWidget* menu = window.menuWidget();
            shown.emplace_back(menu->mapToGlobal(QPoint(0, 0)), menu->size());
            for (const QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
                if (bar->isVisible())
                    shown.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            return shown;
        };
        const QRect screen = window.screen()->availableGeometry();
        // What is wrong with each window's place: none once all have come back.
        const auto misplaced = [&] {
            std::vector<std::string> wrong;
            const QRect area(window.MdiArea()->viewport()->mapToGlobal(QPoint(0, 0)),
                             window.MdiArea()->viewport()->size());
            for (const auto& tool : tools) {
                const ToolWindowFrame& frame = *frameOf(tool.index);
                const std::string which = "tool window " + std::to_string(tool.index);
                if (!frame.Floating()) {
                    const QRect place = frame.Placed()->geometry();
                    if (!QRect(QPoint(0, 0), area.size()).contains(place))
                        wrong.push_back(which + " docked at " + describe(place) + " outside " +
                                        describe(area));
                    continue;
                }
                const WindowManagerView view = windowManagerView(frame);
                if (!view.Framed()) {
                    wrong.push_back(which + " floats unframed: " + view.Describe());
                    continue;
                }
                if (!screen.contains(view.Frame()))
                    wrong.push_back(which + " framed at " + describe(view.Frame()) +
                                    " off the screen " + describe(screen));
                for (const QRect& bar : bars())
                    if (view.Frame().intersects(bar))
                        wrong.push_back(which + " framed at " + describe(view.Frame()) +
                                        " covers the bar at " + describe(bar));
            }
            return wrong;
        };
        waitFor([&] { return misplaced().empty(); });
        for (const std::string& wrong : misplaced())
            ADD_FAILURE() << wrong;
        QTest::qWait(300);  // drawn before it is grabbed
        EXPECT_TRUE(window.screen()->grabWindow(0).save(QString::fromStdString(
            picture("floating-places-" + std::string(c.picture) + "-" + screenName()).string())));
        SplashWindow::UnloadSplash();
        app_.reset();
    }
}

// A small main window's area below its bars has no room for the item detail to float whole in:
// stored floating far off the screen, it comes back docked in the area instead.
TEST_F(ToolWindowPlacesDesktopTest, AFloatingToolWindowStoredOffTheScreenWithNoRoomBelowTheBarsDocks) {
    settings_->SavePlacement(1, "", {40, 40, 520, 360, false});
    settings_->WriteNumber(1, "InfoLeft", 300000);
    settings_->WriteNumber(1, "InfoTop", 200000);
    settings_->WriteNumber(1, "InfoKeepOnTop", -1);
    QtMainWindow& window = showMain();
    ASSERT_TRUE(waitFor([&] { return onScreen(frameOf(orvdAppWindowInfo)); }));
    ToolWindowFrame& info = *frameOf(orvdAppWindowInfo);
    ASSERT_LT(window.MdiArea()->viewport()->height(), info.minimumHeight())
        << "the area leaves the item detail room to float in";
    EXPECT_FALSE(info.Floating());
    EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowInfo).KeepOnTop());
    EXPECT_NE(info.Placed(), &info) << "not in a sub-window of the area";
    EXPECT_EQ(info.windowHandle(), nullptr) << "a window of its own is left";
    QTest::qWait(300);  // drawn before it is grabbed
    EXPECT_TRUE(window.screen()->grabWindow(0).save(
        QString::fromStdString(picture("floating-no-room-" + screenName()).string())));
}

}  // namespace
}  // namespace orvdesk::testing
