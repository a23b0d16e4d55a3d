/*
 * Checks how device records in an older comma-separated text format become OldDeviceRecord values,
 * and how stored symbol positions become names. Text that should parse goes through `read` with a
 * format version and a device type code; `cells` then flattens its leg data for comparison. The
 * version decides which fields the text must hold, the type which ones follow the common start.
 * The symbol lookups need no record and are called directly, inside and outside their lists.
 */
#include <storage/OldDeviceRecord.h>
#include <storage/OldSymbolIndex.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

namespace brannoc {
namespace {

using automation::Currency;

// The reader stays a local of its own so that its position can be checked after the parse: a field
// left over in the text fails the test.
OldDeviceRecord read(const std::string& text, std::int16_t version, std::int32_t type) {
    SequentialFieldReader reader(text);
    OldFormatFields fields(reader);
    OldDeviceRecord record = OldDeviceRecord::Read(fields, version, type);
    // Every record is read to its last field and no further.
    EXPECT_TRUE(reader.AtEnd()) << text;
    return record;
}

// One "leg,freqIndex=value" text per cell in stored order, so comparisons by position pin the
// order too.
std::vector<std::string> cells(const OldDeviceRecord& record) {
    std::vector<std::string> out;
    for (const auto& cell : record.legData) {
        out.push_back(std::to_string(cell.leg) + "," + std::to_string(cell.freqIndex) + "=" +
                      cell.value.ToString());
    }
    return out;
}

TEST(OldDeviceRecordTest, ActiveReadsItsLegsLegByLegAroundTheMinimumInputLevels) {
    const auto record = read(R"(1,12,"Amp 750","AMP-750",1234.5
1,2,3,4,5
-1,-2,-3,-4,-5
21,22,23,24,25,31,32,33,34,35,41,42,43,44,45,51,52,53,54,55
45.5,60,3.5,4
)",
                             3, 1);
    EXPECT_TRUE(record.inToolbox);
    EXPECT_EQ(record.keyinCode, 12);
    EXPECT_EQ(record.name, "Amp 750");
    EXPECT_EQ(record.stockCode, "AMP-750");
    EXPECT_EQ(record.cost, Currency::FromDouble(1234.5));
    const auto legs = cells(record);
    ASSERT_EQ(legs.size(), 25u);
    EXPECT_EQ(legs[0], "1,0=1");
    // Entry 5 opens leg 2. Finding 21 here and not -1 shows that the five minimum input levels
    // between legs 1 and 2 were kept out of the leg data.
    EXPECT_EQ(legs[5], "2,0=21");
    EXPECT_EQ(legs[24], "5,4=55");
    EXPECT_EQ((*record.minInputLevel)[4], Currency::FromInteger(-5));
    EXPECT_EQ(record.wattage, Currency::FromDouble(45.5));
    EXPECT_EQ(record.minVoltage, Currency::FromInteger(60));
    EXPECT_EQ(record.maxCascade, 4);  // 3.5 rounds to even
    EXPECT_EQ(record.oldSymbolIndex, 4);
}

TEST(OldDeviceRecordTest, CableBeforeVersion5HasNoAutomaticActiveAndANegativeSymbolIsTheFirst) {
    // Version 2 has no stock code or cost, so 0.1 directly follows the name. The closing -3 is
    // raised to 0.
    const auto record = read("0,3,\"QR540\",0.1,0.2,0.3,0.4,0.5,1.5,-3\n", 2, 2);
    EXPECT_FALSE(record.inToolbox);
    EXPECT_FALSE(record.stockCode.has_value());
    EXPECT_EQ(cells(record).back(), "1,4=0.5");
    EXPECT_EQ(record.loopResistance, Currency::FromDouble(1.5));
    EXPECT_EQ(record.autoActiveKeyIn, 1);
    EXPECT_EQ(record.oldSymbolIndex, 0);
}

TEST(OldDeviceRecordTest, CableOfVersion5KeepsTheWholePartOfItsAutomaticActive) {
    // The toolbox flag may be quoted. 12.7 is cut to 12, whereas the active's 3.5 was rounded to
    // 4.
    const auto record = read("\"1\",3,\"QR540\",\"\",0,0.1,0.2,0.3,0.4,0.5,1.5,12.7,4\n", 5, 2);
    EXPECT_TRUE(record.inToolbox);
    EXPECT_EQ(record.autoActiveKeyIn, 12);
    EXPECT_EQ(record.oldSymbolIndex, 4);
}

TEST(OldDeviceRecordTest, TapAutoPickIsReadFromVersion5AndTrueBefore) {
    const char* const legs = "1,1,1,1,1,20,20,20,20,20,";
    const auto old = read(std::string("0,4,\"T4-20\",\"\",0,") + legs + "0.5,0,1\n", 4, 4);
    EXPECT_EQ(old.autoPick, true);
    EXPECT_EQ(old.legData.size(), 10u);
    EXPECT_EQ(old.oldSymbolIndex, 1);
    // Version 5 has one more field before the wattage, here 0 for false. Were it skipped, that 0
    // would land in the wattage, so the 0.5 below checks the position as well.
    const auto current = read(std::string("0,4,\"T4-20\",\"\",0,") + legs + "0,0.5,0,1\n", 5, 4);
    EXPECT_EQ(current.autoPick, false);
    EXPECT_EQ(current.wattage, Currency::FromDouble(0.5));
}

TEST(OldDeviceRecordTest, PowerSupplyGainedInputVoltageAndEfficiencyWithVersion3) {
    // The values sit in leg 2 with freqIndex as a slot number. Version 2 leaves slots 0 and 1 out
    // entirely and does not store zeros.
    EXPECT_EQ(cells(read("0,1,\"PS\",60,15,90,2\n", 2, 7)),
              (std::vector<std::string>{"2,2=60", "2,3=15", "2,4=90"}));
    EXPECT_EQ(cells(read("0,1,\"PS\",\"\",0,120,85,60,15,90,2\n", 3, 7)),
              (std::vector<std::string>{"2,0=120", "2,1=85", "2,2=60", "2,3=15", "2,4=90"}));
}

TEST(OldDeviceRecordTest, OldTapTypesHoldOnlyTheCommonFields) {
    for (const std::int32_t type : {5, 6}) {
        const auto record = read("0,9,\"Old tap\",\"S9\",2.5\n", 3, type);
        EXPECT_EQ(record.name, "Old tap");
        EXPECT_TRUE(record.legData.empty());
        EXPECT_FALSE(record.oldSymbolIndex.has_value());
    }
}

TEST(OldDeviceRecordTest, AKeyinCodeBeyond16BitsOrALegValueThatIsNoNumberFails) {
    // 40000 exceeds 32767, the 16-bit maximum.
    SequentialFieldReader big("0,40000,\"X\"\n");
    OldFormatFields bigFields(big);
    EXPECT_THROW(OldDeviceRecord::Read(bigFields, 2, 5), automation::Error);
    // With no stock code in version 2, "one" falls on the first leg value.
    SequentialFieldReader text("0,3,\"Cable\",\"one\",0.2,0.3,0.4,0.5,1.5,0\n");
    OldFormatFields textFields(text);
    try {
        OldDeviceRecord::Read(textFields, 2, 2);
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 13u);
    }
}

TEST(OldSymbolIndexTest, PicksTheTypesSymbolByPositionAndRefusesPositionsOutsideTheList) {
    EXPECT_EQ(OldSymbolIndex::SymbolName(1, 0), "Amp");
    EXPECT_EQ(OldSymbolIndex::SymbolName(1, 19), "User9");
    EXPECT_EQ(OldSymbolIndex::SymbolName(2, 5), "Feeder-Blue");
    EXPECT_EQ(OldSymbolIndex::SymbolName(2, 6), "User0");
    EXPECT_EQ(OldSymbolIndex::SymbolName(3, 11), "Fusion Splce");
    EXPECT_EQ(OldSymbolIndex::SymbolName(3, 22), "User9");
    EXPECT_EQ(OldSymbolIndex::SymbolName(4, 1), "Tap2 Baseline");
    EXPECT_EQ(OldSymbolIndex::SymbolName(7, 2), "Power Supply");
    // A type without a list gives no value; only a bad position within a listed type throws.
    EXPECT_FALSE(OldSymbolIndex::SymbolName(5, 0).has_value());
    // Type 1 ends at 19, so 20 is the first to fail. -1 is refused here, not raised to 0 as in a
    // record.
    for (const auto& [type, index] :
         std::vector<std::pair<int, int>>{{1, 20}, {2, 16}, {3, 23}, {4, 12}, {7, 13}, {4, -1}}) {
        try {
            OldSymbolIndex::SymbolName(type, index);
            ADD_FAILURE() << type << "/" << index;
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 9u);
        }
    }
    // Indexed by old position: 1 gives 3 and 4 gives 1. Position 6 yields no value, where
    // SymbolName would throw.
    const std::int32_t cableTypes[] = {0, 3, 4, 5, 1, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(OldSymbolIndex::CableType(i), cableTypes[i]);
    }
    EXPECT_FALSE(OldSymbolIndex::CableType(6).has_value());
}

}  // namespace
}  // namespace brannoc
