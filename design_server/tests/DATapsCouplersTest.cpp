/*
 * Loads taps and couplers files built byte by byte and checks that the getters find the first and
 * last entries of each table, which fixes both the start and the spacing of the records. Both
 * readers refuse a file one byte too short, but they report it differently: the taps error arrives
 * unchanged and unlogged, while the couplers error is logged once and its source is extended.
 */
#include <import/DACouplers.h>
#include <import/DATaps.h>

#include <gtest/gtest.h>

#include "DAFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;

Currency whole(int value) {
    return Currency::FromInteger(value);
}

// Part numbers take 15 bytes with the port kind running fastest, so (3, 40) is at 60 + 15 * (39 *
// 4 + 3) = 2445. From 2592 on, each record is an ID and four pairs of losses, 4 + 4 * 32 = 132
// bytes, which puts ID(40) at 2592 + 39 * 132 = 7740 and the end at 7872.
TEST(DATapsTest, LoadTakesEveryFieldFromItsOffset) {
    ByteImage image(7872);
    image.Text(60, "TAP-2P-1").Text(75, "TAP-4P-1").Text(2445, "TAP-8P-40-XXXXX");
    image.Int32(2464, 1000000).Int32(2468, 2000000);  // port kind 0, value 1
    image.Int32(2584, 3000000).Int32(2588, 4000000);  // port kind 3, value 4
    image.Int32(2592, 17000000).Level(2596, 1000000, 0, 0, 0).Level(2612, 2000000, 0, 0, 0);
    image.Int32(7740, 8000000).Level(7840, 0, 0, 0, 5000000).Level(7856, 0, 0, 0, 6000000);

    TempFolder folder;
    DATaps taps;
    const auto path = folder.Write("NORTH.3", image);
    taps.Load(path);
    EXPECT_EQ(taps.Filename(), path);
    EXPECT_EQ(taps.Name(), "NORTH");
    EXPECT_EQ(taps.PartNumber(0, 1), "TAP-2P-1");
    EXPECT_EQ(taps.PartNumber(1, 1), "TAP-4P-1");
    EXPECT_EQ(taps.PartNumber(3, 40), "TAP-8P-40-XXXXX");
    EXPECT_EQ(taps.MinVoltage(0, 1), whole(1));
    EXPECT_EQ(taps.Current(0, 1), whole(2));
    EXPECT_EQ(taps.MinVoltage(3, 4), whole(3));
    EXPECT_EQ(taps.Current(3, 4), whole(4));
    EXPECT_EQ(taps.ID(1), whole(17));
    EXPECT_EQ(taps.PortLoss(0, 1).daLevels[0], whole(1));
    EXPECT_EQ(taps.ThruLoss(0, 1).daLevels[0], whole(2));
    EXPECT_EQ(taps.ID(40), whole(8));
    EXPECT_EQ(taps.PortLoss(3, 40).daLevels[3], whole(5));
    EXPECT_EQ(taps.ThruLoss(3, 40).daLevels[3], whole(6));
    EXPECT_EQ(CaughtError([&] { taps.PartNumber(4, 1); }).Number(), 9u);
}

// The good file is loaded first so that a failed load can be seen to keep its values. NORTH.4 has
// the right size for taps and is refused for its kind digit.
TEST(DATapsTest, FailuresReachTheCallerUntouchedAndUnlogged) {
    TempFolder folder;
    DATaps taps;
    const auto good = folder.Write("GOOD.3", ByteImage(7872).Text(60, "KEPT"));
    taps.Load(good);
    testing::LogTail log;
    const auto shortError =
        CaughtError([&] { taps.Load(folder.Write("SHORT.3", ByteImage(7871, 0x41))); });
    EXPECT_EQ(shortError.Number(), 0x800403E8u);
    EXPECT_EQ(shortError.Source(), "Brannoc");
    const auto emptyError = CaughtError([&] { taps.Load(folder.Write("EMPTY.3", ByteImage(0))); });
    EXPECT_EQ(emptyError.Number(), 0x800403E8u);
    EXPECT_EQ(emptyError.Source(), "Brannoc");
    const auto kindError =
        CaughtError([&] { taps.Load(folder.Write("NORTH.4", ByteImage(7872))); });
    EXPECT_EQ(kindError.Description(), "File does not appear to be a Ruzaza Dazuvuzuz Taps file.");
    EXPECT_TRUE(log.NewEntries().empty());
    EXPECT_EQ(taps.Filename(), good);
    EXPECT_EQ(taps.PartNumber(0, 1), "KEPT");
}

// Records are 40 bytes long from 505, so the 30th starts at 505 + 29 * 40 = 1665. The Z bytes at
// 465 follow the last part number, which fills all its 15 bytes, and would show if it were read
// too far.
TEST(DACouplersTest, LoadTakesEveryFieldFromItsOffset) {
    ByteImage image(1705);
    image.Text(0, "UNREAD-HEADER-X").Text(465, std::string(40, 'Z'));
    image.Text(15, "DC-8").Text(450, "SPLIT-3-WAY-30X");
    image.Int32(505, 8000000).Level(509, 8000000, 0, 0, 0).Level(525, 1500000, 0, 0, 0);
    // The stored leg count is two less than the real one: 0 reads as 2, and 6 in the last record
    // reads as 8.
    image.Byte(541, 0).Byte(544, 0x80);
    image.Int32(1665, 30000000).Level(1669, 0, 0, 0, 3000000).Level(1685, 0, 0, 0, 4000000);
    image.Byte(1701, 6).Byte(1704, 0x7F);

    TempFolder folder;
    DACouplers couplers;
    couplers.Load(folder.Write("NORTH.4", image));
    EXPECT_EQ(couplers.PartNumber(1), "DC-8");
    EXPECT_EQ(couplers.PartNumber(30), "SPLIT-3-WAY-30X");
    EXPECT_EQ(couplers.ID(1), whole(8));
    EXPECT_EQ(couplers.TapLeg(1).daLevels[0], whole(8));
    EXPECT_EQ(couplers.ThruLeg(1).daLevels[0], Currency::FromRaw(15000));
    EXPECT_EQ(couplers.NumberOfLegs(1), 2);
    EXPECT_TRUE(couplers.Internal(1));
    EXPECT_EQ(couplers.ID(30), whole(30));
    EXPECT_EQ(couplers.TapLeg(30).daLevels[3], whole(3));
    EXPECT_EQ(couplers.ThruLeg(30).daLevels[3], whole(4));
    EXPECT_EQ(couplers.NumberOfLegs(30), 8);
    EXPECT_FALSE(couplers.Internal(30));
}

TEST(DACouplersTest, OnlyTheTopBitOfTheLastRecordByteMarksInternal) {
    TempFolder folder;
    // The first entry spells out std::pair because the list takes its element type from it. 0xFF
    // and 0x7F differ only in the top bit, so the lower seven cannot decide the result.
    for (const auto& [byte, internal] : {std::pair{0x80, true}, {0xFF, true}, {0x7F, false}}) {
        DACouplers couplers;
        couplers.Load(folder.Write("C.4", ByteImage(1705).Byte(544, byte)));
        EXPECT_EQ(couplers.Internal(1), internal) << byte;
    }
}

// This reader was never loaded before, so the empty part number shows that none of the 0x41 bytes
// were kept.
TEST(DACouplersTest, ShortFileIsLoggedAndPassedUp) {
    TempFolder folder;
    DACouplers couplers;
    testing::LogTail log;
    const auto error =
        CaughtError([&] { couplers.Load(folder.Write("C.4", ByteImage(1704, 0x41))); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Source(), "Brannoc.DACouplers.Load (Passed)");
    EXPECT_EQ(log.NewEntries().size(), 1u);
    EXPECT_EQ(couplers.Filename(), "");
    EXPECT_EQ(couplers.PartNumber(1), "");
}

}  // namespace
}  // namespace brannoc
