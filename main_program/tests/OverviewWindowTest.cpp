/*
 * Tests the overview tree inside a real main window, over a small plant in which Trunk feeds
 * Feeder, Feeder feeds Street, and Spare stands alone. SetUp shows the main window, replaces the
 * project's first branch with the plant and finds the overview form. The tests then act through
 * mouse, keys, menu entries or the form, and check the tree, the branch sheets and the project
 * against each other. The shown helper turns the visible tree into one line of text, so that
 * structure and folding are compared together.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <brannoc/Brannoc.h>

#include "ThreeLevelPlant.h"
#include "WindowFixture.h"
#include "shell/Options.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/analysis/OverviewWindow.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/sheets/SheetWindow.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// The main window with its overview shown over the three-level plant.
class OverviewWindowTest : public WindowFixture, protected ThreeLevelPlant {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        app().SetVisible(true);
        // The controller knows its main window through an interface; the tests need the Qt class
        // behind it to resize it and to reach the overview.
        main = dynamic_cast<QtMainWindow*>(app().MainForm());
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        QApplication::processEvents();
        // The start gave the empty project a first branch; the plant is built in its place, in
        // front of the shown overview.
        project = app().ActiveProject();
        project->Clear();
        app().BranchWindows().CloseAllBranches();
        buildPlant();
        form = dynamic_cast<OverviewWindow*>(main->OverviewForm());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Loaded());
        // The tester follows the model's signals during the whole test and checks that they are
        // consistent. In this mode it reports trouble as a warning and does not end the program.
        tester = std::make_unique<QAbstractItemModelTester>(
            &tree().Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        // The tester watches the model inside the window, so it goes before the window is taken
        // down.
        tester.reset();
        ::unsetenv("ORVANE_CONFIG_DIR");
        SplashWindow::UnloadSplash();
        WindowFixture::TearDown();
    }

    OverviewTree& tree() { return form->Overview(); }
    // The index is invalid once the branch is no longer in the tree, which the menu test uses to
    // see that a branch was deleted.
    QModelIndex at(const BranchPtr& branch) { return tree().Model().IndexOf(branch.get()); }
    // The names as the view shows them, depth first, "+" before an expanded branch.
    std::string shown(const QModelIndex& parent = {}) {
        std::string out;
        for (int r = 0; r < tree().model()->rowCount(parent); ++r) {
            const QModelIndex index = tree().model()->index(r, 0, parent);
            // The "+" means expanded and not that there are children: after expandAll a branch
            // without any, such as Street, is marked too.
            out +=
                (tree().isExpanded(index) ? "+" : "") + index.data().toString().toStdString() + " ";
            // Children of a closed branch are left out, so the text holds just the rows that a
            // user could see.
            if (tree().isExpanded(index))
                out += shown(index);
        }
        return out;
    }
    // The middle of the branch's row in viewport coordinates, ready for a mouse event. A row under
    // a closed branch has no rectangle, so the whole tree is expanded first and stays that way.
    QPoint centre(const BranchPtr& branch) {
        tree().expandAll();
        return tree().visualRect(at(branch)).center();
    }
    // Null while the branch has no sheet open.
    BranchWindow* sheet(const BranchPtr& branch) { return app().BranchWindows().Item(branch); }
    // An entry of the tree's context menu by its position, counted from 0. QMenu keeps separators
    // as actions too, so they take up positions. The menu is prepared anew on each call, so that
    // it fits the current selection.
    QAction* entry(int index) {
        PopupMenuHolder* res = PopupMenuHolder::From(app());
        res->Prepare(PopupMenuId::Tree);
        return res->Menu(PopupMenuId::Tree)->actions().at(index);
    }

    // Both windows belong to the program and are merely looked up in SetUp.
    QtMainWindow* main = nullptr;
    OverviewWindow* form = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(OverviewWindowTest, OpensWithTheMainWindowAtItsPlaceAndShowsThePlant) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->Placed());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), "Network Overview");
    // Down the left of the client area, no smaller than its limit.
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(form->minimumSize(), QSize(120, 133));
    // A freshly loaded tree is closed, so just the two roots are seen.
    EXPECT_EQ(shown(), "Trunk Spare ");
    tree().expandAll();
    EXPECT_EQ(shown(), "+Trunk +Feeder +Street +Spare ");
    EXPECT_EQ(tree().objectName(), "orvOverview1");
    EXPECT_TRUE(tree().Switch(1) && tree().Switch(2) && tree().Switch(3));
    // Icons are on unless the store says otherwise.
    EXPECT_FALSE(at(feeder).data(Qt::DecorationRole).value<QPixmap>().isNull());

    // Resizing keeps the control one pixel narrower than the window.
    sub->resize(300, 400);
    QApplication::processEvents();
    // The tree fills the form's full height but leaves one pixel free at the right.
    EXPECT_EQ(tree().geometry(), QRect(0, 0, form->width() - 1, form->height()));
}

TEST_F(OverviewWindowTest, AKeyInAndAModifyBranchesChangeShowWithoutAReload) {
    tree().expandAll();
    // A coupler keyed into the spare root, a new branch on it, and the street moved there.
    auto drop = spare->AddItem("/8.1");
    auto side = add("Side");
    drop->SetBranchTo(2, side);
    // The new child row under Spare comes in closed, so the tree is opened again before the
    // comparison.
    tree().expandAll();
    EXPECT_EQ(shown(), "+Trunk +Feeder +Street +Spare +Side ");
    // The same output now feeds Street. Side has lost its feed and becomes a root at the end, and
    // Street moves from Feeder to Spare. Both arrive closed, hence no "+" before them.
    drop->SetBranchTo(2, street);
    EXPECT_EQ(shown(), "+Trunk +Feeder +Spare Street Side ");
    // Loading the design again refills the same project: the tree follows.
    const auto file = folder_ / "plant.dsgn";
    project->Save(file.string());
    app().fProjectLoad(file.string(), false);
    // The reload keeps the new structure but not the folding, so the three roots stand closed.
    EXPECT_EQ(shown(), "Trunk Spare Side ");
}

TEST_F(OverviewWindowTest, DoubleClickOpensOrFocusesAndShiftClickOnlyFocusesAnOpenSheet) {
    const QPoint feederAt = centre(feeder);
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, feederAt);
    ASSERT_NE(sheet(feeder), nullptr);
    EXPECT_EQ(app().BranchWindows().Count(), 1);
    // The second double-click finds the sheet already open, so the count stays at 1.
    QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, feederAt);
    EXPECT_EQ(app().BranchWindows().Count(), 1);

    // Street's sheet takes the focus, so that the Shift-click on Feeder has something to change.
    app().BranchWindows().SetVisible(street, true);
    EXPECT_EQ(app().BranchWindows().CurrentWindow(), sheet(street));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(feeder));
    EXPECT_EQ(app().BranchWindows().CurrentWindow(), sheet(feeder));
    // A plain click selects only; a Shift-click on a branch without a sheet opens nothing.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, centre(street));
    EXPECT_EQ(app().BranchWindows().CurrentWindow(), sheet(feeder));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(trunk));
    EXPECT_EQ(sheet(trunk), nullptr);
    EXPECT_EQ(app().BranchWindows().Count(), 2);
    // Although no sheet was opened, the Shift-click has still moved the selection to Trunk.
    EXPECT_EQ(form->SelectedBranch(), trunk);
}

TEST_F(OverviewWindowTest, RenameInPlaceChangesTheBranchItsSheetAndMarksTheProjectChanged) {
    app().BranchWindows().SetVisible(feeder, true);
    // Cleared first, so that a changed project below can come from the rename alone.
    project->SetDirty(false);
    form->SetSelectedBranch(feeder);
    form->StartNameChange();
    // Qt places the editor of an item view inside the viewport, which is why it is looked for
    // there.
    auto* editor = tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Feeder");
    editor->setText("Main Street");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the editor hands its text over once its key is done
    EXPECT_EQ(feeder->Name(), "Main Street");
    EXPECT_EQ(at(feeder).data().toString(), "Main Street");
    EXPECT_TRUE(project->Dirty());
    auto* window = dynamic_cast<QtBranchWindow*>(sheet(feeder));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Form()->windowTitle(), "Main Street");
}

// A name renamed in place is never stored cut: a long one is kept whole, and an edit that would
// go past what the box holds is refused whole with a word.
TEST_F(OverviewWindowTest, RenameInPlaceKeepsALongNameWholeAndRefusesTooLongAnEdit) {
    // Far longer than the 32767 characters that a QLineEdit takes by default, so an editor with
    // the default limit would cut the name.
    const std::string longName(100000, 'n');
    feeder->SetName(longName);
    form->SetSelectedBranch(feeder);
    form->StartNameChange();
    auto* editor = tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().size(), 100000);
    // Puts the cursor at the end with nothing selected. With the whole text selected, the typed
    // character would replace the name instead of extending it.
    editor->end(false);
    QTest::keyClicks(editor, "!");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(feeder->Name(), longName + "!");

    feeder->SetName("Feeder");
    form->SetSelectedBranch(feeder);
    form->StartNameChange();
    // The first editor goes once the event loop deletes it.
    editor = nullptr;
    // The old editor may still be among the children until then, so the visible one is taken.
    for (QLineEdit* each : tree().viewport()->findChildren<QLineEdit*>())
        if (each->isVisible())
            editor = each;
    ASSERT_NE(editor, nullptr);
    // Pasting this at the end of "Feeder" would make 40006 characters. The editor has to refuse
    // the paste as a whole and not fill up to its limit.
    QApplication::clipboard()->setText(QString(40000, QLatin1Char('p')));
    editor->end(false);
    editor->paste();
    EXPECT_EQ(editor->text(), "Feeder");
    // Just the beginning of the tip is compared, which leaves the rest of the number open.
    EXPECT_TRUE(QToolTip::text().startsWith("A branch name can be at most 32"))
        << QToolTip::text().toStdString();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(feeder->Name(), "Feeder");
}

// Mode 1 opens or closes the selected branch, 0 does the same, 2 opens the selected branch and
// everything under it, 3 opens the whole tree and 6 closes it. With nothing selected, mode 1
// changes nothing.
TEST_F(OverviewWindowTest, ExpandModes) {
    struct Case {
        const char* name;
        BranchPtr selected;
        bool trunkOpen, feederOpen;
        std::int32_t mode;
        std::string after;
    } cases[] = {
        {"1 opens the selected branch", trunk, false, false, 1, "+Trunk Feeder Spare "},
        {"1 again closes it", trunk, true, false, 1, "Trunk Spare "},
        {"0 counts as 1", trunk, false, false, 0, "+Trunk Feeder Spare "},
        {"2 opens everything below", trunk, false, false, 2, "+Trunk +Feeder +Street Spare "},
        {"2 below the selected only", street, false, false, 2, "Trunk Spare "},
        {"3 opens all", spare, false, false, 3, "+Trunk +Feeder +Street +Spare "},
        {"6 closes all", feeder, true, true, 6, "Trunk Spare "},
        {"no selection", nullptr, false, false, 1, "Trunk Spare "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form->SetSelectedBranch(c.selected);
        // The folding is set after the selection, since selecting a nested branch may open the
        // branches above it and would spoil the starting state.
        tree().collapseAll();
        tree().setExpanded(at(trunk), c.trunkOpen);
        tree().setExpanded(at(feeder), c.feederOpen);
        form->Expand(c.mode);
        // For mode 2 on Trunk this gives "+Trunk +Feeder +Street Spare ": the selected branch and
        // all below it are open, while Spare beside it stays closed.
        EXPECT_EQ(shown(), c.after);
    }
}

// Triggers all the positions that the next test uses, among them those that add, copy and delete
// branches or close the window, and expects none of them to act.
TEST_F(OverviewWindowTest, MenuEntriesDoNothingWithoutASelection) {
    tree().clearSelection();
    auto& window = app().AppWindows().Item(orvdAppWindowOverview);
    const long branches = project->Branches()->Count();
    const std::string before = shown();
    for (int i = 0; i < 18; ++i)
        entry(i)->trigger();
    EXPECT_EQ(project->Branches()->Count(), branches);
    EXPECT_EQ(app().BranchWindows().Count(), 0);
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(window.Visible());
    EXPECT_FALSE(window.KeepOnTop());
    EXPECT_TRUE(form->Loaded());
}

TEST_F(OverviewWindowTest, MenuEntriesActOnTheSelectedBranch) {
    // Without this the delete entry further down would ask for confirmation first.
    app().Options().SetWarnDeleteBranch(false);
    form->SetSelectedBranch(trunk);
    entry(0)->trigger();
    EXPECT_NE(sheet(trunk), nullptr);
    EXPECT_EQ(sheet(feeder), nullptr);
    EXPECT_EQ(form->SelectedBranch(), trunk);
    EXPECT_EQ(entry(1)->text(), "Show &All Downstream");
    entry(1)->trigger();
    EXPECT_NE(sheet(feeder), nullptr);
    EXPECT_EQ(sheet(street), nullptr) << "only the branches fed directly";

    const long branches = project->Branches()->Count();
    // Adds one branch, which is why the counts below start from branches + 1.
    entry(2)->trigger();
    EXPECT_EQ(project->Branches()->Count(), branches + 1);

    // Selected again, so that the expand entries act on Trunk whatever the new branch did to the
    // selection.
    form->SetSelectedBranch(trunk);
    tree().collapseAll();
    // Entry 4 opens one level, entry 5 everything below the selection, entry 6 the whole tree, and
    // entry 7 closes all. Closing in between keeps one entry's result from passing for the next
    // one's.
    entry(4)->trigger();
    EXPECT_TRUE(tree().isExpanded(at(trunk)));
    EXPECT_FALSE(tree().isExpanded(at(feeder)));
    entry(7)->trigger();
    EXPECT_FALSE(tree().isExpanded(at(trunk)));
    entry(5)->trigger();
    EXPECT_TRUE(tree().isExpanded(at(feeder)));
    entry(7)->trigger();
    entry(6)->trigger();
    EXPECT_TRUE(tree().isExpanded(at(feeder)));

    entry(9)->trigger();
    auto* editor = tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Trunk");
    // Escape drops the edit, so Trunk keeps its name and no editor stays open for the entries that
    // follow.
    QTest::keyClick(editor, Qt::Key_Escape);

    form->SetSelectedBranch(feeder);
    // Copies Feeder alone, which brings the total to branches + 2.
    entry(10)->trigger();
    EXPECT_EQ(project->Branches()->Count(), branches + 2);
    // Copies Feeder and Street together, two more branches. The selection is not set again, so the
    // entry before has to leave Feeder selected.
    entry(11)->trigger();
    EXPECT_EQ(project->Branches()->Count(), branches + 4) << "the feeder and its street";
    tree().expandAll();
    // One copy from entry 10 and two from entry 11.
    EXPECT_EQ(QString::fromStdString(shown()).count("[copy]"), 3);

    form->SetSelectedBranch(feeder);
    // Deletes Feeder and Street, which takes the count from branches + 4 back to branches + 2. The
    // copies stay.
    entry(12)->trigger();
    EXPECT_EQ(project->Branches()->Count(), branches + 2) << "with its street";
    EXPECT_EQ(at(feeder), QModelIndex());

    auto& window = app().AppWindows().Item(orvdAppWindowOverview);
    form->SetSelectedBranch(spare);
    // The entry works as a switch: the first use sets the flag and the second clears it.
    entry(15)->trigger();
    EXPECT_TRUE(window.KeepOnTop());
    entry(15)->trigger();
    EXPECT_FALSE(window.KeepOnTop());
    entry(17)->trigger();
    EXPECT_TRUE(form->Loaded());
    // Closing the overview comes last, because the checks before it need the form loaded.
    entry(14)->trigger();
    EXPECT_FALSE(form->Loaded());
    EXPECT_FALSE(window.Visible());
}

TEST_F(OverviewWindowTest, IconsFollowTheStoreAtLoadAndThePreferenceAtOnce) {
    // The stored switch is read when the window loads, so the overview is closed, the store
    // changed and the window shown again.
    app().AppWindows().Item(orvdAppWindowOverview).SetVisible(false);
    settings_->WriteNumber(1, "Icons Overview", 0);
    app().AppWindows().Item(orvdAppWindowOverview).SetVisible(true);
    EXPECT_FALSE(tree().Icons());
    EXPECT_TRUE(at(trunk).data(Qt::DecorationRole).isNull());
    // Set through the preferences, the switch takes effect in the open tree without another load.
    app().Options().SetOverviewShowIcons(true);
    EXPECT_TRUE(tree().Icons());
    EXPECT_FALSE(at(trunk).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

TEST_F(OverviewWindowTest, IncludeMarksShowInIncludeModeAndReportEachChange) {
    std::vector<std::string> changes;
    tree().onIncludeChange = [&changes](const BranchPtr& b) { changes.push_back(b->Name()); };
    EXPECT_TRUE(at(trunk).data(Qt::CheckStateRole).isNull()) << "no marks outside include mode";
    tree().SetIncludeMode(true);
    // Branches count as included until someone takes the mark away.
    EXPECT_EQ(at(trunk).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A branch and its downstream, as the preview's toolbar marks them.
    tree().SetIncluded(feeder, false);
    // SetIncluded marks a single branch, so the ones below it are marked one by one. The list of
    // changes confirms it: one report for each call and none for Trunk.
    for (const auto& below : feeder->DownstreamBranches())
        tree().SetIncluded(below, false);
    EXPECT_EQ(changes, (std::vector<std::string>{"Feeder", "Street"}));
    EXPECT_EQ(at(street).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(tree().Included(trunk));

    // The designer ticks the box again.
    tree().model()->setData(at(feeder), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(tree().Included(feeder));
    EXPECT_EQ(changes.back(), "Feeder");
}

TEST_F(OverviewWindowTest, PictureOfAThreeLevelPlant) {
    tree().expandAll();
    form->SetSelectedBranch(street);
    QApplication::processEvents();
    // Grabs the placed window and not just the tree, so that its frame and title are in the
    // picture. Apart from the saving, the test checks that the rows fit.
    const QImage image = form->Placed()->grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString(picture("frmOverview").string())));
    // Every row fits: the last one ends above the bottom edge.
    EXPECT_LT(tree().visualRect(at(spare)).bottom(), tree().viewport()->height());
}

}  // namespace
}  // namespace orvdesk::testing
