/*
 * Builds small menu trees and checks how entries are found, changed and removed. A position counts
 * within one menu, while a command id is searched for down through the popups. The owner name
 * given with a call, here ":1.4", marks what belongs to one client, so that DropOwner can take
 * back just that.
 */
#include <gtest/gtest.h>

#include "MenuModel.h"

namespace welmar::cadhost::test {
namespace {

// A client's popup goes in before the last titled menu, reads back, and goes with the client.
TEST(MenuModelTest, ClientPopupsInsertReadBackAndGoWithTheirClient) {
    WindowTree handles(2);
    MenuModel menus(handles);
    const Handle bar = menus.Create();
    const Handle help = menus.Create();
    menus.Append(bar, menu_flag::Popup, menus.Create(), "&File");
    menus.Append(bar, menu_flag::Popup, help, "&Help");
    menus.Append(help, menu_flag::String, 901, "&About");

    const Handle popup = menus.Create(":1.4");
    EXPECT_TRUE(menus.Append(popup, menu_flag::String, 5001, "Draw tap", ":1.4"));
    EXPECT_TRUE(menus.Append(popup, menu_flag::Separator, 0, "ignored", ":1.4"));
    EXPECT_TRUE(menus.Append(help, menu_flag::String, 5000, "About Orvane CAD", ":1.4"));
    // Position 1 is the place before Help, which moves on to position 2.
    EXPECT_TRUE(
        menus.Insert(bar, 1, menu_flag::ByPosition | menu_flag::Popup, popup, "&Orvane", ":1.4"));

    EXPECT_EQ(menus.ItemCount(bar), 3);
    EXPECT_EQ(menus.Text(bar, 1, menu_flag::ByPosition), "&Orvane");
    EXPECT_EQ(menus.Text(bar, 2, menu_flag::ByPosition), "&Help");
    EXPECT_EQ(menus.SubMenu(bar, 1), popup);
    EXPECT_EQ(menus.Text(bar, 5001, menu_flag::ByCommand), "Draw tap");  // through popups
    EXPECT_EQ(menus.State(bar, 5001, menu_flag::ByCommand), 0);
    // For a popup, the entry count sits above the flag byte: two entries give 2 << 8 = 512.
    EXPECT_EQ(menus.State(bar, 1, menu_flag::ByPosition), menu_flag::Popup | (2 << 8));
    EXPECT_EQ(menus.State(popup, 1, menu_flag::ByPosition), menu_flag::Separator);
    // A miss has to be -1, because 0 is the state of a plain entry.
    EXPECT_EQ(menus.State(bar, 7777, menu_flag::ByCommand), -1);
    EXPECT_EQ(menus.ItemCount(12345), -1);
    EXPECT_FALSE(menus.Insert(bar, 0, menu_flag::ByPosition | menu_flag::Popup, 999, "bad"));

    // Help itself is the host's, so it loses only the client's entry and keeps About.
    menus.DropOwner(":1.4");
    EXPECT_EQ(menus.ItemCount(bar), 2);
    EXPECT_EQ(menus.ItemCount(help), 1);
    EXPECT_FALSE(menus.IsMenu(popup));
}

TEST(MenuModelTest, DeleteByCommandAndByPosition) {
    WindowTree handles(1);
    MenuModel menus(handles);
    const Handle bar = menus.Create();
    const Handle popup = menus.Create();
    menus.Append(popup, menu_flag::String, 7, "Seven");
    menus.Append(popup, menu_flag::String, 8, "Eight");
    menus.Append(bar, menu_flag::Popup, popup, "Menu");
    EXPECT_TRUE(menus.Delete(bar, 7, menu_flag::ByCommand));
    EXPECT_EQ(menus.ItemCount(popup), 1);
    EXPECT_FALSE(menus.Delete(bar, 7, menu_flag::ByCommand));
    // Removing a popup's entry also destroys the menu behind it.
    EXPECT_TRUE(menus.Delete(bar, 0, menu_flag::ByPosition));
    EXPECT_FALSE(menus.IsMenu(popup));
}

}  // namespace
}  // namespace welmar::cadhost::test
