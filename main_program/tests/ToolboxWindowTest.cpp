/*
 * Exercises the equipment toolbox against a project with a device catalogue: its numbered rows of
 * lists and buttons, its toolbar and its remembered placement. The usual path is to show the
 * toolbox, open a branch sheet, place the cursor with GotoItem, press a toolbox button, let Qt
 * process its events, and then check the branch items and the sheet's rows. The cursor has to be
 * placed before the press, because it decides where the item lands. Catalogue changes made through
 * the project must show up in the lists and toolbar, and picks in the lists may change the
 * project's default devices.
 */
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "SheetFixture.h"
#include "shell/AppWindows.h"
#include "shell/ItemInsertion.h"
#include "windows/sheets/ToolboxWindow.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

class ToolboxWindowTest : public SheetFixture {
  protected:
    // Showing goes through the application's window collection, as it would outside the tests, and
    // events are processed before the form is fetched and checked for being loaded. Calling it
    // again just asks for the same window to be visible.
    ToolboxWindow& toolbox() {
        app_->AppWindows().Item(orvdAppWindowToolbox).SetVisible(true);
        QApplication::processEvents();
        auto* box = dynamic_cast<ToolboxWindow*>(app_->MainForm()->ToolboxForm());
        EXPECT_TRUE(box && box->Loaded());
        return *box;
    }
    static QStringList entries(QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    DevicePtr device(const std::string& name) { return project->Devices()->Item(name); }
};

TEST_F(ToolboxWindowTest,
       RowsListTheCatalogueWithTapsByPortCountAndEmptyGroupsDisableTheirListButton) {
    // Taps with 6 and 1 ports fit neither the 4-port row nor a standard count, so they show where
    // leftovers go: row 4 must hold both, which makes up 2 of its expected 10 entries.
    for (const std::int16_t ports : {6, 1}) {
        auto tap = project->Devices()->Add("Odd" + std::to_string(ports), orvdDeviceTypeTap);
        tap->SetNumberOfPorts(ports);
    }
    // Removing these two leaves row 3 empty. The catalogue is changed before the toolbox is shown,
    // so the lists are first filled from the altered catalogue.
    project->Devices()->Remove("DC-8");
    project->Devices()->Remove("SP-2");
    ToolboxWindow& box = toolbox();
    // A null first entry skips the check of the shown text, while an empty string is still
    // checked: row 3 must show no text at all.
    struct Case {
        int row;
        int count;
        const char* first;
    } cases[] = {{1, 2, "Bridger"}, {2, 2, "Trunk 750"}, {3, 0, ""},    {4, 10, nullptr},
                 {5, 8, nullptr},   {6, 8, nullptr},     {7, 1, "PS60"}};
    for (const auto& c : cases) {
        EXPECT_EQ(box.List(c.row)->count(), c.count) << c.row;
        // Only the list button depends on the entries. In row 3 it must be disabled with a count
        // of 0, while the other button stays enabled.
        EXPECT_EQ(box.ListButton(c.row)->isEnabled(), c.count > 0) << c.row;
        EXPECT_TRUE(box.AnyButton(c.row)->isEnabled()) << c.row;
        if (c.first) {
            EXPECT_EQ(box.List(c.row)->currentText().toStdString(), c.first) << c.row;
        }
    }
    EXPECT_TRUE(entries(box.List(4)).contains("Odd6"));
    EXPECT_TRUE(entries(box.List(4)).contains("Odd1"));
    for (const QString& name : entries(box.List(5)))
        EXPECT_EQ(device(name.toStdString())->NumberOfPorts(), 4) << name.toStdString();
    EXPECT_EQ(box.AnyButton(4)->text(), "-2");
    EXPECT_EQ(box.AnyButton(4)->toolTip(), "Enter unspecified 2-port Tap device ");
    EXPECT_EQ(box.ListButton(7)->toolTip(), "Enter selected Power Supply device ");
    EXPECT_EQ(box.windowTitle(), "Equipment Toolbox");

    auto trunk = branch("Trunk", {"*10.1"});
    open(trunk);
    box.cmdAny_Click(3);  // no coupler in the catalogue
    EXPECT_EQ(trunk->ItemCount(), 1);
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, InsertAndListButtonsInsertOrOverwriteAtTheCursor) {
    enum Button { Any, List };
    // The branch starts with two items, so inserting at row 2 gives three and overwriting there
    // keeps two. At row 3 both modes append, because there is no item to overwrite.
    struct Case {
        Button button;
        int row;
        bool insertMode;
        int cursorRow;  // 3 is the key-in row
        int index;      // where the new or changed item stands after
        orvdDeviceTypeEnum type;
        std::int16_t ports;
        bool locked;
        int count;
    } cases[] = {
        {Any, 1, false, 3, 3, orvdDeviceTypeActive, 1, false, 3},
        {Any, 1, true, 3, 3, orvdDeviceTypeActive, 1, false, 3},
        // A tap row hands over a tap's drop count, a tap even with a cut-off below it.
        {Any, 4, false, 2, 2, orvdDeviceTypeTap, 2, false, 2},
        {Any, 6, true, 2, 2, orvdDeviceTypeTap, 8, false, 3},
        // The cable row hands over the cable shown in its list, unlocked.
        {Any, 2, true, 3, 3, orvdDeviceTypeCable, 1, false, 3},
        {List, 7, false, 1, 1, orvdDeviceTypePowerSupply, 1, true, 2},
        {List, 5, true, 1, 1, orvdDeviceTypeTap, 4, true, 3},
    };
    ToolboxWindow& box = toolbox();
    for (const auto& c : cases) {
        // Each case gets its own branch, so an insertion in one case can't shift the counts or
        // rows expected in the next. The toolbox itself stays open across all cases.
        auto trunk = branch("Trunk", {"*10.1", "150.7"});
        project->SetTapCutoff(1);
        app_->Options().SetInsertMode(c.insertMode);
        QtBranchWindow& w = open(trunk);
        w.GotoItem(c.cursorRow);
        if (c.button == Any)
            box.cmdAny_Click(c.row);
        else
            box.btnList_Click(c.row);
        QApplication::processEvents();
        const std::string label = std::to_string(c.row) + (c.insertMode ? " insert" : " overwrite");
        // This check is fatal because the item at the expected index is read next.
        ASSERT_EQ(trunk->ItemCount(), c.count) << label;
        const auto item = trunk->Item(c.index);
        ASSERT_TRUE(item->Device()) << label;
        EXPECT_EQ(item->Device()->DeviceType(), c.type) << label;
        EXPECT_EQ(item->Device()->NumberOfPorts(), c.ports) << label;
        EXPECT_EQ(item->Locked(), c.locked) << label;
        // The name is compared only where the device comes from the row's list: for the list
        // buttons and for the cable row.
        if (c.button == List || c.type == orvdDeviceTypeCable) {
            EXPECT_EQ(item->Device()->Name(), box.List(c.row)->currentText().toStdString());
        }
        // An item placed at 2 leaves the cursor at row 3, for overwriting as well as for
        // inserting.
        EXPECT_EQ(w.ActiveRow(), c.index + 1) << label << ": the cursor goes on below the item";
        EXPECT_EQ(w.PendingInsertRow(), 0) << label;
        // The extra row is the key-in row, so three items give four rows. A leftover pending row
        // would make the count one too high.
        EXPECT_EQ(w.Rows().Count(), trunk->ItemCount() + 1) << label;
        // The sheet is closed before its branch leaves the project, so no window is left open on a
        // removed branch.
        sheets().CloseAllBranches();
        project->Branches()->Remove(trunk);
    }
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, ToolbarShowsTheMarkedDevicesGroupedByTypeAndInsertsThemLocked) {
    ToolboxWindow& box = toolbox();
    // The marking order differs on purpose from the expected button order: the tap is marked first
    // but comes last, after the line extender and the cable. The toolbox is already open, so the
    // toolbar has to follow the change by itself.
    for (const char* name : {"Tap4-26", "Trunk 750", "Line extender"})
        device(name)->SetInToolbox(true);
    QStringList captions;
    for (QAction* action : box.Toolbar()->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"*12", ".7", "-.426"}));
    EXPECT_EQ(box.Toolbar()->actions().at(2)->toolTip(), "Tap4-26");
    // A new key-in code must change the caption of the existing position without another showing:
    // -.426 becomes -.427.
    device("Tap4-26")->SetKeyinCode(427);
    EXPECT_EQ(box.Toolbar()->actions().at(2)->text(), "-.427");

    auto trunk = branch("Trunk", {"*10.1"});
    QtBranchWindow& w = open(trunk);
    w.GotoItem(2);
    // Position 1 is the cable captioned .7. With one item in the branch, row 2 is the key-in row,
    // so the cable is appended as item 2 and the cursor moves to row 3.
    box.Toolbar()->actions().at(1)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(names(trunk), (std::vector<std::string>{"Bridger", "Trunk 750"}));
    EXPECT_TRUE(trunk->Item(2)->Locked());
    EXPECT_EQ(w.ActiveRow(), 3);
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, WithoutABranchWindowNothingIsInsertedAndACouplerAsksForItsBranches) {
    ToolboxWindow& box = toolbox();
    auto trunk = branch("Trunk", {"*10.1"});
    // The branch exists but has no open window, so both buttons of all seven rows must leave its
    // single item alone.
    for (int row = 1; row <= 7; ++row) {
        box.cmdAny_Click(row);
        box.btnList_Click(row);
    }
    EXPECT_EQ(trunk->ItemCount(), 1);

    QtBranchWindow& w = open(trunk);
    w.GotoItem(2);
    box.cmdAny_Click(3);
    QApplication::processEvents();
    ASSERT_EQ(trunk->ItemCount(), 2);
    // Comparing the whole list also proves that the earlier clicks without a window asked for no
    // branches; only the coupler just inserted may appear.
    EXPECT_EQ(forms.modifyBranchesShown, std::vector<ItemPtr>{trunk->Item(2)});
    EXPECT_EQ(w.ActiveRow(), 3);
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, ARefusedInsertionWithdrawsItsPendingRow) {
    auto trunk = branch("Trunk", {"*10.1", "150.7"});
    QtBranchWindow& w = open(trunk);
    // Row 1 holds an item and row 3 is the key-in row, so the refusal is tried in both places. The
    // same window serves both passes, and a row left by the first would also spoil the second.
    for (const int row : {1, 3}) {
        w.GotoItem(row);
        EXPECT_THROW(ItemInsertion::AtCursor(w, {"//", nullptr, false}, true), automation::Error);
        EXPECT_EQ(w.PendingInsertRow(), 0) << row;
        // Two items and the key-in row make three; the refused text must leave neither an extra
        // row nor an edit in progress.
        EXPECT_EQ(w.Rows().Count(), 3) << row;
        EXPECT_FALSE(w.UserEdit());
    }
    EXPECT_EQ(trunk->ItemCount(), 2);
}

TEST_F(ToolboxWindowTest, APickSetsTheDefaultDeviceOnlyInTheRowsOfADeviceType) {
    ToolboxWindow& box = toolbox();
    // Rows 4, 5 and 6 all list taps, yet only row 4 may set the default tap. Picks in the other
    // two must leave it as it was.
    struct Case {
        int row;
        orvdDeviceTypeEnum type;
        bool sets;
    } cases[] = {{1, orvdDeviceTypeActive, true},  {2, orvdDeviceTypeCable, true},
                 {3, orvdDeviceTypeCoupler, true}, {4, orvdDeviceTypeTap, true},
                 {5, orvdDeviceTypeTap, false},    {6, orvdDeviceTypeTap, false}};
    for (const auto& c : cases) {
        // The default is read before the selection moves, so that rows 5 and 6 are compared with
        // the state before the pick.
        const auto before = project->Devices()->DefaultDevice(c.type);
        QComboBox* list = box.List(c.row);
        list->setCurrentIndex(list->count() - 1);
        const std::string picked = list->currentText().toStdString();
        box.lstEquip_Click(c.row);
        const auto after = project->Devices()->DefaultDevice(c.type);
        if (c.sets) {
            EXPECT_EQ(after->Name(), picked) << c.row;
        } else {
            EXPECT_EQ(after, before) << c.row;
        }
    }
    // The controller shows the default device in the list of its type.
    project->Devices()->SetDefaultDevice(orvdDeviceTypeCable, device("Feeder 500"));
    EXPECT_EQ(box.List(2)->currentText(), "Feeder 500");
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, AReloadedListKeepsItsSelectionOrFallsBackToTheFirstEntry) {
    ToolboxWindow& box = toolbox();
    // The three tap lists start in different states: row 5 on its third entry, row 6 with nothing
    // selected and row 4 left as it was first filled. One reload must treat each by its own state.
    box.List(5)->setCurrentIndex(2);
    box.List(6)->setCurrentIndex(-1);
    const QString kept = box.List(5)->currentText();
    box.ReloadList(orvdDeviceTypeTap);  // reloads the three tap lists
    EXPECT_EQ(box.List(5)->currentText(), kept);
    EXPECT_EQ(box.List(6)->currentIndex(), -1) << "no selection before, none after";
    EXPECT_EQ(box.List(4)->currentIndex(), 0);

    // Renaming reloads the list without a call from here. The selection is looked up by the old
    // name, which no longer exists, so it falls back to index 0 although the device is still
    // listed.
    device(kept.toStdString())->SetName("Renamed");
    EXPECT_EQ(box.List(5)->currentIndex(), 0) << "the selected device is gone by its name";
    EXPECT_TRUE(entries(box.List(5)).contains("Renamed"));
    EXPECT_TRUE(log().empty());
}

TEST_F(ToolboxWindowTest, LayoutFollowsTheWidthAndThePlaceIsKeptForTheNextShowing) {
    ToolboxWindow& box = toolbox();
    EXPECT_EQ(box.minimumSize(), QSize(100, 200));
    box.resize(200, 320);
    QApplication::processEvents();
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(box.List(row)->geometry().left(), 0);
        // At a width of 200 this gives 159, so the list button starts at 160, one pixel past the
        // list.
        EXPECT_EQ(box.List(row)->width(), 200 - 19 - 19 - 3) << row;
        EXPECT_EQ(box.ListButton(row)->x(), box.List(row)->width() + 1) << row;
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the outer
        // edge, which must meet the window's edge at 200.
        EXPECT_EQ(box.AnyButton(row)->geometry().right() + 1, 200) << row;
    }
    EXPECT_EQ(box.Picture()->width(), 200);
    EXPECT_EQ(box.Toolbar()->width(), 200);
    for (const char* name : {"Bridger", "Trunk 750", "DC-8", "Tap4-26", "PS60"})
        device(name)->SetInToolbox(true);
    // Events are processed so that the toolbar can lay out its five new buttons before its height
    // is measured.
    QApplication::processEvents();
    EXPECT_EQ(box.Toolbar()->actions().size(), 5);
    EXPECT_GT(box.Toolbar()->height(), 12);
    ASSERT_TRUE(box.grab().save(QString::fromStdString(picture("toolbox").string())));

    box.Move(1500, 600, 2700, 4200);
    const QRect placed = box.Placed()->geometry();
    AppWindow& tool = app_->AppWindows().Item(orvdAppWindowToolbox);
    tool.SetVisible(false);
    // Hiding unloads the form, but the object has to outlive that, since the same reference is
    // used here and after the next showing.
    EXPECT_FALSE(box.Loaded());
    // The left position is stored in the units given to Move, so 1500 comes back unchanged, while
    // the geometry is compared in Qt's own coordinates.
    EXPECT_EQ(settings_->ReadNumber(1, "ToolboxLeft", 0), 1500);
    tool.SetVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(box.Placed()->geometry(), placed);

    tool.SetKeepOnTop(true);
    tool.SetVisible(false);
    EXPECT_EQ(settings_->ReadNumber(1, "ToolboxKeepOnTop", 0), -1);
    // The flag is cleared while the window is hidden, after true was stored as -1. The next
    // showing must take the stored value over this one.
    tool.SetKeepOnTop(false);
    tool.SetVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(tool.KeepOnTop()) << "Stay on Top came back with the window";
    EXPECT_TRUE(box.Floating());
}

TEST_F(ToolboxWindowTest, TypedCharactersGoOnToTheActiveSheet) {
    ToolboxWindow& box = toolbox();
    auto trunk = branch("Trunk", {"*10.1"});
    QtBranchWindow& w = open(trunk);
    w.GotoItem(2);
    // The key goes to a toolbox button, not to the sheet, and must still start an insertion at the
    // sheet's cursor row.
    QTest::keyClick(box.AnyButton(1), '+');
    QApplication::processEvents();
    EXPECT_EQ(w.PendingInsertRow(), 2);
    // The sheet's cell editor is a child of its viewport, so finding a line edit there shows that
    // editing has begun. Its text must be exactly the one typed character.
    auto* editor = w.Form()->Sheet()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "+");
}

}  // namespace
}  // namespace orvdesk::testing
