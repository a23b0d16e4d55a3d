/*
 * Opens five tool windows in turn, triggers the help command of each and follows the recorded
 * prompt to the page on disk. The scripted prompt service stands in for a browser: it keeps the
 * address, which the test turns into a file path, reads and searches for the expected title. The
 * pages must therefore be installed where the program looks for them.
 */
#include <ToolWindows.h>
#include <UtilitiesServer.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QUrl>

#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

// Every help command of the windows opens an installed page of its context number, and the page
// names the window it helps with.
TEST(HelpPagesTest, EveryHelpCommandOpensItsInstalledPage) {
    WindowTestEnvironment environment;
    RegisterToolWindows(UtilitiesServer::Instance());
    // Titles are compared with the raw HTML, so an ampersand is written as "&amp;" here. A new row
    // needs the object name of the window's own help action, which is not the same in all windows.
    const struct {
        int tool;
        const char* command;
        const char* context;
        const char* title;
    } windows[] = {
        {orvUtilityCalculator, "mnuHelp0", "2000", "<title>Calculator</title>"},
        {orvUtilityNoiseDistortionCalc, "mnuHelp0", "4000",
         "<title>Noise &amp; Distortion Calc</title>"},
        {orvUtilityFrequencyChart, "mnuHelpContents", "5000", "<title>Frequency Chart</title>"},
        {orvUtilityMapStat, "mnuHelpContents", "1000", "<title>Map Stat</title>"},
        {orvUtilityStreetList, "mnuHelpContents", "7000", "<title>Street List</title>"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.context);
        UtilitiesServer::Instance().ShowTool(w.tool);
        QWidget* window = UtilitiesServer::Instance().Window(w.tool);
        ASSERT_NE(window, nullptr);
        auto* help = window->findChild<QAction*>(w.command);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
        // The prompts pile up over the whole loop, so the check is for one more than before, and
        // back() is then the one just made.
        const std::size_t before = environment.Prompts().Prompts().size();
        help->trigger();
        ASSERT_EQ(environment.Prompts().Prompts().size(), before + 1);
        const auto& prompt = environment.Prompts().Prompts().back();
        EXPECT_EQ(prompt.kind, kallow::ScriptedPromptService::Kind::Help)
            << prompt.text.toStdString();
        const QString page = QUrl(prompt.text).toLocalFile();
        EXPECT_TRUE(page.endsWith(QString("/help/%1.html").arg(w.context))) << page.toStdString();
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        EXPECT_TRUE(file.readAll().contains(w.title));
        UtilitiesServer::Instance().HideTool(w.tool);
        WindowTestEnvironment::Settle();
    }
}

}  // namespace
}  // namespace fennick
