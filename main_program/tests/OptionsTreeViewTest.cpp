/*
 * Drives the options tree of the report window with real mouse and key events and checks the tick
 * states in the model behind it. Nodes are added to the view's TreeOpt, Sync carries them over to
 * the widget, and after that each click or key press has to show up in NodeCheckType. A folder's
 * state follows its children: 1 when all are ticked, 2 when they differ.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "WindowFixture.h"
#include "windows/report/OptionsTreeView.h"

namespace orvdesk::testing {
namespace {

TEST(OptionsTreeView, ClicksAndSpaceToggleWhatTheArrowKeysOnlySelect) {
    OptionsTreeView view;
    TreeOpt& tree = view.Options();
    const auto items = tree.AddFolder("Items", 0, "Items", TreeOpt::CheckFolder);
    const auto index = tree.AddCheck("Index", items, "Index", 1);
    const auto levels = tree.AddCheck("Levels", items, "Levels", 0);
    const auto pages = tree.AddFolder("Branch Options", 0, "Branch Options");
    tree.AddOption("Same Page", pages, "Same Page");
    tree.AddOption("Separate Pages", pages, "Separate Pages");
    view.Sync();
    view.expandAll();
    view.resize(240, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Index is ticked and Levels is not, so the folder above them is mixed.
    EXPECT_EQ(tree.NodeCheckType(items), 2);

    const QRect levelsRow = view.visualItemRect(view.ItemOf(levels));
    // Item views take mouse events on their viewport, and visualItemRect gives its coordinates.
    // Key events go to the view itself.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, levelsRow.center());
    EXPECT_EQ(tree.NodeCheckType(levels), 1);
    EXPECT_EQ(tree.NodeCheckType(items), 1);

    // Starting on Index lets a single Down arrive at Levels, whose tick from the click must then
    // survive the move.
    view.setCurrentItem(view.ItemOf(index));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentItem(), view.ItemOf(levels));
    EXPECT_EQ(tree.NodeCheckType(levels), 1) << "moving the selection toggles nothing";
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(tree.NodeCheckType(levels), 0);
    EXPECT_EQ(tree.NodeCheckType(items), 2);
    EXPECT_FALSE(OptionsTreeView::Picture(tree.At(items).image).isNull());
    // The picture is saved for a person to look at; nothing compares it.
    view.grab().save(QString::fromStdString(WindowFixture::picture("report-options").string()));
}

}  // namespace
}  // namespace orvdesk::testing
