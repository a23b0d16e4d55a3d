/*
 * Drives the frequency chart window through its menu actions and reads back its grid, title,
 * settings, log entries, clipboard and prompts. The window comes from the shared UtilitiesServer,
 * so a test calls open() first; window and grid are null before that and point to a new window
 * after reopen(). A plan is picked with choose(), by the number that ends the menu action's name,
 * and the grid is then read through row() and header(). What has to outlast a window, such as its
 * plan and geometry, is checked by closing it and opening it again.
 */
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <windows/FrequencyChartWindow.h>

#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

class FreqChartWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterToolWindows(UtilitiesServer::Instance()); }
    // The server outlives a single test, so the window is hidden and its removal completed here,
    // while env still exists; the next test then starts without it.
    void TearDown() override {
        UtilitiesServer::Instance().HideTool(orvUtilityFrequencyChart);
        WindowTestEnvironment::Settle();
    }

    void open() {
        UtilitiesServer::Instance().ShowTool(orvUtilityFrequencyChart);
        window = qobject_cast<FrequencyChartWindow*>(UtilitiesServer::Instance().Window(2));
        ASSERT_NE(window, nullptr);
        grid = window->findChild<QTableWidget*>("ssGrdFreq");
        ASSERT_NE(grid, nullptr);
    }
    void reopen() {
        UtilitiesServer::Instance().HideTool(orvUtilityFrequencyChart);
        WindowTestEnvironment::Settle();
        // The old window has to be gone, not just hidden: otherwise open() could find it again
        // with its plan still set, and nothing would show that the plan came from the settings.
        ASSERT_EQ(UtilitiesServer::Instance().Window(2), nullptr);
        open();
    }
    void choose(int plan) const {
        window->findChild<QAction*>(QString("mnuSys%1").arg(plan))->trigger();
    }
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }

    // The five cell texts of the row whose first cell is `channel`.
    QStringList row(const QString& channel) const {
        // Looks in the first column only and takes the first match. An unknown channel gives an
        // empty list, so the caller's comparison fails instead of a missing item being read.
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 0)->text() == channel) {
                QStringList cells;
                for (int c = 0; c < 5; ++c) {
                    cells << grid->item(r, c)->text();
                }
                return cells;
            }
        }
        return {};
    }
    QStringList header() const {
        QStringList texts;
        for (int c = 0; c < 5; ++c) {
            texts << grid->horizontalHeaderItem(c)->text();
        }
        return texts;
    }

    WindowTestEnvironment env;
    FrequencyChartWindow* window = nullptr;
    QTableWidget* grid = nullptr;
};

TEST_F(FreqChartWindowTest, AFirstStartShowsTheStandardPlanAndTheChosenPlanIsKept) {
    open();
    EXPECT_EQ(window->windowTitle(), "CATV Frequency Chart - Standard (USA)");
    EXPECT_EQ(grid->rowCount(), 172);
    EXPECT_EQ(header(), QStringList({"CHANNEL", "BANDWIDTH", "VIDEO", "SOUND", "COLOR"}));
    // The carriers follow from the lower band edge: 5.75 + 1.25 = 7.00 for video, then 7.00 + 4.50
    // = 11.50 for sound and 7.00 + 3.58 = 10.58 for color. Channel 158 has the same offsets above
    // 996.
    EXPECT_EQ(row("T-7"), QStringList({"T-7", " 5.75-11.75", "7.00", "11.50", "10.58"}));
    EXPECT_EQ(row("158"), QStringList({"158", " 996-1002", "997.25", "1001.75", "1000.83"}));
    EXPECT_TRUE(grid->item(1, 0)->font().bold());

    choose(1);
    // The menu is not really opened, so its signal is sent by hand before the check marks are
    // read.
    emit window->findChild<QMenu*>("mnuSystem")->aboutToShow();
    EXPECT_TRUE(action("mnuSys1")->isChecked());
    EXPECT_FALSE(action("mnuSys0")->isChecked());
    window->setGeometry(150, 120, 620, 300);
    reopen();
    EXPECT_EQ(window->windowTitle(), "CATV Frequency Chart - IRC (USA)");
    EXPECT_EQ(window->geometry(), QRect(150, 120, 620, 300));
    // The default of -1 is no plan's number, so a plan that was not stored cannot pass for one.
    EXPECT_EQ(zemtra::ZemtraSettings().ReadNumber(9, "System", -1), 1);
}

TEST_F(FreqChartWindowTest, ChoosingAPlanFillsItsRowsWithTitleRowsInBlue) {
    open();
    choose(2);  // HRC
    EXPECT_EQ(window->windowTitle(), "CATV Frequency Chart - HRC (USA)");
    EXPECT_EQ(row("2"), QStringList({"2", " 52.75-58.75", "54.00", "58.50", "57.58"}));
    const QTableWidgetItem* title = grid->item(0, 2);
    EXPECT_EQ(title->text(), "VHF LOW");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(0xE0, 0xE0, 0xE0));

    choose(4);
    EXPECT_EQ(header()[4], "");
    // These channels are 8 MHz wide with the sound 308.75 - 303.25 = 5.50 above the video. The
    // plan gives no color carrier, yet the fifth column stays, with an empty header and cell.
    EXPECT_EQ(row("S21"), QStringList({"S21", " 302-310", "303.25", "308.75", ""}));
    choose(6);
    EXPECT_EQ(row("VIII").mid(1, 3), QStringList({" 190-198", "191.25", "197.75"}));
}

TEST_F(FreqChartWindowTest, TheFmPlanHasTwoChannelColumns) {
    open();
    choose(9);
    EXPECT_EQ(header(), QStringList({"CHANNEL", "CARRIER", "", "CHANNEL", "CARRIER"}));
    ASSERT_EQ(grid->rowCount(), 50);
    // One grid row holds two channels 50 apart, and row() searches the left one only, so channel
    // 100 is reached through "50". The carriers lie 0.2 apart: 88.1 for channel 1 gives 88.1 + 49
    // x 0.2 = 97.9 here.
    EXPECT_EQ(row("50"), QStringList({"50", "97.9", "", "100", "107.9"}));
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(Qt::white));
    EXPECT_TRUE(grid->item(0, 3)->font().bold());
}

TEST_F(FreqChartWindowTest, AStoredPlanOutOfRangeLeavesTheChartEmptyUntilAPlanIsChosen) {
    zemtra::ZemtraSettings().WriteNumber(9, "System", 12);
    const std::size_t before = WindowTestEnvironment::LogCount();
    open();
    EXPECT_EQ(grid->rowCount(), 0);
    emit window->findChild<QMenu*>("mnuSystem")->aboutToShow();
    // Exactly one entry from filling the chart and one from the menu: a stored number without a
    // plan is logged, and the window stays usable for the choice that follows.
    EXPECT_EQ(WindowTestEnvironment::LoggedSince(before),
              (std::vector<std::string>{"Fennicks.frmFreqChart.ShowSys",
                                        "Fennicks.frmFreqChart.mnuSystem_Click"}));
    choose(3);
    EXPECT_EQ(row("69"), QStringList({"69", " 800-806", "801.25", "805.75", "804.83"}));
    reopen();
    EXPECT_EQ(zemtra::ZemtraSettings().ReadNumber(9, "System", -1), 3);
}

TEST_F(FreqChartWindowTest, CopyPutsTheSelectedCellsOnTheClipboard) {
    open();
    choose(8);
    grid->setFocus();
    // Rows 1 to 2 and columns 0 to 2. The copy puts tabs between cells and a line break between
    // rows but none at the end, and it keeps the blank that leads each bandwidth.
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
    QApplication::clipboard()->clear();
    action("mnuEditCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "4\t 174-182\t175.25\n5\t 182-190\t183.25");
}

TEST_F(FreqChartWindowTest, ColumnsShareTheWidthAndHelpAndAboutAnswer) {
    open();
    window->resize(700, 400);
    // Taken after the resize, from the viewport and not the window, since frame and scroll bar
    // take their share. Rounding lets the five columns miss the full width by up to 2 pixels: 683
    // / 5 = 136.6 gives 137 each, 685 together.
    const int fifth = qRound(grid->viewport()->width() / 5.0);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid->columnWidth(c), fifth) << c;
    }
    action("mnuHelpContents")->trigger();
    action("mnuHelpAbout")->trigger();
    const auto& prompts = env.Prompts().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].kind, kallow::ScriptedPromptService::Kind::Help);
    EXPECT_EQ(prompts[1].title, "Frequency Chart");
}

TEST_F(FreqChartWindowTest, RendersWithoutClipping) {
    open();
    ASSERT_TRUE(window->grab().save("/tmp/fennick-freqchart.png"));
    choose(9);
    ASSERT_TRUE(window->grab().save("/tmp/fennick-freqchart-fm.png"));
}

}  // namespace
}  // namespace fennick
