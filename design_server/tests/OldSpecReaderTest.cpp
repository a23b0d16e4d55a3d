/*
 * Loads old equipment files of versions 2 to 5 into a project and checks which settings come out.
 * Each test writes a text to a file, has OldSpecReader read it into the fixture's project, and
 * then compares the project's settings with the rows of that text. Broken files run from a
 * parameter table that states both the error thrown and the entries logged. Some tests derive
 * their input by replacing exact pieces of the version 5 text, so an edit to that literal can
 * break them too.
 */
#include <storage/OldSpecReader.h>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "OldFormatFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;

// Version 5: forward flags, powering display and line-equalizer frequencies.
const char* const kSettingsV5 = R"("Orvane Design Spec 5.0","Written by hand"
55.25,#TRUE#,10.5,15
54.5,#TRUE#,11,16
211.25,#FALSE#,12,17
30,#TRUE#,13,18
5.5,#FALSE#,14,19
7,3,1.5
#TRUE#,40.5,#TRUE#
#FALSE#,41,#TRUE#
#TRUE#,42,#FALSE#
#TRUE#,43,#TRUE#
#FALSE#,44,#FALSE#
2,#TRUE#,1.25,0.75,#FALSE#,#TRUE#
#FALSE#,1,3
0,0,0,0,0,0,0
)";

// Version 3: no forward flags and nothing after the automatic tap choice.
const char* const kSettingsV3 = R"("Orvane Design Spec 3.0",""
550,10,15
450,11,16
300,12,17
40,13,18
10,14,19
7,3,1.5
#TRUE#,40.5,#TRUE#
#FALSE#,41,#TRUE#
#TRUE#,42,#FALSE#
#TRUE#,43,#TRUE#
#FALSE#,44,#FALSE#
1,#FALSE#,1.25,0.75,0,#TRUE#
)";

// Version 2: two more fields per frequency, and neither flags nor start levels.
const char* const kSettingsV2 = R"("Orvane Design Spec 2.0",""
550,10,15,0,0
450,11,16,0,0
300,12,17,0,0
40,13,18,0,0
10,14,19,0,0
7,3,1.5
)";

class OldSpecReaderTest : public testing::OldFormatFixture {
  protected:
    // With settings false the reader is asked to parse the file without applying it. Errors pass
    // through to the caller, which the failure tests below rely on.
    void load(const std::string& content, bool settings = true) {
        OldSpecReader(project).LoadOldFormatDevices(write("equipment.spe", content), settings,
                                                    false);
    }
    std::shared_ptr<Settings> settings() const { return project->Settings(); }
};

TEST_F(OldSpecReaderTest, Version5AppliesEveryFrequencyAndDesignSetting) {
    load(kSettingsV5);
    const auto s = settings();
    // The rows hold fractions and the frequency is a whole number, with halves going to the even
    // neighbour: 54.5 gives 54 but 5.5 gives 6. The labels keep the fraction.
    const int mhz[] = {55, 54, 211, 30, 6};
    const char* labels[] = {"55.25", "54.5", "211.25", "30", "5.5"};
    const bool forward[] = {true, true, false, true, false};
    // These are the first flags of the five start level rows, and the design flags are the last
    // ones. The two columns differ at indexes 1 and 2, so swapping them in the reader fails here.
    const bool display[] = {true, false, true, true, false};
    const bool design[] = {true, true, false, true, false};
    const double tapMin[] = {10.5, 11, 12, 13, 14};
    for (std::int16_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s->Frequency(f), mhz[f]);
        EXPECT_EQ(s->FrequencyLabel(f), labels[f]);
        EXPECT_EQ(s->FrequencyForward(f), forward[f]);
        EXPECT_EQ(s->TapMinLevel(f), Currency::FromDouble(tapMin[f]));
        EXPECT_EQ(s->TapMaxLevel(f), Currency::FromInteger(15 + f));
        EXPECT_EQ(s->DisplayFrequency(f), display[f]);
        // Only the first start level has a fraction, 40.5; the others run from 41 to 44, which is
        // 40 + f.
        EXPECT_EQ(s->StartLevelDefault(f), Currency::FromDouble(f == 0 ? 40.5 : 40 + f));
        EXPECT_EQ(s->DesignWithFrequency(f), design[f]);
        // The file holds one allowance and one margin for the whole design, and both are expected
        // at each of the five frequencies.
        EXPECT_EQ(s->TapAllowance(f), Currency::FromDouble(1.25));
        EXPECT_EQ(s->TapMargin(f), Currency::FromDouble(0.75));
    }
    EXPECT_EQ(s->PowerInserterKeyinCode(), 7);
    EXPECT_EQ(s->LineEQKeyinCode(), 3);
    EXPECT_EQ(s->LineEQTriggerTilt(), Currency::FromDouble(1.5));
    EXPECT_EQ(s->OptimizeFrequency(), 2);
    EXPECT_TRUE(project->AutoTap());
    // No line equalizer in the catalogue: automatic equalization stays off.
    EXPECT_FALSE(project->AutoEqualize());
    // These three come from the row "#FALSE#,1,3", which the version 3 text lacks.
    EXPECT_FALSE(s->DisplayPowering());
    EXPECT_EQ(s->LineEQForwardFreqHigh(), 1);
    EXPECT_EQ(s->LineEQForwardFreqLow(), 3);
}

TEST_F(OldSpecReaderTest, Version3TakesTheForwardFlagsAndLineEqualizerFrequenciesOfOldFiles) {
    load(kSettingsV3);
    const auto s = settings();
    for (std::int16_t f = 0; f < 5; ++f) {
        // The text has no forward flags, so the reader has to supply them: 550, 450 and 300 come
        // out forward, 40 and 10 do not.
        EXPECT_EQ(s->FrequencyForward(f), f < 3) << f;
        EXPECT_EQ(s->TapMinLevel(f), Currency::FromInteger(10 + f)) << f;
    }
    EXPECT_EQ(s->Frequency(0), 550);
    EXPECT_EQ(s->StartLevelDefault(4), Currency::FromInteger(44));
    EXPECT_EQ(s->OptimizeFrequency(), 1);
    // With no row for them in the text, powering display is on and the line equalizer uses indexes
    // 0 and 2, where version 5 read off, 1 and 3.
    EXPECT_TRUE(s->DisplayPowering());
    EXPECT_EQ(s->LineEQForwardFreqHigh(), 0);
    EXPECT_EQ(s->LineEQForwardFreqLow(), 2);
}

TEST_F(OldSpecReaderTest, Version4ReadsForwardFlagsButKnowsNoPoweringDisplay) {
    std::string v4 = kSettingsV5;
    // The first "5.0" is the one in the header. If either searched piece were gone from the
    // version 5 text, find would return npos and replace would throw std::out_of_range. The 12
    // counts the whole row with its line break.
    v4.replace(v4.find("5.0"), 3, "4.0");
    v4.replace(v4.find("#FALSE#,1,3\n"), 12, "");
    load(v4);
    // Indexes 2 and 3 tell flags that were read from flags that were supplied: the version 3
    // outcome is forward for 2 and not for 3, and this text says the opposite.
    EXPECT_FALSE(settings()->FrequencyForward(2));
    EXPECT_TRUE(settings()->FrequencyForward(3));
    EXPECT_TRUE(settings()->DisplayPowering());
    EXPECT_EQ(settings()->LineEQForwardFreqLow(), 2);
}

TEST_F(OldSpecReaderTest, Version2SkipsTheExtraFrequencyFieldsAndKeepsStartLevels) {
    load(kSettingsV2);
    const auto s = settings();
    // The last frequency row and the values after it are the ones to check, since a reader that
    // left the two extra fields of each row unread would be out of step by then.
    EXPECT_EQ(s->Frequency(4), 10);
    EXPECT_EQ(s->TapMaxLevel(4), Currency::FromInteger(19));
    EXPECT_EQ(s->PowerInserterKeyinCode(), 7);
    EXPECT_EQ(s->LineEQTriggerTilt(), Currency::FromDouble(1.5));
    // The text ends before any start level row, so these are the values the project had before the
    // load.
    EXPECT_EQ(s->StartLevelDefault(0), Currency());
    EXPECT_TRUE(s->DisplayFrequency(0));
    EXPECT_EQ(s->LineEQForwardFreqLow(), 2);
}

TEST_F(OldSpecReaderTest, WithoutSettingsEverythingIsReadAndNothingApplied) {
    testing::EventRecorder events(project);
    load(kSettingsV5, false);
    const auto s = settings();
    // Applied, the same text would give 55, "55.25", 10.5 and 2 here, as the version 5 test shows.
    EXPECT_EQ(s->Frequency(0), 0);
    EXPECT_EQ(s->FrequencyLabel(0), "");
    EXPECT_EQ(s->TapMinLevel(0), Currency());
    EXPECT_EQ(s->OptimizeFrequency(), 0);
    EXPECT_FALSE(project->AutoTap());
    // The project's own codes are looked up again, in the order the file keeps them.
    EXPECT_EQ(s->PowerInserterKeyinCode(), 0);
    EXPECT_EQ(s->LineEQKeyinCode(), 0);
    // The whole list is compared, so an event for any other setting would fail the test, as would
    // the two in reverse order.
    EXPECT_EQ(events.Texts(), (std::vector<std::string>{"SettingChange(12)", "SettingChange(9)"}));
}

// One broken file and the first log entry it must cause. Empty content stands for a file that is
// never written. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct BadSpecFile {
    const char* name;
    std::string content;
    std::uint32_t logged;
    const char* description;
};

class OldSpecReaderFailureTest : public testing::OldFormatFixture,
                                 public ::testing::WithParamInterface<BadSpecFile> {};

// The caller sees only the general load error; the cause is found in the log, as the entry before
// it.
TEST_P(OldSpecReaderFailureTest, IsLoggedAndEndsInTheLoadError) {
    const BadSpecFile& bad = GetParam();
    testing::LogTail log;
    const auto path =
        bad.content.empty() ? (folder / "missing.spe").string() : write("bad.spe", bad.content);
    const automation::Error e =
        errorOf([&] { OldSpecReader(project).LoadOldFormatDevices(path, true, false); });
    EXPECT_EQ(e.Number(), orvdErrorLoadProject);
    EXPECT_EQ(e.Source(), "Brannoc.DesignDB.LoadOldFormatDevices");
    EXPECT_EQ(e.Description(), "An error occured while attempting to load the project");

    const auto entries = log.NewEntries();
    // An assertion rather than an expectation, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, bad.logged);
    EXPECT_EQ(entries[0].description, bad.description);
    EXPECT_EQ(entries[0].source, "Brannoc.DesignDB.LoadOldFormatDevices");
    EXPECT_EQ(entries[1].number, orvdErrorLoadProject);
}

// The header must match in letter case and include the blank after "Spec"; otherwise the format is
// invalid. Once it matches, the failure is that of the read itself: "x.y" gets past the header
// check and fails as a number with 13.
INSTANTIATE_TEST_SUITE_P(
    , OldSpecReaderFailureTest,
    ::testing::Values(BadSpecFile{"HeaderWithoutItsFinalBlank", "\"Orvane Design Spec\",\"\"\n",
                                  orvdErrorGeneralFailure, "Invalid format"},
                      BadSpecFile{"HeaderShorterThanThePrefix", "\"Orvane\"\n",
                                  orvdErrorGeneralFailure, "Invalid format"},
                      BadSpecFile{"HeaderInOtherLetterCase", "\"orvane design spec 5.0\",\"\"\n",
                                  orvdErrorGeneralFailure, "Invalid format"},
                      BadSpecFile{"ProjectHeader", "\"Orvane Zezozi Zovject 7.0\",\"\"\n",
                                  orvdErrorGeneralFailure, "Invalid format"},
                      BadSpecFile{"VersionThatIsNoNumber", "\"Orvane Design Spec x.y\",\"\"\n", 13,
                                  "Type mismatch"},
                      BadSpecFile{"FileThatEndsEarly",
                                  "\"Orvane Design Spec 5.0\",\"\"\n55.25,#TRUE#,10\n", 62,
                                  "Input past end of file"},
                      BadSpecFile{"TextWhereANumberBelongs",
                                  "\"Orvane Design Spec 5.0\",\"\"\n55.25,#TRUE#,\"ten\",15\n", 13,
                                  "Type mismatch"},
                      BadSpecFile{"MissingFile", "", 53, "File not found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldSpecReaderTest, SettingsAppliedBeforeAFailureStay) {
    const std::string truncated = R"("Orvane Design Spec 5.0",""
55.25,#TRUE#,10.5,15
54.5,#TRUE#,11,16
211.25,#FALSE#,12,17
30,#TRUE#,13,18
5.5,#FALSE#,14,19
7
)";
    // The text stops after the 7, where two more values are due. By then the five frequency rows
    // have been applied, and the failure does not take them back.
    EXPECT_THROW(load(truncated), automation::Error);
    EXPECT_EQ(settings()->Frequency(0), 55);
    EXPECT_EQ(settings()->TapMaxLevel(4), Currency::FromInteger(19));
}

TEST_F(OldSpecReaderTest, FrequencyIndexesOutsideTheFiveFailTheLoad) {
    const std::string good = "2,#TRUE#,1.25,0.75,#FALSE#,#TRUE#\n#FALSE#,1,3\n";
    // The optimize frequency, then the line equalizer's high forward frequency.
    for (const std::string bad : {"5,#TRUE#,1.25,0.75,#FALSE#,#TRUE#\n#FALSE#,1,3\n",
                                  "2,#TRUE#,1.25,0.75,#FALSE#,#TRUE#\n#FALSE#,9,3\n"}) {
        // Each round starts from a fresh copy, so only one index is out of range at a time. Valid
        // indexes are 0 to 4, which makes 5 the first one past the end.
        std::string content = kSettingsV5;
        content.replace(content.find(good), good.size(), bad);
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf([&] { load(content); }).Number(), orvdErrorLoadProject);
    }
}

}  // namespace
}  // namespace brannoc
