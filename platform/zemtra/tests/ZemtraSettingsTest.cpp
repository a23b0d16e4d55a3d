#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace zemtra {
namespace {

namespace fs = std::filesystem;

class ZemtraSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("zemtra-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        ::setenv("ORVANE_CONFIG_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVANE_CONFIG_DIR");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(ZemtraSettingsTest, ValuesPersistPerSectionAndKeyWithDefaultsForTheRest) {
    {
        ZemtraSettings settings;
        settings.WriteText(8, "Memory 0", "3.5");
        settings.WriteNumber(8, "Left", -1500);
        settings.WriteNumber(9, "Left", 900);
        settings.WriteText(4, "Odd = key", "line one\nline two \\ end");
    }
    const ZemtraSettings again;
    EXPECT_EQ(again.File(), folder_ / "settings.ini");
    EXPECT_EQ(again.ReadText(8, "Memory 0", "0"), "3.5");
    EXPECT_EQ(again.ReadText(8, "Memory 1", "0"), "0");
    EXPECT_EQ(again.ReadNumber(8, "Left", 1500), -1500);
    EXPECT_EQ(again.ReadNumber(9, "Left", 1500), 900);
    EXPECT_EQ(again.ReadNumber(7, "Left", 1500), 1500);
    EXPECT_EQ(again.ReadNumber(8, "Memory 0", 42), 42) << "not a whole number";
    EXPECT_EQ(again.ReadText(4, "Odd = key", ""), "line one\nline two \\ end");
}

// A key that opens with "[" next to a value that ends with "]" once made a line that read as a
// section header, and the entries after it were lost at the next write.
TEST_F(ZemtraSettingsTest, AnyKeyAndValueReadBackAndKeepTheEntriesAfterThem) {
    const std::pair<const char*, const char*> entries[] = {
        {"[key", "value]"}, {"[7", "]"}, {"[", "]"}, {"a", "b"}, {"[x]", ""}};
    {
        ZemtraSettings settings;
        for (const auto& [key, value] : entries) {
            settings.WriteText(3, key, value);
        }
        settings.WriteText(4, "later", "kept");
    }
    const ZemtraSettings again;
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(again.ReadText(3, key, "missing"), value) << key;
    }
    EXPECT_EQ(again.ReadText(4, "later", ""), "kept");
}

TEST_F(ZemtraSettingsTest, TwoStoresOnOneFileKeepEachOthersWrites) {
    ZemtraSettings calculator;
    ZemtraSettings chart;
    calculator.WriteNumber(8, "Top", 10);
    chart.WriteNumber(9, "System", 3);
    calculator.WriteNumber(8, "Left", 20);
    EXPECT_EQ(chart.ReadNumber(8, "Left", 0), 20);
    EXPECT_EQ(calculator.ReadNumber(9, "System", 0), 3);
    chart.DeleteKey(9, "System");
    EXPECT_EQ(calculator.ReadNumber(9, "System", -1), -1);
    EXPECT_EQ(calculator.ReadNumber(8, "Top", 0), 10);
}

TEST_F(ZemtraSettingsTest, PlacementsRoundTripAndBadOnesAreIgnored) {
    ZemtraSettings settings;
    EXPECT_FALSE(settings.RestorePlacement(9, "").has_value());
    settings.SavePlacement(9, "", {60, 70, 500, 380, true});
    const auto placement = settings.RestorePlacement(9, "");
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->left, 60);
    EXPECT_EQ(placement->height, 380);
    EXPECT_TRUE(placement->maximized);
    settings.WriteText(9, "gridPlacement", "1,2,0,4,0");
    EXPECT_FALSE(settings.RestorePlacement(9, "grid").has_value());
}

TEST_F(ZemtraSettingsTest, FoldersEndInASeparator) {
    EXPECT_EQ(ZemtraSettings::UserFolder(), folder_.string() + "/");
    ::setenv("ORVANE_DATA_DIR", "/opt/orvane/data", 1);
    EXPECT_EQ(ZemtraSettings::ProgramFolder(), "/opt/orvane/data/");
    ::unsetenv("ORVANE_DATA_DIR");
    EXPECT_EQ(ZemtraSettings::ProgramFolder().back(), '/');
}

}  // namespace
}  // namespace zemtra
