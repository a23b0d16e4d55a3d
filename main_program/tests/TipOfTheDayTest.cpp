/*
 * Checks the tip texts and the circle their index runs in. Load hands the text of the stored index
 * to a callback, Next moves on and hands over the following one, and Unload stores the index for
 * the next showing together with the on/off preference. The tests reach these through the
 * settings, so an index is written before Load reads it.
 */
#include <gtest/gtest.h>

#include <zemtra/ZemtraSettings.h>

#include "ShellFixture.h"
#include "presenters/TipOfTheDay.h"
#include "shell/Options.h"
#include "shell/StringTable.h"

namespace orvdesk {
namespace {

class TipOfTheDayTest : public doubles::ShellFixture {};

TEST_F(TipOfTheDayTest, EveryTipFromTheFirstToTheLastIsAText) {
    // Text 901 holds the id of the last tip as a number, so the tips are 902 to 921.
    const int last = std::stoi(StringTable::Text(901));
    EXPECT_EQ(last, 921);
    for (int id = 902; id <= last; ++id)
        EXPECT_FALSE(StringTable::Text(id).empty()) << id;
}

TEST_F(TipOfTheDayTest, IndexRunsInACircleAndIsStoredAtTheClose) {
    Start();
    const struct {
        int stored;  // 0: none
        int shown;
        int next;
    } cases[] = {{0, 902, 903}, {910, 910, 911}, {921, 921, 902}};
    for (const auto& c : cases) {
        if (c.stored)
            settings->WriteNumber(1, "TotD Index", c.stored, true);
        else
            settings->WriteNumber(1, "TotD Index", 902, true);
        TipOfTheDay tips(*app);
        std::string shown;
        tips.Load([&](const std::string& text) { shown = text; });
        EXPECT_EQ(shown, StringTable::Text(c.shown));
        tips.Unload(true);
        // Closing on 910 stores 911, and closing on 921 stores 902. The default 0 matches no case,
        // so a missing entry fails.
        EXPECT_EQ(settings->ReadNumber(1, "TotD Index", 0, true), c.next);
    }
}

TEST_F(TipOfTheDayTest, NextTipOnTheLastWrapsToTheFirst) {
    Start();
    settings->WriteNumber(1, "TotD Index", 920, true);
    TipOfTheDay tips(*app);
    std::string shown;
    const auto show = [&](const std::string& text) { shown = text; };
    tips.Load(show);
    tips.Next(show);
    EXPECT_EQ(shown, StringTable::Text(921));
    tips.Next(show);
    EXPECT_EQ(shown, StringTable::Text(902));
}

TEST_F(TipOfTheDayTest, AnIndexBeyondTheLastTipKeepsTheTextPromptsAndStartsOver) {
    Start();
    settings->WriteNumber(1, "TotD Index", 950, true);
    TipOfTheDay tips(*app);
    std::string shown = "kept";
    tips.Load([&](const std::string& text) { shown = text; });
    // 950 lies past 921, so the callback is not called.
    EXPECT_EQ(shown, "kept");
    EXPECT_EQ(tips.Index(), 902);
}

TEST_F(TipOfTheDayTest, ClosingWritesThePreferenceBothWays) {
    Start();
    for (const bool on : {false, true}) {
        TipOfTheDay tips(*app);
        tips.Load([](const std::string&) {});
        tips.Unload(on);
        // The default -1 tells an unwritten preference from a stored 0.
        EXPECT_EQ(settings->ReadNumber(1, "Tip of the Day", -1, true), on ? 1 : 0);
        EXPECT_EQ(app->Options().TipOfTheDay(), on);
    }
}

}  // namespace
}  // namespace orvdesk
