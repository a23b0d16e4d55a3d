// The analysis tool windows in the running program: the main window, its branch sheets and the
// item detail, design results and level graph following the designer's key-ins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "presenters/ItemDetail.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/analysis/DesignResultsWindow.h"
#include "windows/analysis/ItemDetailWindow.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/analysis/LevelGraphWindow.h"
#include "windows/analysis/DiagramView.h"
#include "windows/analysis/DiagramWindow.h"
#include "windows/analysis/OverviewTree.h"
#include "windows/analysis/OverviewWindow.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

QColor fromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

class AnalysisWindowsTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        start();
    }
    void TearDown() override {
        SplashWindow::UnloadSplash();
        app_.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }
    // A program start: the main window shown and activated, its tool windows made.
    void start() {
        app().SetVisible(true);
        main = dynamic_cast<QtMainWindow*>(app().MainForm());
        ASSERT_NE(main, nullptr);
        main->resize(1200, 800);
        QApplication::processEvents();
        ASSERT_TRUE(main->Activated());
        project = app().ActiveProject();
    }
    // The program closed by its user and started again on the same settings.
    void restart() {
        project->SetDirty(false);
        main->close();
        QApplication::processEvents();
        app_.reset();
        QApplication::processEvents();
        start();
    }
    DesignResultsWindow& results() { return dynamic_cast<DesignResultsWindow&>(*main->ResultsForm()); }
    ItemDetailWindow& info() { return dynamic_cast<ItemDetailWindow&>(*main->ItemDetailForm()); }
    LevelGraphWindow& graph() { return dynamic_cast<LevelGraphWindow&>(*main->GraphForm()); }
    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }

    // A trunk whose signal is too weak for a tap at its end.
    BranchPtr weakTrunk() {
        sheets().CloseAllBranches();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        auto trunk = project->Branches()->Add();
        trunk->SetName("Weak Street");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(8));
        trunk->AddItem("150.7");
        trunk->Recalc();
        // The designer keys the taps in by hand: no amplifier is added for them.
        project->SetAutoDesign(false);
        project->SetAutoCalc(true);
        return trunk;
    }
    static QLineEdit* editor(QtBranchWindow& w) {
        for (auto* edit : w.Form()->Sheet()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    // Each character where the keyboard would send it: the open editor, else the grid.
    static void type(QtBranchWindow& w, const QString& text) {
        for (const QChar c : text) {
            QWidget* target = editor(w);
            QTest::keyClick(target ? target : w.Form()->Sheet(), c.toLatin1());
        }
    }
    static void enter(QtBranchWindow& w) {
        QWidget* target = editor(w);
        QTest::keyClick(target ? target : w.Form()->Sheet(), Qt::Key_Return);
        QApplication::processEvents();
    }

    QtMainWindow* main = nullptr;
    std::shared_ptr<Project> project;
};

TEST_F(AnalysisWindowsTest, FirstStartShowsTheAnalysisWindowsDockedInTheMainWindow) {
    for (ToolForm* tool : std::initializer_list<ToolForm*>{&results(), &info(), &graph()}) {
        EXPECT_TRUE(tool->Loaded()) << tool->FormName();
        auto* frame = dynamic_cast<ToolWindowFrame*>(tool);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(main->MdiArea()->subWindowList().contains(
            qobject_cast<QMdiSubWindow*>(frame->Placed())))
            << tool->FormName();
    }
    ASSERT_NE(main->RecycleBinForm(), nullptr);
    EXPECT_FALSE(main->RecycleBinForm()->Loaded()) << "nothing shows the recycle bin";
}

TEST_F(AnalysisWindowsTest, RecycleBinShownByAClientSitsInTheCornerAndOpensDockedAgain) {
    AppWindow& bin = app().AppWindows().Item(orvdAppWindowRecycleBin);
    bin.SetVisible(true);
    auto* frame = dynamic_cast<ToolWindowFrame*>(main->RecycleBinForm());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(main->RecycleBinForm()->Loaded());
    const QSize client = main->MdiArea()->viewport()->size();
    EXPECT_EQ(frame->Placed()->geometry(),
              QRect(client.width() - 200, client.height() - 100, 200, 100));
    EXPECT_EQ(frame->Placed()->windowTitle(), "Recycle Bin");

    // Its keep-on-top state is stored at the close but it opens docked.
    bin.SetKeepOnTop(true);
    ASSERT_TRUE(frame->Floating());
    bin.SetVisible(false);
    EXPECT_NE(settings_->ReadNumber(1, "Recycle BinKeepOnTop", 0), 0);
    bin.SetVisible(true);
    EXPECT_FALSE(frame->isWindow());
}

TEST_F(AnalysisWindowsTest, KeyedInTapIsListedDetailedAndGraphedOnceAfterABurstOfEdits) {
    app().Options().SetGraphInterval(400);
    auto trunk = weakTrunk();
    sheets().SetVisible(trunk, true);
    QApplication::processEvents();
    QtBranchWindow& w = *sheets().Window(trunk);
    const int rebuilds = graph().Rebuilds();
    const int refills = results().Refills();

    // Five taps keyed in one after the other at the end of the branch.
    for (int edit = 0; edit < 5; ++edit) {
        w.GotoItem(trunk->ItemCount() + 1);
        type(w, "-4");
        enter(w);
    }
    std::string codes;
    for (std::int32_t i = 1; i <= trunk->ItemCount(); ++i)
        codes += trunk->Item(i)->KeyinCode() + " ";
    ASSERT_EQ(trunk->ItemCount(), 6) << codes;
    QApplication::processEvents();
    // Enter left the cursor on the key-in row; it goes back up to the new tap and the item
    // detail follows it.
    EXPECT_EQ(w.ActiveRow(), 7);
    QTest::keyClick(w.Form()->Sheet(), Qt::Key_Up);
    const ItemPtr tap = trunk->Item(6);
    EXPECT_EQ(tap->Device()->DeviceType(), orvdDeviceTypeTap);
    EXPECT_EQ(graph().Rebuilds(), rebuilds) << "no rebuild while the edits go on";

    // The sheet recoloured the tap's levels.
    const auto state = tap->State(0);
    EXPECT_EQ(state, orvdStateUnderSpec);
    const auto colour =
        SheetCells::StateColour(app().Options(), state, orvdDeviceTypeTap, tap->Active(0));
    ASSERT_TRUE(colour);
    EXPECT_EQ(w.Form()
                  ->Sheet()
                  ->model()
                  ->index(5, sheetcol::Level - 1)
                  .data(Qt::BackgroundRole)
                  .value<QColor>(),
              fromBgr(*colour));

    // The results list the tap's finding, refilled once per edit at most.
    const auto& rows = results().Rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ResultRow& row) {
        return row.item == tap && row.message.rfind("Tap output too low", 0) == 0;
    });
    std::string listed;
    for (const auto& row : rows)
        listed += row.deviceName + "|" + row.message + "; ";
    ASSERT_NE(found, rows.end()) << listed;
    EXPECT_LE(results().Refills() - refills, 5);
    EXPECT_EQ(results().StatusText().left(19), "Started Weak Street");

    // The item detail shows the tap the cursor stands on, in its state colour.
    EXPECT_EQ(w.CurrentItem(), tap);
    EXPECT_EQ(info().DisplayedItem(), tap);
    EXPECT_EQ(info().Level(0)->palette().color(QPalette::Window),
              fromBgr(ItemDetail::StateBack(state, app().Options())));

    // One rebuild, one interval after the last edit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph().Rebuilds() > rebuilds; }, 30000));
    QTest::qWait(500);
    EXPECT_EQ(graph().Rebuilds(), rebuilds + 1);
    ASSERT_FALSE(graph().Series().empty());
    EXPECT_EQ(graph().Series().front().points.size(), 6u);
    EXPECT_EQ(graph().windowTitle(), "Level Graph - [Weak Street]");

    main->grab().save(QString::fromStdString(picture("AnalysisWindows-keyin").string()));
    results().Placed()->grab().save(QString::fromStdString(picture("frmResults-keyin").string()));
    info().Placed()->grab().save(QString::fromStdString(picture("frmInfo-keyin").string()));
    graph().Placed()->grab().save(QString::fromStdString(picture("frmGraph-keyin").string()));

    // A double click on the finding opens the closed sheet at the tap.
    sheets().CloseAllBranches();
    QApplication::processEvents();
    const int row = static_cast<int>(found - rows.begin());
    QTableView& table = results().Table();
    table.scrollTo(table.model()->index(row, 4));
    const QRect cell = table.visualRect(table.model()->index(row, 4));
    ASSERT_TRUE(table.viewport()->rect().contains(cell.center()))
        << cell.center().x() << "," << cell.center().y() << " of " << table.viewport()->width()
        << "x" << table.viewport()->height();
    // A double click is a click and a second press, as the window system delivers it.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    QtBranchWindow* reopened = sheets().Window(trunk);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->CurrentItem(), tap);
}

TEST_F(AnalysisWindowsTest, ItemDetailFollowsACalculationAndTheResultsForgetClearedItems) {
    auto trunk = weakTrunk();
    trunk->AddItem("-4");
    sheets().SetVisible(trunk, true);
    QApplication::processEvents();
    QtBranchWindow& w = *sheets().Window(trunk);
    w.GotoItem(2);
    ASSERT_EQ(info().DisplayedItem(), trunk->Item(2));
    // Run Global with a stronger input: the tap's new levels show where the cursor stands.
    project->SetAutoCalc(false);
    for (std::int16_t f = 0; f < 5; ++f)
        trunk->SetBranchInput(f, plant::dB(30));
    main->Menu(50, "Run Global");
    QApplication::processEvents();
    EXPECT_EQ(info().Level(0)->text().toStdString(),
              SheetCells::FormatLevel(trunk->Item(2)->InputLevel(0), app().NumberFormat()));
    for (std::int16_t f = 0; f < 5; ++f)
        trunk->SetBranchInput(f, plant::dB(8));
    main->Menu(50, "Run Global");
    QApplication::processEvents();
    const auto listsTrunk = [&] {
        return std::any_of(results().Rows().begin(), results().Rows().end(),
                           [&](const ResultRow& row) { return row.branch == trunk; });
    };
    ASSERT_TRUE(listsTrunk()) << "the weak trunk's taps are reported";
    app().Options().SetWarnDeleteBranch(false);
    app().ClearItemsFromBranch(trunk);
    QApplication::processEvents();
    EXPECT_EQ(trunk->ItemCount(), 0);
    EXPECT_FALSE(listsTrunk()) << "no finding of a cleared item is left";
    EXPECT_TRUE(log().empty());
}

// The digits after the decimal mark of a shown level ("12.3   " has 1, "12" none).
int decimalsShown(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const auto mark = text.find_last_of(".,");
    return mark == std::string::npos ? 0 : static_cast<int>(text.size() - mark - 1);
}

TEST_F(AnalysisWindowsTest, DecimalsChangedInThePreferencesReachTheOpenWindowsAtOnce) {
    auto trunk = weakTrunk();
    trunk->AddItem("-4");
    sheets().SetVisible(trunk, true);
    QApplication::processEvents();
    QtBranchWindow& w = *sheets().Window(trunk);
    w.GotoItem(2);
    const ItemPtr tap = trunk->Item(2);
    ASSERT_EQ(info().DisplayedItem(), tap);
    main->Menu(50, "Run Global");
    QApplication::processEvents();
    const auto tapRow = [&]() -> const ResultRow* {
        for (const auto& row : results().Rows())
            if (row.item == tap && !row.level.empty())
                return &row;
        return nullptr;
    };
    ASSERT_NE(tapRow(), nullptr) << "the weak tap is reported";

    for (const auto decimals : {orvdDecimal1, orvdDecimal3, orvdDecimal0}) {
        // What OK in the Preferences dialog sets.
        app().Options().SetDecimals(decimals);
        QApplication::processEvents();
        // The sheet keeps its cursor, so the item detail still shows the tap.
        EXPECT_EQ(w.CurrentItem(), tap);
        const int expected = static_cast<int>(decimals);
        const std::string sheetLevel = w.Form()
                                           ->Sheet()
                                           ->model()
                                           ->index(1, sheetcol::Level - 1)
                                           .data(Qt::DisplayRole)
                                           .toString()
                                           .toStdString();
        EXPECT_EQ(decimalsShown(sheetLevel), expected) << sheetLevel;
        EXPECT_EQ(info().Level(0)->text().toStdString(),
                  SheetCells::FormatLevel(tap->InputLevel(0), app().NumberFormat()));
        EXPECT_EQ(decimalsShown(info().Level(0)->text().toStdString()), expected);
        ASSERT_NE(tapRow(), nullptr);
        EXPECT_EQ(decimalsShown(tapRow()->level), expected) << tapRow()->level;
        if (decimals == orvdDecimal3)
            main->grab().save(
                QString::fromStdString(picture("AnalysisWindows-decimals3").string()));
    }
    EXPECT_TRUE(log().empty());
}

// Every way a branch leaves the design, after a calculation that reported on it: no tool window
// keeps a row, a node or a title of it, and nothing opens a sheet of it, a results row listed
// before the deletion included.
TEST_F(AnalysisWindowsTest, ABranchThatLeavesTheDesignLeavesEveryToolWindowAndOpensNoSheet) {
    app().Options().SetGraphInterval(10);
    for (int tool = 1; tool <= 7; ++tool)
        if (tool != 5 && tool != 6)
            app().AppWindows().Item(tool).SetVisible(true);
    // The design that a load or a new project brings: the same catalogue, another branch.
    project->SetAutoCalc(false);
    project->SetAutoPower(false);
    plant::Equip(*project);
    project->Branches()->Add()->SetName("Kept Lane");
    const std::string saved = (folder_ / "other.dsgn").string();
    app().SaveDesign(saved, nullptr);
    const struct {
        const char* way;
        bool trunkGoes;  // the side street, fed by the trunk, goes in every case
        std::function<void()> remove;
    } ways[] = {
        {"Delete Branch", true,
         [&] {
             prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
             main->Menu(114);
         }},
        {"Clear All Items", false,
         [&] {
             prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
             main->Menu(115);
         }},
        {"a load", true, [&] { app().fProjectLoad(saved, false); }},
        {"a new project", true, [&] { app().NewProject(saved); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        project = app().ActiveProject();
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        project->SetAutoDesign(false);
        // A weak trunk that feeds a side street, both with taps too low to pass.
        auto trunk = project->Branches()->Add();
        trunk->SetName("Weak Street");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(8));
        trunk->AddItem("150.7");
        auto coupler = trunk->AddItem("/8.1");
        trunk->AddItem("-4");
        auto side = project->Branches()->Add();
        side->SetName("Side Street");
        coupler->SetBranchTo(2, side);
        side->AddItem("90.5");
        side->AddItem("-4");
        sheets().SetVisible(side, true);
        sheets().SetVisible(trunk, true);
        QApplication::processEvents();
        sheets().Window(trunk)->GotoItem(1);
        project->SetAutoCalc(false);
        main->Menu(50, "Run Global");
        QApplication::processEvents();
        QTest::qWait(60);
        long sideRow = 0;
        for (std::size_t r = 0; r < results().Rows().size(); ++r)
            if (results().Rows()[r].branch == side)
                sideRow = static_cast<long>(r) + 1;
        ASSERT_GT(sideRow, 0) << "the side street's taps are reported";
        ASSERT_TRUE(graph().windowTitle().contains("Weak Street"));
        ASSERT_EQ(info().DisplayedItem(), trunk->Item(1));
        const std::size_t asked = prompts_->Prompts().size();

        way.remove();
        // A double click on a row listed before the deletion, before the list follows: a
        // message instead of a sheet. A load and a new project empty the list at once.
        const auto& rows = results().Rows();
        if (rows.size() >= static_cast<std::size_t>(sideRow) && rows[sideRow - 1].branch == side) {
            results().OpenRow(sideRow);
            EXPECT_EQ(sheets().Window(side), nullptr);
            ASSERT_GT(prompts_->Prompts().size(), asked);
            EXPECT_NE(prompts_->Prompts().back().text.indexOf("Side Street"), -1);
            EXPECT_EQ(prompts_->Prompts().back().title, "Design Results");
        } else {
            EXPECT_TRUE(rows.empty());
        }
        QApplication::processEvents();

        std::vector<BranchPtr> gone{side};
        if (way.trunkGoes)
            gone.push_back(trunk);
        for (const BranchPtr& branch : gone) {
            const QString name = QString::fromStdString(branch->Name());
            SCOPED_TRACE(branch->Name());
            for (const ResultRow& row : results().Rows())
                EXPECT_NE(row.branch, branch);
            EXPECT_FALSE(results().StatusText().contains(name));
            EXPECT_FALSE(graph().windowTitle().contains(name)) << graph().windowTitle().toStdString();
            EXPECT_TRUE(!info().DisplayedItem() || info().DisplayedItem()->Branch() != branch);
            auto& overview = dynamic_cast<OverviewWindow&>(*main->OverviewForm()).Overview();
            EXPECT_TRUE(overview.model()
                            ->match(overview.model()->index(0, 0), Qt::DisplayRole, name, 1,
                                    Qt::MatchRecursive | Qt::MatchContains)
                            .isEmpty());
            EXPECT_EQ(sheets().Window(branch), nullptr);
            EXPECT_THROW(sheets().SetVisible(branch, true), automation::Error);
            EXPECT_EQ(sheets().Window(branch), nullptr);
        }
        auto& diagram = dynamic_cast<DiagramWindow&>(*main->DiagramForm()).Diagram();
        EXPECT_EQ(static_cast<std::int32_t>(diagram.Rows().size()),
                  app().ActiveProject()->Branches()->Count());
        sheets().CloseAllBranches();
    }
    main->grab().save(QString::fromStdString(picture("AnalysisWindows-branch-deleted").string()));
}

TEST_F(AnalysisWindowsTest, DockedWindowsHaveACloseButtonAndTheDiagramARoomySize) {
    app().AppWindows().Item(orvdAppWindowDiagram).SetVisible(true);
    QApplication::processEvents();
    const QSize area = main->MdiArea()->viewport()->size();
    QWidget* diagram = dynamic_cast<ToolWindowFrame*>(main->DiagramForm())->Placed();
    // Smaller than its working size only where that keeps it off the other tool windows.
    EXPECT_GE(diagram->width(), std::min(320, area.width())) << "not a sliver";
    EXPECT_GE(diagram->height(), std::min(200, area.height()));
    for (ToolForm* tool : std::initializer_list<ToolForm*>{&results(), &info(), &graph()})
        EXPECT_FALSE(dynamic_cast<ToolWindowFrame*>(tool)->Placed()->geometry().intersects(
            diagram->geometry()))
            << tool->FormName();
    for (ToolForm* tool :
         std::initializer_list<ToolForm*>{&results(), &info(), &graph(), main->DiagramForm()}) {
        auto* sub = qobject_cast<QMdiSubWindow*>(dynamic_cast<ToolWindowFrame*>(tool)->Placed());
        ASSERT_NE(sub, nullptr) << tool->FormName();
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        bar.rect = QRect(0, 0, sub->width(), 20);
        bar.titleBarFlags = sub->windowFlags();
        bar.subControls = QStyle::SC_All;
        EXPECT_FALSE(
            sub->style()
                ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub)
                .isEmpty())
            << tool->FormName();
    }
    main->grab().save(QString::fromStdString(picture("AnalysisWindows-docked").string()));
}

TEST_F(AnalysisWindowsTest, TypingInAToolWindowGoesOnToTheActiveSheet) {
    auto trunk = weakTrunk();
    for (ToolForm* tool : std::initializer_list<ToolForm*>{&results(), &info()}) {
        sheets().SetVisible(trunk, true);
        QApplication::processEvents();
        QtBranchWindow& w = *sheets().Window(trunk);
        w.GotoItem(trunk->ItemCount() + 1);
        QWidget* control =
            tool == &results() ? static_cast<QWidget*>(&results().Table()) : info().Text();
        control->setFocus();
        QTest::keyClick(control, '*');
        QApplication::processEvents();
        ASSERT_NE(editor(w), nullptr) << tool->FormName();
        EXPECT_EQ(editor(w)->text(), "*") << tool->FormName() << ": the marker arrives as typed";
        QTest::keyClick(editor(w), Qt::Key_Escape);
        sheets().CloseAllBranches();
        QApplication::processEvents();
    }
    // With no sheet open the character stays in the tool window.
    results().Table().setFocus();
    QTest::keyClick(&results().Table(), 'x');
    EXPECT_EQ(sheets().Count(), 0);
}

TEST_F(AnalysisWindowsTest, ShortcutKeyRunsItsCommandFromAToolWindow) {
    const auto branches = project->Branches()->Count();
    QTableView& table = results().Table();
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(project->Branches()->Count(), branches + 1) << "New Branch ran";
}

TEST_F(AnalysisWindowsTest, OpenAtExitComesBackAsItWasAndClosedByHandStaysClosed) {
    // The graph floats at a place of its own; the item detail is closed with its close button.
    app().AppWindows().Item(orvdAppWindowGraph).SetKeepOnTop(true);
    ASSERT_TRUE(graph().isWindow());
    graph().Move(graph().Left() + 450, graph().Top() - 300, graph().Width(), graph().Height());
    const QRect floatingAt = graph().geometry();
    info().Placed()->close();
    QApplication::processEvents();
    EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowInfo).Visible());
    const QRect resultsAt = results().Placed()->geometry();

    restart();
    EXPECT_TRUE(graph().Loaded());
    EXPECT_TRUE(app().AppWindows().Item(orvdAppWindowGraph).KeepOnTop());
    EXPECT_TRUE(graph().isWindow()) << "floating again";
    EXPECT_EQ(graph().geometry(), floatingAt);
    EXPECT_FALSE(info().Loaded()) << "closed by hand: stays closed";
    EXPECT_TRUE(results().Loaded());
    EXPECT_EQ(results().Placed()->geometry(), resultsAt);
}

}  // namespace
}  // namespace orvdesk::testing
