// The main window as a user meets it on a real X server with a window manager: menus chosen by
// key and by mouse, keys typed into dialogs, dialogs closed every way, the bars at a small
// screen's width and the progress of a long load.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <brannoc/Brannoc.h>
#include <kallow/DesignerInput.h>
#include <kallow/QtPromptService.h>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WindowManagerView.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "windows/analysis/DiagramView.h"
#include "windows/analysis/OverviewWindow.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/StartupOptionsDialog.h"
#include "windows/shared/CommandPictures.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using kallow::MessageAnswer;
using testing::describe;
using testing::hasKeyboard;
using testing::waitFor;
using testing::waitForWindowManager;
using testing::windowManagerView;
using testing::WindowManagerView;

bool maximised(const WindowManagerView& view) {
    return view.maximised;
}

class QtMainWindowDesktopTest : public testing::DesktopFixture {
  protected:
    QPoint centreOf(QWidget& widget, const QRect& local) {
        return widget.mapToGlobal(local.center());
    }
    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }
    // The first branch with a cable and two taps, its sheet open on the cable.
    BranchPtr plantOnFirstBranch() {
        auto project = app().ActiveProject();
        project->SetAutoCalc(false);
        plant::Equip(*project);
        BranchPtr branch = project->Branches()->Item(1);
        branch->AddItem("150.7");
        branch->AddItem("-4");
        branch->AddItem("-2");
        sheets().SetVisible(branch, true);
        EXPECT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
        sheets().Window(branch)->GotoItem(1);
        return branch;
    }
};

// The menu that carried the choice is still handling it when the bars are rebuilt: by key and
// by mouse, the program must live on with every band built anew and the design kept.
TEST_F(QtMainWindowDesktopTest, ResetMenusByKeyAndByMouseRebuildsTheBarsAndKeepsTheDesign) {
    QtMainWindow& window = showMain();
    auto project = app().ActiveProject();
    project->Branches()->Item(1)->SetName("Unsaved work");
    project->SetDirty(true);
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "by mouse" : "by key");
        window.Bars().SetToolbarTools("Standard", {{"Open", false}});
        ASSERT_EQ(window.Bars().Toolbar("Standard")->actions().size(), 1);
        QMenu* tools = window.Bars().Menu("Tools Menu");
        prompts_->AnswerMessage(MessageAnswer::Ok);
        const std::size_t before = prompts_->Prompts().size();
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window); }));
        if (byMouse) {
            QAction* menu = window.Bars().Action("Design Menu", "Tools Menu");
            click(centreOf(*window.menuBar(), window.menuBar()->actionGeometry(menu)));
            ASSERT_TRUE(waitFor([&] { return tools->isVisible(); }));
            QAction* reset = window.Bars().Action("Tools Menu", "Reset Menus");
            click(centreOf(*tools, tools->actionGeometry(reset)));
        } else {
            type("alt+t");
            ASSERT_TRUE(waitFor([&] { return tools->isVisible(); }));
            type("r");
        }
        ASSERT_TRUE(waitFor([&] { return prompts_->Prompts().size() > before; }));
        EXPECT_EQ(prompts_->Prompts().back().text, "Reset all menus and toolbars?");
        ASSERT_TRUE(waitFor([&] {
            return window.Bars().Toolbar("Standard") &&
                   window.Bars().Toolbar("Standard")->actions().size() > 1;
        }));
        QTest::qWait(200);
        EXPECT_EQ(window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 7);
        EXPECT_EQ(window.menuBar()->actions().size(), 12);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(project->Branches()->Item(1)->Name(), "Unsaved work");
    EXPECT_TRUE(project->Dirty());
}

// Whether a window asks the window manager for neither a minimise nor a maximise button nor
// those functions, as its Motif hints (flags, functions, decorations) say. Which buttons the
// window manager then draws is its own choice: Openbox draws its title layout whatever a window
// asks.
::testing::AssertionResult asksNoMinimiseOrMaximise(const QWidget& window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "_MOTIF_WM_HINTS"});
    xprop.waitForFinished(10000);
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const QStringList values = text.section('=', 1).split(',', Qt::SkipEmptyParts);
    if (values.size() < 3)
        return ::testing::AssertionFailure() << "no Motif hints: " << text.toStdString();
    bool ok = true;
    const unsigned flags = values[0].trimmed().toUInt(&ok, 16);
    const unsigned functions = values[1].trimmed().toUInt(&ok, 16);
    const unsigned decorations = values[2].trimmed().toUInt(&ok, 16);
    // Functions: 1 all, 8 minimise, 16 maximise; decorations: 1 all, 32 minimise, 64 maximise.
    if ((flags & 1) == 0 || (functions & (1 | 8 | 16)) != 0 || (flags & 2) == 0 ||
        (decorations & (1 | 32 | 64)) != 0)
        return ::testing::AssertionFailure() << text.toStdString();
    return ::testing::AssertionSuccess() << text.toStdString();
}

// Enter at the real questions of Delete Branch and Clear All Items presses Cancel, and the boxes
// offer neither minimise nor maximise: the design stays whole.
TEST_F(QtMainWindowDesktopTest, EnterAtTheDeleteQuestionsKeepsTheDesign) {
    QtMainWindow& window = showMain();
    const BranchPtr branch = plantOnFirstBranch();
    // The real boxes from here on, answered by the keyboard.
    kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
    prompts_ = nullptr;
    auto project = app().ActiveProject();
    const std::int32_t branches = project->Branches()->Count();
    app().Options().SetWarnDeleteBranch(true);
    for (const std::int32_t command : {114, 115}) {
        SCOPED_TRACE(command);
        sheets().Window(branch)->SetFocus();
        // The box runs its own event loop: it is looked at and answered from inside it, once it
        // has the keyboard. A box that never gets it is closed, so the test fails, not hangs.
        QString title;
        ::testing::AssertionResult asks = ::testing::AssertionFailure() << "no box";
        QElapsedTimer waited;
        waited.start();
        qint64 activeSince = -1;
        int presses = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (waited.elapsed() > 20000) {
                if (modal != nullptr)
                    modal->close();
                return;
            }
            if (box == nullptr || !box->isActiveWindow()) {
                // A box that came up while the window manager was busy with another (the
                // powering notice) is given the focus as the user's click would.
                if (box != nullptr && box->isVisible())
                    box->activateWindow();
                activeSince = -1;
                return;
            }
            // The plant's powering notice may come up first: not the box under test.
            if (box->windowTitle() != QStringLiteral("Are you sure? ")) {
                box->close();
                activeSince = -1;
                return;
            }
            if (activeSince < 0) {
                activeSince = waited.elapsed();
                title = box->windowTitle();
                asks = asksNoMinimiseOrMaximise(*box);
            }
            // Once the window manager has given it the focus, and again should a key be lost.
            if (waited.elapsed() - activeSince > 500 + presses * 1500) {
                ++presses;
                type("Return");
            }
        });
        poll.start(50);
        {
            // As the designer's pick from the menu.
            const kallow::DesignerInput::Handling pick;
            window.Menu(command);
        }
        poll.stop();
        EXPECT_EQ(title, "Are you sure? ");
        EXPECT_TRUE(asks);
        EXPECT_GE(presses, 1);
        EXPECT_EQ(project->Branches()->Count(), branches);
        EXPECT_EQ(branch->ItemCount(), 3);
        EXPECT_NE(sheets().Window(branch), nullptr);
    }
}

// The fixed dialogs, modeless (Replace) and modal (Bookmarks), ask for no minimise or maximise.
TEST_F(QtMainWindowDesktopTest, FixedDialogsAskForNoMinimiseOrMaximise) {
    QtMainWindow& window = showMain();
    window.Menu(78);
    auto* replace = window.findChild<QDialog*>("frmFindReplace");
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(testing::waitForExposed(replace));
    EXPECT_TRUE(asksNoMinimiseOrMaximise(*replace));
    replace->close();
    prompts_->AnswerDialog([](QDialog& bookmarks) {
        bookmarks.show();
        EXPECT_TRUE(testing::waitForExposed(&bookmarks));
        EXPECT_TRUE(asksNoMinimiseOrMaximise(bookmarks)) << bookmarks.objectName().toStdString();
    });
    window.Menu(41);
    EXPECT_TRUE(prompts_->Prompts().empty() ? false
                                            : prompts_->Prompts().back().kind ==
                                                  kallow::ScriptedPromptService::Kind::Dialog);
}

// Keys typed into the Find box are text: the sheet's item stays whatever command the key names
// elsewhere. The same Ctrl+Delete in the sheet does delete, so the key itself is live.
TEST_F(QtMainWindowDesktopTest, KeysTypedIntoTheFindBoxStayThereAndLeaveTheDesign) {
    QtMainWindow& window = showMain();
    const BranchPtr branch = plantOnFirstBranch();
    const ItemPtr cable = branch->Item(1);
    const bool locked = cable->Locked();
    window.Menu(76);
    auto* find = window.findChild<QDialog*>("frmFindReplace");
    ASSERT_NE(find, nullptr);
    auto* box = find->findChild<QLineEdit*>("txtFind");
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(find); }));
    box->setFocus();
    ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
    typeText("tap four");
    type("ctrl+a ctrl+c End ctrl+v ctrl+Left ctrl+Delete Delete ctrl+l ctrl+m Insert");
    QTest::qWait(300);
    EXPECT_EQ(branch->ItemCount(), 3);
    EXPECT_EQ(branch->Item(1), cable);
    EXPECT_EQ(cable->Locked(), locked);
    EXPECT_EQ(cable->Mark(), brannoc::orvdMarkNone);
    EXPECT_TRUE(app().Options().InsertMode());
    // What the box did with them: copied, pasted, then lost its last word and letter.
    EXPECT_EQ(box->text().toStdString(), "tap fourtap ");
    // A button of the dialog has the focus: the sheet's commands still do not act behind it.
    find->findChild<QPushButton*>("cmdNext0")->setFocus();
    type("ctrl+Delete");
    QTest::qWait(300);
    EXPECT_EQ(branch->ItemCount(), 3);
    // Back in the sheet the key deletes the current item.
    find->close();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window); }));
    sheets().Window(branch)->SetFocus();
    QTest::qWait(200);
    type("ctrl+Delete");
    EXPECT_TRUE(waitFor([&] { return branch->ItemCount() == 2; }));
}

// Every way of closing Preferences and Project Settings closes them, and Preferences opens
// again where it was left.
TEST_F(QtMainWindowDesktopTest, DialogsCloseEveryWayAndPreferencesComesBackWhereItWasLeft) {
    QtMainWindow& window = showMain();
    const auto closeBy = [&](QWidget& dialog, const std::string& way) {
        if (way == "Esc" || way == "Alt+F4") {
            dialog.activateWindow();
            ASSERT_TRUE(waitFor([&] { return hasKeyboard(&dialog); }));
            type(way == "Esc" ? "Escape" : "alt+F4");
        } else {
            dialog.findChild<QPushButton*>(QString::fromStdString(way))->click();
        }
        EXPECT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << way;
    };
    int shift = 0;
    for (const std::string way : {"Esc", "Alt+F4", "cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(way);
        window.Menu(149);
        QWidget* options = dynamic_cast<QWidget*>(window.OptionsForm());
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(testing::waitForExposed(options));
        shift += 37;
        const QPoint left = QPoint(120 + shift, 90 + shift);
        options->move(left);
        ASSERT_TRUE(waitFor([&] { return options->pos() == left; }));
        const QRect frame = options->frameGeometry();
        closeBy(*options, way);
        window.Menu(149);
        ASSERT_TRUE(testing::waitForExposed(options));
        EXPECT_TRUE(waitFor([&] { return options->frameGeometry() == frame; }))
            << options->pos().x() << "," << options->pos().y();
        options->close();
    }
    for (const std::string way : {"Esc", "Alt+F4", "cmdAction3"}) {
        SCOPED_TRACE(way);
        window.Menu(126);
        auto* settings = dynamic_cast<QWidget*>(window.SettingsForm());
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(testing::waitForExposed(settings));
        closeBy(*settings, way);
    }
    EXPECT_TRUE(log().empty());
}

// At 1024 by 768 every toolbar shows all its buttons: what does not fit goes to a second row.
TEST_F(QtMainWindowDesktopTest, AtTheWidthOfASmallScreenEveryButtonShows) {
    settings_->SavePlacement(1, "", {0, 0, 1024, 768, false});
    QtMainWindow& window = showMain();
    window.resize(1024, 768);
    ASSERT_TRUE(waitFor([&] { return window.width() == 1024; }));
    QTest::qWait(200);
    for (const char* name : CommandBars::kToolbars) {
        QToolBar* bar = window.Bars().Toolbar(name);
        ASSERT_NE(bar, nullptr) << name;
        auto* chevron = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        EXPECT_TRUE(waitFor([&] { return !chevron || !chevron->isVisible(); })) << name;
        EXPECT_LE(bar->geometry().right(), window.width()) << name;
    }
    const QPixmap picture = window.screen()->grabWindow(window.winId());
    EXPECT_TRUE(picture.save(QString::fromStdString(this->picture("frmDesign-1024").string())));
}

// Whether `shown` holds `picture` somewhere within its first `width` columns: every pixel the
// picture covers whole, whatever lies under its edges (a checked entry's sunken panel).
bool holdsPicture(const QImage& shown, const QImage& picture, int width) {
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QPoint> solid;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) == 255)
                solid.emplace_back(x, y);
    if (solid.size() < 8)
        return false;  // too little of its own to be told from anything else
    const auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
               std::abs(qBlue(a) - qBlue(b)) <= 3;
    };
    for (int top = 0; top + drawn.height() <= shown.height(); ++top)
        for (int left = 0; left + drawn.width() <= std::min(width, shown.width()); ++left)
            if (std::all_of(solid.begin(), solid.end(), [&](const QPoint& at) {
                    return close(shown.pixel(left + at.x(), top + at.y()), drawn.pixel(at));
                }))
                return true;
    return false;
}

// A menu entry shows its command's picture beside its caption, the same picture its toolbar
// button shows, as the screen shows the menu opened by the mouse; a checked entry too (the View
// menu's shown tool windows).
TEST_F(QtMainWindowDesktopTest, MenuEntriesShowTheirCommandsPictures) {
    QtMainWindow& window = showMain();
    const struct {
        const char* band;
        const char* picture;
        std::vector<const char*> pictured;  // entries that must be among those checked
    } menus[] = {{"File Menu", "file", {"New", "Open", "Save", "Print"}},
                 {"Branch Menu", "branch", {"Rename", "Edit Comment"}},
                 {"View Menu", "view", {"Network Overview", "Diagram"}}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.band);
        QMenu* menu = window.Bars().Menu(m.band);
        ASSERT_NE(menu, nullptr);
        window.activateWindow();
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(&window); }));
        click(centreOf(*window.menuBar(),
                       window.menuBar()->actionGeometry(window.Bars().Action("Design Menu", m.band))));
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        // The entries to look at: enabled ones, as a disabled picture is drawn greyed.
        struct Entry {
            std::string tool;
            QRect row;
            QImage picture;
        };
        std::vector<Entry> entries;
        for (const CommandBars::Instance& instance : window.Bars().FindBand(m.band)->tools) {
            const CommandTool* tool = window.Bars().Table().Tool(instance.tool);
            if (!tool || tool->picture == 0 || !instance.action || !instance.action->isVisible() ||
                !instance.action->isEnabled())
                continue;
            entries.push_back(
                {instance.tool, menu->actionGeometry(instance.action),
                 CommandPictures::Picture(tool->picture, tool->name).pixmap(16, 16).toImage()});
        }
        for (const char* name : m.pictured)
            EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                    [&](const Entry& e) { return e.tool == name; }))
                << name << " is not an enabled entry with a picture";
        QImage shown;
        const auto missing = [&] {
            std::vector<std::string> without;
            shown = window.screen()->grabWindow(menu->winId()).toImage();
            for (const Entry& entry : entries) {
                const QImage row = shown.copy(entry.row);
                if (!holdsPicture(row, entry.picture, 40))
                    without.push_back(entry.tool);
            }
            return without;
        };
        waitFor([&] { return missing().empty(); });
        for (const std::string& tool : missing())
            ADD_FAILURE() << "\"" << tool << "\" shows no picture beside it";
        EXPECT_TRUE(shown.save(QString::fromStdString(
            picture(std::string("menu-pictures-") + m.picture).string())));
        menu->hide();
        ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }));
    }
}

// A project change listener that looks at the screen while the load is half done.
struct ProgressWatcher : brannoc::ProjectEvents {
    std::function<void(std::int32_t)> seen;
    void StatusProgressUpdate(std::int32_t percent) override { seen(percent); }
};

bool holdsDarkBlue(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0, 0, 128))
                return true;
    return false;
}

// A long load and a long save block the event loop; the progress panel must still be on the
// screen and move.
TEST_F(QtMainWindowDesktopTest, ProgressShowsAndMovesOnTheScreenDuringALongLoadAndSave) {
    QtMainWindow& window = showMain();
    auto project = app().ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    plant::Build(*project, 20000);
    const std::string file = (folder_ / "long.dsgn").string();
    QImage atHalf, atEnd;
    ProgressWatcher watcher;
    std::int32_t lastSeen = -1;
    watcher.seen = [&](std::int32_t percent) {
        QLabel* panel = window.StatusBar1().Panel("Progress");
        // Raised for every item: the screen is read once per percentage.
        if (!panel || !panel->isVisible() || percent == lastSeen)
            return;
        lastSeen = percent;
        const QRect where(panel->mapTo(&window, QPoint(0, 0)), panel->size());
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage().copy(where);
        if (percent >= 50 && atHalf.isNull())
            atHalf = shot;
        if (percent >= 95)
            atEnd = shot;
    };
    project->Advise(&watcher);
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "load");
        atHalf = atEnd = QImage();
        lastSeen = -1;
        if (saving)
            app().Save(file, BranchPtr());
        else
            app().fProjectLoad(file, false);
        ASSERT_FALSE(atHalf.isNull()) << "the progress panel never showed";
        EXPECT_TRUE(holdsDarkBlue(atHalf)) << "nothing drawn at half way";
        ASSERT_FALSE(atEnd.isNull());
        EXPECT_NE(atHalf, atEnd) << "the bar did not move";
        atHalf.save(
            QString::fromStdString(picture(saving ? "progress-save" : "progress-load").string()));
    }
    project->Unadvise(&watcher);
}

// The status bar's message while the pointer rests on a button and after it leaves.
TEST_F(QtMainWindowDesktopTest, HoverShowsTheDescriptionAfterABlank) {
    QtMainWindow& window = showMain();
    QToolBar* bar = window.Bars().Toolbar("Auto");
    QAction* calc = window.Bars().Action("Auto", "Auto Calc");
    QLabel* message = window.StatusBar1().Panel("Message");
    const std::string description = window.Bars().Table().Tool("Auto Calc")->description;
    xdotool({"mousemove", "--sync", QString::number(centreOf(*bar, bar->actionGeometry(calc)).x()),
             QString::number(centreOf(*bar, bar->actionGeometry(calc)).y())});
    EXPECT_TRUE(waitFor([&] { return message->text().toStdString() == " " + description; }))
        << message->text().toStdString();
    xdotool({"mousemove", "--sync", QString::number(window.mapToGlobal(window.rect().center()).x()),
             QString::number(window.mapToGlobal(window.rect().center()).y())});
    EXPECT_TRUE(waitFor([&] { return message->text() == "  Press [F1] for Help"; }))
        << message->text().toStdString();
}

// Where a tool window sits in the main window's area.
QRect placeOf(ToolForm* form) {
    auto* frame = dynamic_cast<ToolWindowFrame*>(form);
    return frame && frame->Placed() ? frame->Placed()->geometry() : QRect();
}
bool shown(ToolForm* form) {
    auto* frame = dynamic_cast<ToolWindowFrame*>(form);
    return frame && frame->Placed() && frame->Placed()->isVisible();
}
// The tool windows besides the diagram.
std::array<ToolForm*, 5> toolsOf(QtMainWindow& window) {
    return {window.OverviewForm(), window.ItemDetailForm(), window.GraphForm(),
            window.ResultsForm(), window.ToolboxForm()};
}

// A first start (nothing stored) opens a plant with the first-start windows shown and the
// diagram opened from the View menu: the progress panel shows a percentage on the screen during
// the load, and the diagram keeps what it showed until the load is done instead of laying out
// the half-loaded design; afterwards it shows the plant.
TEST_F(QtMainWindowDesktopTest, AFirstStartOpensAPlantWithTheDiagramShownAndTheProgressOnScreen) {
    const std::string file = (folder_ / "plant.dsgn").string();
    {
        brannoc::Workspace workspace;
        auto plantProject = workspace.ActiveProject();
        plantProject->SetAutoCalc(false);
        plant::Equip(*plantProject);
        plant::Build(*plantProject, 20000);
        plantProject->Save(file);
    }
    QtMainWindow& window = showMain();
    app().AppWindows().Item(orvdAppWindowDiagram).Show();
    ASSERT_TRUE(waitFor([&] {
        return window.DiagramForm() && !placeOf(window.DiagramForm()).isEmpty() &&
               window.findChild<DiagramView*>("orvDiagram1") &&
               window.findChild<DiagramView*>("orvDiagram1")->isVisible();
    }));
    auto* diagram = window.findChild<DiagramView*>("orvDiagram1");
    ASSERT_NE(diagram, nullptr);
    QApplication::processEvents();
    const auto shownBefore = diagram->scene()->items().size();
    QImage atHalf;
    qsizetype shownAtHalf = -1;
    ProgressWatcher watcher;
    watcher.seen = [&](std::int32_t percent) {
        QLabel* panel = window.StatusBar1().Panel("Progress");
        if (percent < 50 || !atHalf.isNull() || !panel || !panel->isVisible())
            return;
        const QRect where(panel->mapTo(&window, QPoint(0, 0)), panel->size());
        atHalf = window.screen()->grabWindow(window.winId()).toImage().copy(where);
        shownAtHalf = diagram->scene()->items().size();
    };
    auto project = app().ActiveProject();
    project->Advise(&watcher);
    app().fProjectLoad(file, false);
    project->Unadvise(&watcher);
    ASSERT_FALSE(atHalf.isNull()) << "the progress panel never showed";
    EXPECT_TRUE(holdsDarkBlue(atHalf)) << "no percentage on the screen half way";
    EXPECT_EQ(shownAtHalf, shownBefore) << "the diagram was laid out during the load";
    atHalf.save(QString::fromStdString(picture("progress-first-start").string()));
    EXPECT_TRUE(waitFor([&] {
        return diagram->scene()->items().size() > shownBefore + project->Branches()->Count() / 2;
    })) << "the diagram does not show the plant after the load";
    EXPECT_FALSE(window.StatusBar1().ProgressShown());
    EXPECT_TRUE(log().empty());
}

// Run at a 1024 x 768 and a 1600 x 1000 screen as well (see the test's registration). At a first
// start every tool window that shows is in view: their places, read as a script reads them,
// lie inside the maximised main window's area and none covers another, nor does the first
// branch sheet. The diagram, closed at first, opens off the network overview from which a
// designer opens the sheets, with room for the sheets between the two.
TEST_F(QtMainWindowDesktopTest, AtAFirstStartNoToolWindowCoversAnotherOrTheFirstSheet) {
    settings_->DeleteKey(1, "Placement");
    QtMainWindow& window = showMain();
    const QSize screen = window.screen()->size();
    SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    const auto branch = app().ActiveProject()->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
    EXPECT_GE(window.width(), screen.width() * 9 / 10) << "the first start fills the screen";
    const QRect area = window.MdiArea()->viewport()->rect();
    const auto describe = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    // AppWindows.Item(i): Left, Top, Width and Height in twips while the window is shown.
    const float tppX = app().Ui().TwipsPerPixelX();
    const float tppY = app().Ui().TwipsPerPixelY();
    std::vector<std::pair<int, QRect>> tools;
    for (int i = 1; i <= 7; ++i) {
        AppWindow& tool = app().AppWindows().Item(i);
        if (tool.Visible())
            tools.emplace_back(i, QRect(qRound(tool.Left() / tppX), qRound(tool.Top() / tppY),
                                        qRound(tool.Width() / tppX), qRound(tool.Height() / tppY)));
    }
    EXPECT_EQ(tools.size(), 5u) << "overview, item detail, toolbox, level graph, design results";
    EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowDiagram).Visible());
    const QRect sheet = sheets().Window(branch)->Form()->geometry();
    for (std::size_t a = 0; a < tools.size(); ++a) {
        const auto& [index, place] = tools[a];
        SCOPED_TRACE("tool window " + std::to_string(index) + " at " + describe(place));
        EXPECT_TRUE(area.contains(place)) << "area " << describe(area);
        EXPECT_FALSE(sheet.intersects(place)) << "the first sheet at " << describe(sheet);
        for (std::size_t b = a + 1; b < tools.size(); ++b)
            EXPECT_FALSE(place.intersects(tools[b].second))
                << "window " << tools[b].first << " at " << describe(tools[b].second);
    }
    EXPECT_TRUE(area.contains(sheet));
    EXPECT_GE(sheet.width(), area.width() * 3 / 10) << describe(sheet);
    EXPECT_GE(sheet.height(), area.height() * 3 / 10) << describe(sheet);
    const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
    EXPECT_TRUE(
        window.screen()
            ->grabWindow(window.winId())
            .save(QString::fromStdString(picture("first-start-" + size.toStdString()).string())));

    // The diagram on demand, and again after Reset Toolwindow Positions: inside the area and
    // over no tool window, so that no level of the item detail and no toolbox row is hidden.
    const auto diagramCoversNothing = [&](const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(waitFor([&] { return shown(window.DiagramForm()); }));
        const QRect diagram = placeOf(window.DiagramForm());
        EXPECT_TRUE(area.contains(diagram)) << describe(diagram);
        for (ToolForm* tool : toolsOf(window)) {
            if (shown(tool)) {
                EXPECT_FALSE(placeOf(tool).intersects(diagram))
                    << "diagram " << describe(diagram) << " over " << describe(placeOf(tool));
            }
        }
        EXPECT_GE(diagram.width(), 320);
        EXPECT_GE(diagram.height(), 200);
    };
    app().AppWindows().Item(orvdAppWindowDiagram).Show();
    diagramCoversNothing("View > Diagram");
    QTest::qWait(500);  // drawn before it is grabbed
    EXPECT_TRUE(window.screen()
                    ->grabWindow(window.winId())
                    .save(QString::fromStdString(
                        picture("diagram-on-demand-" + size.toStdString()).string())));
    app().AppWindows().ResetToolPositions();
    diagramCoversNothing("Reset Toolwindow Positions");
}

// Run at both screens too. A sheet that a script opens while the program is hidden comes in
// with the main window where a designer's first sheet opens, with the tool windows in view,
// and with columns wide enough for four decimals; the caption names the design; the next sheet
// cascades from it.
TEST_F(QtMainWindowDesktopTest, ASheetOpenedWhileTheProgramIsHiddenComesInAsTheFirstSheetDoes) {
    settings_->DeleteKey(1, "Placement");
    SetProcessStart({true, {}});
    auto project = app().ActiveProject();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    const BranchPtr branch = project->Branches()->Add();
    branch->SetBranchInput(0, automation::Currency::FromInteger(46));
    branch->AddItem("150.7");
    branch->AddItem("-4");
    project->Recalc();
    app().Options().SetDecimals(orvdDecimal4);
    sheets().SetVisible(branch, true);
    // While hidden the sheet already follows the design.
    branch->AddItem("-2");
    ASSERT_EQ(sheets().Window(branch)->Rows().Count(), branch->ItemCount() + 1);
    ASSERT_GE(branch->ItemCount(), 3);

    QtMainWindow& window = showMain();
    const QString size =
        QString("%1x%2").arg(window.screen()->size().width()).arg(window.screen()->size().height());
    SCOPED_TRACE(size.toStdString());
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    SheetWindow* form = sheets().Window(branch)->Form();
    ASSERT_TRUE(waitFor([&] { return form->mdiArea() == window.MdiArea() && form->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle().toStdString(), app().Title());
    const QRect homed = form->geometry();
    const QRect area = window.MdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(homed));
    for (ToolForm* tool : toolsOf(window)) {
        if (shown(tool)) {
            EXPECT_FALSE(placeOf(tool).intersects(homed));
        }
    }
    // Every level, title and start level fits its column: "-4.9500", not ".9500".
    QTableView* grid = form->Sheet();
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (int f = 0; f < 5; ++f) {
            const int column = sheetcol::Level + f - 1;
            if (grid->isColumnHidden(column))
                continue;
            const QString text = grid->model()->index(row, column).data().toString();
            EXPECT_GE(grid->columnWidth(column) - 4, QFontMetrics(grid->font()).horizontalAdvance(text))
                << "row " << row + 1 << " " << text.toStdString();
            QLabel* title = form->Title(sheetcol::Level + f);
            EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()))
                << title->text().toStdString();
        }
    EXPECT_TRUE(window.screen()
                    ->grabWindow(window.winId())
                    .save(QString::fromStdString(
                        picture("sheet-opened-hidden-" + size.toStdString()).string())));

    // The next sheet cascades from it, at its size.
    const BranchPtr next = project->Branches()->Add();
    sheets().SetVisible(next, true);
    const QRect cascaded = sheets().Window(next)->Form()->geometry();
    EXPECT_EQ(cascaded.size(), homed.size());
    // Down as well where the free part has the room (not at 1024 x 768, where the first sheet
    // takes its height to show ten rows): no tool window's caption is covered.
    EXPECT_EQ(cascaded.left(), homed.left() + 20);
    EXPECT_TRUE(cascaded.top() == homed.top() + 24 || cascaded.top() == homed.top())
        << cascaded.top() << " from " << homed.top();
    for (ToolForm* tool : toolsOf(window)) {
        if (shown(tool)) {
            EXPECT_FALSE(placeOf(tool).intersects(cascaded));
        }
    }

    // A designer's first sheet, as File > New opens it, takes the same place.
    project->SetDirty(false);
    app().NewProject("");
    const BranchPtr first = project->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(first) != nullptr; }));
    EXPECT_EQ(sheets().Window(first)->Form()->geometry(), homed);
}

// Run at both screens too. A place a script sets while the program is hidden is where the main
// window first shows, though a first start opens it maximised, and where the item detail shows;
// Left set on the maximised window restores it first, at that size and on the screen.
TEST_F(QtMainWindowDesktopTest, APlaceSetWhileHiddenIsWhereAFirstStartShows) {
    settings_->DeleteKey(1, "Placement");
    SetProcessStart({true, {}});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(describe(screen));
    const float tppX = app().Ui().TwipsPerPixelX();
    const float tppY = app().Ui().TwipsPerPixelY();
    const QRect wanted(screen.x() + screen.width() / 8, screen.y() + screen.height() / 8,
                       screen.width() * 3 / 4, screen.height() * 3 / 4);
    app().SetLeft(static_cast<float>(wanted.x()) * tppX);
    app().SetTop(static_cast<float>(wanted.y()) * tppY);
    app().SetWidth(static_cast<float>(wanted.width()) * tppX);
    app().SetHeight(static_cast<float>(wanted.height()) * tppY);
    AppWindow& info = app().AppWindows().Item(orvdAppWindowInfo);
    info.SetLeft(40 * tppX);
    info.SetTop(30 * tppY);
    EXPECT_FLOAT_EQ(info.Left(), 40 * tppX);

    QtMainWindow& window = showMain();
    ASSERT_TRUE(waitForWindowManager(
        window,
        [&](const WindowManagerView& view) { return !view.maximised && view.Frame() == wanted; },
        "frame the window at " + describe(wanted)));
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FLOAT_EQ(app().Left(), static_cast<float>(wanted.x()) * tppX);
    EXPECT_FLOAT_EQ(app().Top(), static_cast<float>(wanted.y()) * tppY);
    EXPECT_FLOAT_EQ(app().Width(), static_cast<float>(wanted.width()) * tppX);
    EXPECT_FLOAT_EQ(app().Height(), static_cast<float>(wanted.height()) * tppY);
    ASSERT_TRUE(waitFor([&] { return shown(window.ItemDetailForm()); }));
    EXPECT_EQ(placeOf(window.ItemDetailForm()).topLeft(), QPoint(40, 30));
    EXPECT_FLOAT_EQ(info.Left(), 40 * tppX);
    EXPECT_FLOAT_EQ(info.Top(), 30 * tppY);

    window.showMaximized();
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the window"));
    app().SetLeft(3000);
    const QRect restored(QPoint(qRound(3000 / tppX), wanted.y()), wanted.size());
    EXPECT_TRUE(waitForWindowManager(
        window,
        [&](const WindowManagerView& view) { return !view.maximised && view.Frame() == restored; },
        "restore the window to " + describe(restored)));
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FLOAT_EQ(app().Left(), 3000);
    // The tool windows follow the area once Qt has told the window its new size, which may come
    // after the window manager has framed it.
    const auto toolsInArea = [&] {
        const QRect area = window.MdiArea()->viewport()->rect();
        const auto tools = toolsOf(window);
        return std::all_of(tools.begin(), tools.end(), [&](ToolForm* tool) {
            return !shown(tool) || tool == window.ItemDetailForm() || area.contains(placeOf(tool));
        });
    };
    if (!waitFor(toolsInArea)) {
        for (ToolForm* tool : toolsOf(window)) {
            if (shown(tool) && tool != window.ItemDetailForm()) {
                EXPECT_TRUE(window.MdiArea()->viewport()->rect().contains(placeOf(tool)))
                    << describe(placeOf(tool));
            }
        }
    }
}

// Run at both screens too. The window a first start maximises, given only a Left, comes back
// from maximised and stays on the screen with its title bar.
TEST_F(QtMainWindowDesktopTest, ALeftSetOnTheMaximisedFirstStartKeepsTheWindowOnTheScreen) {
    settings_->DeleteKey(1, "Placement");
    QtMainWindow& window = showMain();
    const QRect screen = window.screen()->availableGeometry();
    SCOPED_TRACE(describe(screen));
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    app().SetLeft(3000);
    const int left = qRound(3000 / app().Ui().TwipsPerPixelX());
    EXPECT_TRUE(waitForWindowManager(
        window,
        [&](const WindowManagerView& view) {
            return !view.maximised && view.Frame().x() == left && screen.contains(view.Frame());
        },
        "restore the window on the screen at the left edge set"));
    const WindowManagerView view = windowManagerView(window);
    EXPECT_GT(view.client.top(), view.Frame().top())
        << "the title bar is on the screen: " << view.Describe();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_GE(view.Frame().width(), screen.width() / 2);
    // The docked tool windows along the right edge came along: none runs past the area.
    const QRect area = window.MdiArea()->viewport()->rect();
    EXPECT_TRUE(waitFor([&] {
        for (ToolForm* tool : toolsOf(window))
            if (shown(tool) && !area.contains(placeOf(tool)))
                return false;
        return true;
    }));
    for (ToolForm* tool : std::array<ToolForm*, 2>{window.ToolboxForm(), window.ItemDetailForm()}) {
        ASSERT_TRUE(shown(tool));
        EXPECT_TRUE(area.contains(placeOf(tool))) << describe(placeOf(tool));
        EXPECT_GE(placeOf(tool).right(), area.right() - 4) << "still along the right edge";
    }
}

// Asks the window manager to take `window` back from maximised, as its window menu or a pager
// does.
void askWindowManagerToRestore(const QWidget& window) {
    xcb_connection_t* c = testing::wm::connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = testing::wm::atom("_NET_WM_STATE");
    message.data.data32[0] = 0;  // remove
    message.data.data32[1] = testing::wm::atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = testing::wm::atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;  // asked for by the user
    xcb_send_event(c, 0, testing::wm::root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Takes the maximised state off `window` as a window manager does first when it restores it,
// before it gives the frame its normal edges: the program hears of the restore while the
// maximised frame's edges are still on the window, as it does from a loaded window manager.
void tellRestoredBeforeReframing(const QWidget& window) {
    xcb_connection_t* c = testing::wm::connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::vector<std::uint32_t> states = testing::wm::property(id, "_NET_WM_STATE");
    std::erase_if(states, [](std::uint32_t state) {
        return state == testing::wm::atom("_NET_WM_STATE_MAXIMIZED_VERT") ||
               state == testing::wm::atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    });
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, testing::wm::atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()),
                        states.data());
    xcb_flush(c);
}

// Waits until the program has handled every X event sent to `window` before now, and what it
// left for the event loop: a property changed on the window comes back to it after all of them.
bool handledEventsSoFar(const QWidget& window) {
    class Mark : public QAbstractNativeEventFilter {
      public:
        Mark(xcb_window_t window, xcb_atom_t atom) : window_(window), atom_(atom) {}
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            if (type == "xcb_generic_event_t" &&
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
                seen = seen || (property->window == window_ && property->atom == atom_);
            }
            return false;
        }
        bool seen = false;

      private:
        xcb_window_t window_;
        xcb_atom_t atom_;
    };
    xcb_connection_t* c = testing::wm::connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    Mark mark(id, testing::wm::atom("_ORVANE_TEST_MARK"));
    QCoreApplication::instance()->installNativeEventFilter(&mark);
    const std::uint32_t value = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, testing::wm::atom("_ORVANE_TEST_MARK"),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(c);
    const bool handled = waitFor([&] { return mark.seen; });
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeNativeEventFilter(&mark);
    return handled;
}

// Every docked tool window shown in `window` lies whole inside its area and none lies in front
// of another's caption; what is wrong otherwise.
std::string toolWindowsOutOfView(QtMainWindow& window) {
    const QRect area = window.MdiArea()->viewport()->rect();
    // The backmost first.
    std::vector<std::pair<const char*, ToolWindowFrame*>> tools;
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        auto* frame = dynamic_cast<ToolWindowFrame*>(sub->widget());
        if (frame && sub->isVisible())
            tools.emplace_back(frame->Traits().formName, frame);
    }
    std::string wrong;
    for (auto it = tools.begin(); it != tools.end(); ++it) {
        const auto& [name, frame] = *it;
        const QRect place = frame->Placed()->geometry();
        if (!area.contains(place))
            wrong += std::string(name) + " at " + describe(place) + " past the area " +
                     describe(area) + "; ";
        // The caption is the part of the sub-window above the window it holds.
        const QRect caption(place.topLeft(),
                            QSize(place.width(), frame->mapTo(frame->Placed(), QPoint()).y()));
        for (auto front = it + 1; front != tools.end(); ++front) {
            const auto& [other, otherFrame] = *front;
            const QRect over = otherFrame->Placed()->geometry();
            if (over.intersects(caption))
                wrong += std::string(other) + " at " + describe(over) + " over the caption of " +
                         name + " at " + describe(place) + "; ";
        }
    }
    return wrong;
}

// Run at both screens, in English and German. The main window taken back from maximised, by a
// double click on its title bar or the window manager's own restore, comes back whole on the
// screen with its title bar there to grab: at the window's design-time place at a first start,
// and at the last normal place after it. A place stored by an earlier build with the title bar
// above the screen is not repeated, maximised or not. After every restore, and at the next
// start, each tool window is in view inside the main window, none over another's caption; and a
// normal place survives a maximise and restore and the next start unchanged, also where the
// window manager tells of the restore before it gives the frame its normal edges.
TEST_F(QtMainWindowDesktopTest, TheMainWindowRestoresFromMaximisedOnTheScreen) {
    // None: the window shows normal at its stored place. StateFirst: the window manager's restore
    // heard in two steps, the state first and the frame's normal edges after it.
    enum class Restore { DoubleClick, WindowManager, StateFirst, None };
    const struct {
        const char* name;
        std::optional<zemtra::ZemtraSettings::Placement> stored;
        Restore restore;
        // Maximised and restored once more, and ended normal rather than maximised.
        bool endsNormal = false;
    } cases[] = {
        {"a first start, by a double click on the title bar", {}, Restore::DoubleClick},
        {"a first start, by the window manager", {}, Restore::WindowManager},
        // The window as a first start of the earlier build left it: the whole screen, its frame
        // at -1,-20.
        {"the whole screen stored, maximised", zemtra::ZemtraSettings::Placement{0, 0, 0, 0, true},
         Restore::WindowManager},
        {"the whole screen stored", zemtra::ZemtraSettings::Placement{0, 0, 0, 0, false},
         Restore::None},
        {"a normal place stored, maximised and restored",
         zemtra::ZemtraSettings::Placement{300, 200, 700, 500, false}, Restore::None, true},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SCOPED_TRACE(describe(screen));
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    const float tppX = app().Ui().TwipsPerPixelX();
    const float tppY = app().Ui().TwipsPerPixelY();
    // The design-time place, left 1440, top 1590, 16200 by 7650 twips, within the screen.
    QRect designed(qRound(1440 / tppX), qRound(1590 / tppY), qRound(16200 / tppX),
                   qRound(7650 / tppY));
    designed.setSize(designed.size().boundedTo(screen.size()));
    designed.moveTo(std::clamp(designed.left(), screen.left(), screen.right() + 1 - designed.width()),
                    std::clamp(designed.top(), screen.top(), screen.bottom() + 1 - designed.height()));
    // Restores `window` and waits until the window manager has it where `placed` says, with the
    // title bar on the screen, and the program has heard that it is no longer maximised; then
    // until every tool window is in view.
    const auto restore = [&](QtMainWindow& window, Restore how,
                             const std::function<bool(const WindowManagerView&)>& placed,
                             const std::string& where) {
        if (how != Restore::None) {
            EXPECT_TRUE(waitForWindowManager(window, maximised, "maximise the window"));
            // Qt tells a state it reads when it hears of a change: one heard only after the
            // restore that follows would be the restored state, and the restore never told.
            EXPECT_TRUE(handledEventsSoFar(window));
        }
        if (how == Restore::DoubleClick) {
            const WindowManagerView view = windowManagerView(window);
            const QPoint title(view.Frame().center().x(),
                               view.Frame().top() + (view.client.top() - view.Frame().top()) / 2);
            xdotool({"mousemove", "--sync", QString::number(title.x()), QString::number(title.y()),
                     "click", "--repeat", "2", "--delay", "40", "1"});
        } else if (how == Restore::WindowManager) {
            askWindowManagerToRestore(window);
        } else if (how == Restore::StateFirst) {
            const QMargins maximisedEdges =
                windowManagerView(window).extents.value_or(QMargins());
            tellRestoredBeforeReframing(window);
            EXPECT_TRUE(waitFor([&] { return !window.isMaximized(); }));
            askWindowManagerToRestore(window);
            // Once the program has taken in the normal edges, wherever that leaves the window.
            EXPECT_TRUE(waitForWindowManager(
                window,
                [&](const WindowManagerView& view) {
                    return !view.maximised && view.extents != maximisedEdges;
                },
                "give the restored frame its normal edges"));
            EXPECT_TRUE(handledEventsSoFar(window));
            EXPECT_TRUE(waitForWindowManager(
                window, [](const WindowManagerView& view) { return !view.maximised; },
                "restore the window"));
            ASSERT_TRUE(placed(windowManagerView(window)))
                << "restored at " << windowManagerView(window).Describe() << " for " << where;
        }
        EXPECT_TRUE(waitForWindowManager(
            window,
            [&](const WindowManagerView& view) {
                return !view.maximised && !window.isMaximized() && placed(view) &&
                       view.client.top() > view.Frame().top();
            },
            "restore the window to " + where));
        EXPECT_TRUE(waitFor([&] { return toolWindowsOutOfView(window).empty(); }))
            << toolWindowsOutOfView(window);
    };
    const auto maximise = [&](QtMainWindow& window) {
        window.showMaximized();
        EXPECT_TRUE(waitForWindowManager(window, maximised, "maximise the window again"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_->DeleteKey(1, "Placement");
        for (const char* stem : {"Info", "Graph", "Overview", "Results", "Toolbox"})
            for (const char* measure : {"Left", "Top", "Width", "Height"})
                settings_->DeleteKey(1, std::string(stem) + measure);
        std::optional<QRect> client;
        if (c.stored) {
            auto stored = *c.stored;
            if (stored.width == 0) {
                stored.width = screen.width();
                stored.height = screen.height();
            } else {
                client = QRect(stored.left, stored.top, stored.width, stored.height);
            }
            settings_->SavePlacement(1, "", stored);
        }
        // The whole screen stored is kept to it, its title bar on the screen.
        const QRect restored = c.stored ? screen : designed;
        const auto placed = [&](const WindowManagerView& view) {
            return client ? view.client == *client : view.Frame() == restored;
        };
        const std::string where = describe(client ? *client : restored);
        restore(showMain(), c.restore, placed, where);
        if (c.restore == Restore::DoubleClick) {
            EXPECT_TRUE(window_->screen()
                            ->grabWindow(0)
                            .save(QString::fromStdString(
                                picture("restored-first-start-" + size).string())));
        }
        maximise(*window_);
        if (c.endsNormal)
            restore(*window_, Restore::StateFirst, placed, where);
        // The place stored as the program ends is where the next start's restore brings it.
        app().Quit();
        ASSERT_EQ(app().MainForm(), nullptr);
        if (client) {
            const auto stored = settings_->RestorePlacement(1, "");
            ASSERT_TRUE(stored.has_value());
            ASSERT_EQ(QRect(stored->left, stored->top, stored->width, stored->height), *client);
        }
        SplashWindow::UnloadSplash();
        app_.reset();
        SCOPED_TRACE("the next start");
        restore(showMain(), c.endsNormal ? Restore::None : Restore::WindowManager, placed, where);
        if (c.endsNormal) {
            maximise(*window_);
            restore(*window_, Restore::WindowManager, placed, where);
        }
        SplashWindow::UnloadSplash();
        app_.reset();
    }
}

// What keeps `sheet` from showing whole in `window`'s area beside the tool windows: its place
// past the area, a window in front of it, or a tool window under it; nothing when the designer
// sees all of it and of the tool windows it leaves in view.
std::string sheetOutOfView(QtMainWindow& window, const QMdiSubWindow& sheet) {
    const QRect area = window.MdiArea()->viewport()->rect();
    const QRect place = sheet.geometry();
    std::string wrong;
    if (!area.contains(place))
        wrong += "the sheet at " + describe(place) + " past the area " + describe(area) + "; ";
    bool inFront = false;
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (sub == &sheet) {
            inFront = true;
            continue;
        }
        if (inFront && sub->isVisible() && sub->geometry().intersects(place))
            wrong += sub->windowTitle().toStdString() + " at " + describe(sub->geometry()) +
                     " in front of the sheet at " + describe(place) + "; ";
        // The diagram, which a designer opens beside the sheets and closes again, is the one
        // tool window a sheet may lie over where the area is small.
        const auto* tool = dynamic_cast<ToolWindowFrame*>(sub->widget());
        if (!inFront && tool && tool->Traits().window != orvdAppWindowDiagram &&
            sub->isVisible() && sub->geometry().intersects(place)) {
            wrong += "the sheet at " + describe(place) + " over " +
                     sub->windowTitle().toStdString() + " at " + describe(sub->geometry()) + "; ";
        }
    }
    return wrong;
}

// Run at both screens, in English and German. The main window restored from a maximised first
// start, with the diagram shown, shows the sheet the designer works in whole and in front, and
// every tool window whole with its caption: a code typed at once lands in a row the designer
// sees. The same after a second design is opened in the restored window, and after a maximise,
// which gives the tool windows back the places they had.
TEST_F(QtMainWindowDesktopTest, TheRestoredWindowShowsTheSheetTheDesignerTypesInto) {
    settings_->DeleteKey(1, "Placement");
    const std::string second = (folder_ / "second.dsgn").string();
    {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        design->SetAutoCalc(false);
        plant::Equip(*design);
        design->Branches()->Add()->AddItem("150.7");
        design->Save(second);
    }
    QtMainWindow& window = showMain();
    const QSize screen = window.screen()->size();
    SCOPED_TRACE(std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    auto project = app().ActiveProject();
    plant::Equip(*project);
    const BranchPtr branch = project->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
    app().AppWindows().Item(orvdAppWindowDiagram).Show();
    ASSERT_TRUE(waitFor([&] { return shown(window.DiagramForm()); }));
    const QSize maximisedArea = window.MdiArea()->viewport()->size();
    std::map<std::string, QRect> maximisedPlaces;
    for (ToolForm* tool : toolsOf(window))
        if (shown(tool))
            maximisedPlaces[tool->FormName()] = placeOf(tool);

    EXPECT_TRUE(handledEventsSoFar(window));
    askWindowManagerToRestore(window);
    ASSERT_TRUE(waitForWindowManager(
        window, [&](const WindowManagerView& view) { return !view.maximised; }, "restore"));
    ASSERT_TRUE(waitFor([&] { return !window.isMaximized(); }));
    EXPECT_TRUE(handledEventsSoFar(window));
    SheetWindow* sheet = sheets().Window(branch)->Form();
    // The tool windows' captions are looked at as the layout leaves them: where they overlap,
    // another window coming in front later may still lie over one's caption.
    const auto inView = [&](const std::string& when, bool captions = false) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(waitFor([&] {
            return (!captions || toolWindowsOutOfView(window).empty()) &&
                   sheetOutOfView(window, *sheet).empty();
        })) << toolWindowsOutOfView(window) << sheetOutOfView(window, *sheet);
    };
    inView("restored", true);
    EXPECT_TRUE(window.screen()->grabWindow(0).save(QString::fromStdString(
        picture("restored-sheet-" + std::to_string(screen.width())).string())));

    // Typed into the sheet at once, as the designer does after the restore.
    sheets().Window(branch)->SetFocus();
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(sheet->Sheet()); }));
    typeText("100.7");
    type("Return");
    ASSERT_TRUE(waitFor([&] { return branch->ItemCount() == 1; }));
    QTableView* grid = sheet->Sheet();
    EXPECT_LE(grid->rowViewportPosition(0) + grid->rowHeight(0), grid->viewport()->height())
        << "the typed item's row is cut off in the sheet at " << describe(sheet->geometry());
    inView("typed into");

    app().fProjectLoad(second, false);
    const BranchPtr opened = app().ActiveProject()->Branches()->Item(1);
    sheets().SetVisible(opened, true);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(opened) != nullptr; }));
    sheet = sheets().Window(opened)->Form();
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
    inView("a second design opened");
    EXPECT_TRUE(window.screen()->grabWindow(0).save(QString::fromStdString(
        picture("restored-second-design-" + std::to_string(screen.width())).string())));

    window.showMaximized();
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise again"));
    EXPECT_TRUE(handledEventsSoFar(window));
    ASSERT_TRUE(waitFor([&] { return window.MdiArea()->viewport()->size() == maximisedArea; }));
    inView("maximised again", true);
    // Each at its place, grown where that was smaller than the window can be.
    const QSize area = window.MdiArea()->viewport()->size();
    for (ToolForm* tool : toolsOf(window)) {
        if (!shown(tool))
            continue;
        const QRect before = maximisedPlaces[tool->FormName()];
        const QRectF share(double(before.x()) / area.width(), double(before.y()) / area.height(),
                           double(before.width()) / area.width(),
                           double(before.height()) / area.height());
        const QWidget* sub = dynamic_cast<ToolWindowFrame*>(tool)->Placed();
        const QSize least = sub->minimumSize().expandedTo(sub->minimumSizeHint());
        EXPECT_EQ(describe(placeOf(tool)), describe(PlaceOfShare(share, area, least)))
            << tool->FormName() << " at " << describe(before) << " before the restore";
    }
}

// Run at both screens too. Places a script sets while the program is hidden that would put the
// main window off the screen or past its size: the window first shows whole on the screen, its
// title bar there to grab.
TEST_F(QtMainWindowDesktopTest, AnOffScreenPlaceSetWhileHiddenShowsTheWindowWholeOnTheScreen) {
    const struct {
        const char* name;
        std::optional<float> left, top, width, height;
    } cases[] = {
        {"far right and down", 30000, 20000, {}, {}},
        {"past every edge", 2e9f, -5e8f, -1e9f, 1e9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_->DeleteKey(1, "Placement");
        if (c.width)
            app().SetWidth(*c.width);
        if (c.height)
            app().SetHeight(*c.height);
        app().SetLeft(*c.left);
        app().SetTop(*c.top);
        QtMainWindow& window = showMain();
        const QRect screen = window.screen()->availableGeometry();
        SCOPED_TRACE(describe(screen));
        // Framed by the window manager, with a title bar, and whole on the screen.
        EXPECT_TRUE(waitFor([&] {
            return window.geometry().top() > window.frameGeometry().top() &&
                   screen.contains(window.frameGeometry());
        })) << describe(window.frameGeometry()) << " around " << describe(window.geometry());
        EXPECT_GE(window.frameGeometry().width(), 350);
        EXPECT_GE(window.frameGeometry().height(), 170);
        const float tppX = app().Ui().TwipsPerPixelX();
        EXPECT_LE(app().Left() + app().Width(), static_cast<float>(screen.right() + 1) * tppX);
        EXPECT_TRUE(window.screen()
                        ->grabWindow(0)
                        .save(QString::fromStdString(
                            picture(std::string("off-screen-place-") +
                                    (c.width ? "sizes" : "corner"))
                                .string())));
        SplashWindow::UnloadSplash();
        app_.reset();
    }
}

// Run at both screens too. Reset Toolwindow Positions shows the diagram in the free part between
// the tool windows. A sheet then opened from the network overview, and one a script opens, still
// show ten item rows and every level column, over the diagram if they must; the sheets that
// cascade from the script's cover none of the other tool windows.
TEST_F(QtMainWindowDesktopTest, AfterAResetNewSheetsShowTenRowsAndCascadeClearOfTheToolWindows) {
    settings_->DeleteKey(1, "Placement");
    QtMainWindow& window = showMain();
    const QSize screen = window.screen()->size();
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    SCOPED_TRACE(size);
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    auto project = app().ActiveProject();
    ASSERT_TRUE(waitFor([&] { return sheets().Count() == 1; }));
    sheets().CloseAllBranches();
    project->SetAutoCalc(false);
    plant::Equip(*project);
    std::vector<BranchPtr> branches;
    for (int b = 0; b < 4; ++b) {
        const BranchPtr branch = b == 0 ? project->Branches()->Item(1) : project->Branches()->Add();
        for (int i = 0; i < 12; ++i)
            branch->AddItem(i % 2 ? "-4" : "150.7");
        branches.push_back(branch);
    }
    project->Recalc();

    const QRect area = window.MdiArea()->viewport()->rect();
    const auto others = [&] {
        std::vector<QRect> places;
        for (ToolForm* tool : toolsOf(window))
            if (shown(tool))
                places.push_back(placeOf(tool));
        return places;
    };
    const auto usable = [&](const BranchPtr& branch, const std::string& how) {
        SCOPED_TRACE(how);
        ASSERT_NE(sheets().Window(branch), nullptr);
        SheetWindow* form = sheets().Window(branch)->Form();
        ASSERT_TRUE(waitFor([&] { return form->isVisible(); }));
        QApplication::processEvents();
        const QRect sheet = form->geometry();
        EXPECT_TRUE(area.contains(sheet)) << describe(sheet);
        for (const QRect& tool : others())
            EXPECT_FALSE(sheet.intersects(tool)) << describe(sheet) << " over " << describe(tool);
        QTableView* grid = form->Sheet();
        ASSERT_GE(grid->model()->rowCount(), 11);
        EXPECT_LE(grid->rowViewportPosition(9) + grid->rowHeight(9), grid->viewport()->height())
            << "fewer than ten item rows in " << describe(sheet);
        for (int f = 0; f < 5; ++f) {
            const int column = sheetcol::Level + f - 1;
            if (grid->isColumnHidden(column))
                continue;
            EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column),
                      grid->viewport()->width())
                << "level column " << f << " cut in " << describe(sheet);
            QLabel* title = form->Title(sheetcol::Level + f);
            EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()))
                << title->text().toStdString();
        }
    };
    const auto reset = [&] {
        app().AppWindows().ResetToolPositions();
        ASSERT_TRUE(waitFor([&] { return shown(window.DiagramForm()); }));
        QApplication::processEvents();
    };

    reset();
    auto* overview = dynamic_cast<OverviewWindow*>(window.OverviewForm());
    ASSERT_NE(overview, nullptr);
    overview->Overview_DblClick(branches[0]);
    usable(branches[0], "opened from the network overview");
    QTest::qWait(300);  // drawn before it is grabbed
    const std::string png = picture("reset-new-sheet-" + size).string();
    EXPECT_TRUE(window.screen()->grabWindow(window.winId()).save(QString::fromStdString(png)));

    sheets().SetVisible(branches[0], false);
    reset();
    sheets().SetVisible(branches[1], true);
    usable(branches[1], "opened by a script");
    const QRect first = sheets().Window(branches[1])->Form()->geometry();
    std::vector<QPoint> corners{first.topLeft()};
    for (int b : {2, 3}) {
        sheets().SetVisible(branches[b], true);
        usable(branches[b], "cascaded sheet " + std::to_string(b));
        const QRect cascaded = sheets().Window(branches[b])->Form()->geometry();
        EXPECT_EQ(cascaded.size(), first.size());
        EXPECT_EQ(std::count(corners.begin(), corners.end(), cascaded.topLeft()), 0)
            << "over an earlier sheet at " << describe(cascaded);
        corners.push_back(cascaded.topLeft());
    }
}

// A design named on the command line (as a double click in a file manager opens it) loads once
// the window has its final size: all through the load of a 100,000-item plant the progress
// panel is inside the screen, and what the X server shows there is the panel with its
// percentage.
TEST_F(QtMainWindowDesktopTest, ACommandLineOpenShowsItsProgressInsideTheScreen) {
    const std::string file = (folder_ / "plant100k.dsgn").string();
    {
        brannoc::Workspace workspace;
        auto plantProject = workspace.ActiveProject();
        plantProject->SetAutoCalc(false);
        plant::Equip(*plantProject);
        plant::Build(*plantProject, 100000);
        plantProject->Save(file);
    }
    settings_->DeleteKey(1, "Placement");  // a first start: the window fills the screen
    SetProcessStart({false, file});
    QtMainWindow* window = nullptr;
    QImage onScreen;
    bool matched = false;
    bool inside = true;
    int seenAbove50 = 0;
    ProgressWatcher watcher;
    watcher.seen = [&](std::int32_t percent) {
        QLabel* panel = window ? window->StatusBar1().Panel("Progress") : nullptr;
        if (!panel || !panel->isVisible())
            return;
        const QRect where(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        inside = inside && window->screen()->geometry().contains(where);
        if (percent < 50 || matched)
            return;
        ++seenAbove50;

        // What the X server has on the screen there, and what the panel paints now: the screen
        // may lag a percentage or two behind, as the bar is put on it a few times a second.
        onScreen = window->screen()
                       ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
        matched = onScreen == panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    app().ActiveProject()->Advise(&watcher);
    app().SetVisible(true);
    window = dynamic_cast<QtMainWindow*>(app().MainForm());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitFor([&] { return window->Activated(); }, 120000));
    app().ActiveProject()->Unadvise(&watcher);
    ASSERT_GT(seenAbove50, 0) << "the progress panel never showed past half way";
    EXPECT_TRUE(inside) << "the progress panel was below the screen's edge";
    EXPECT_TRUE(matched) << "the screen never showed the panel's percentage";
    EXPECT_TRUE(holdsDarkBlue(onScreen)) << "no bar on the screen";
    onScreen.save(QString::fromStdString(picture("progress-command-line").string()));
    EXPECT_EQ(app().ActiveProject()->File(), file);
    EXPECT_FALSE(window->StatusBar1().ProgressShown());
}

// Window > Tile Horizontal and Cascade lay the one sheet of a first start out beside the docked
// tool windows, hiding none of them, tiled at least as large as it opened; View > Reset Toolwindow
// Positions after it puts the tool windows back where none covers the sheet, and the diagram it
// opens covers none of them.
TEST_F(QtMainWindowDesktopTest, TileAndCascadeLayTheSheetOutBesideTheToolWindows) {
    settings_->DeleteKey(1, "Placement");
    QtMainWindow& window = showMain();
    ASSERT_TRUE(waitForWindowManager(window, maximised, "maximise the first start"));
    const BranchPtr branch = app().ActiveProject()->Branches()->Item(1);
    ASSERT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
    SheetWindow* form = sheets().Window(branch)->Form();
    const QRect area = window.MdiArea()->viewport()->rect();
    const auto besideTheTools = [&](const std::string& how, const QSize& least) {
        SCOPED_TRACE(how);
        QApplication::processEvents();
        const QRect sheet = form->geometry();
        EXPECT_TRUE(area.contains(sheet)) << describe(sheet);
        EXPECT_GE(sheet.width(), least.width()) << describe(sheet);
        EXPECT_GE(sheet.height(), least.height()) << describe(sheet);
        int tools = 0;
        for (ToolForm* tool : toolsOf(window)) {
            if (!shown(tool))
                continue;
            ++tools;
            EXPECT_FALSE(placeOf(tool).intersects(sheet))
                << "sheet " << describe(sheet) << " and tool window " << describe(placeOf(tool));
        }
        EXPECT_EQ(tools, 5);
        QTest::qWait(300);  // drawn before it is grabbed
        window.screen()
            ->grabWindow(window.winId())
            .save(QString::fromStdString(picture("sheet-" + how + "-xvfb").string()));
    };
    const QSize least(SheetWindow::kMinWidth, SheetWindow::kMinHeight);
    window.Menu(171);
    besideTheTools("tiled", form->size().expandedTo(least));
    window.Menu(170);
    besideTheTools("cascaded", least);
    window.Menu(171);
    window.Menu(49);
    ASSERT_TRUE(waitFor([&] { return shown(window.DiagramForm()); }));
    besideTheTools("tiled-then-reset", least);
    const QRect diagram = placeOf(window.DiagramForm());
    EXPECT_TRUE(area.contains(diagram)) << describe(diagram);
    for (ToolForm* tool : toolsOf(window))
        EXPECT_FALSE(placeOf(tool).intersects(diagram)) << "diagram " << describe(diagram);
}

// The start dialog's first opening in a run, at a start and from New, stands in the middle of
// the screen, its frame as the window manager draws it included: also where no window of the
// program's was framed yet to tell the frame the dialog would get (the main window still hidden,
// or shown a moment before on a busy desktop, its frame's edges not told yet or half way).
TEST_F(QtMainWindowDesktopTest, TheStartDialogsFirstOpeningIsInTheMiddleOfTheScreen) {
    const struct {
        const char* name;
        bool mainShown;
        bool fromNew;
        const char* picture;
    } cases[] = {
        {"at a start", true, false, "start-dialog-xvfb"},
        {"from New", true, true, "start-dialog-new-xvfb"},
        {"before the main window is framed", false, false, "start-dialog-unframed-xvfb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.reset();  // a run of its own: no place is remembered yet
        if (c.mainShown)
            showMain();
        QPoint off(1000, 1000);
        prompts_->AnswerDialog([&](QDialog& dialog) {
            dialog.show();
            ASSERT_TRUE(testing::waitForExposed(&dialog));
            EXPECT_TRUE(waitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }))
                << "never framed";
            // On a busy desktop the window manager may frame it where it maps it before it has
            // taken the place asked for: it stands in the middle once it has.
            waitFor(
                [&] {
                    off = dialog.frameGeometry().center() - dialog.screen()->geometry().center();
                    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
                },
                20000);
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString(picture(c.picture).string()));
            dialog.reject();
        });
        StartupOptionsDialog dialog;
        dialog.SetAppObject(&app());
        if (c.fromNew)
            dialog.NonStartupMode();
        dialog.ShowModal();
        // Centred by its own frame, the frame's middle is the screen's to the pixel a frame of
        // an odd size can be.
        EXPECT_LE(std::abs(off.x()), 1) << off.x();
        EXPECT_LE(std::abs(off.y()), 1) << off.y();
    }
}

}  // namespace
}  // namespace orvdesk
