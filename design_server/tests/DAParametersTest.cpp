/*
 * Builds a parameters file in memory, loads it through DAParameters and compares the getters with
 * what was written. One shared image puts known values at the field offsets, and the first test
 * repeats those values, so the two have to change together. The other tests vary stored numbers,
 * single bytes, the file name, the length or an index to pin down rounding, gaps, errors and what
 * a failed load leaves behind.
 */
#include <import/DAParameters.h>

#include <gtest/gtest.h>

#include "DAFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;

// The last power supply record sets this size: its capacity starts at 1098 + 20 * 14 = 1378 and
// takes four bytes, so the data ends at 1382.
constexpr std::size_t kParametersSize = 1382;

// The file counts in millionths and a raw Currency in ten-thousandths, so 1500000 becomes raw
// 15000, which is 1.5. The division cuts digits off while Load rounds them, so pass multiples of
// 100 here.
Currency millionths(std::int64_t value) {
    return Currency::FromRaw(value / 100);
}

// Every field of the layout holds a value that tells it apart from its neighbours.
ByteImage fullParameters() {
    // The 0xEE fill makes a read from a wrong offset visible. It also means a short text ends only
    // where a zero byte is written behind it.
    ByteImage image(kParametersSize, 0xEE);
    for (int n = 1; n <= 16; ++n) {
        image.Byte(n, static_cast<std::uint8_t>(n % 4));
    }
    for (int n = 1; n <= 32; ++n) {
        image.Byte(33 + n, static_cast<std::uint8_t>(100 + n));
    }
    image.Text(66, "HTH-1").Byte(71, 0);
    image.Text(81, "  SPLICE 2   ").Byte(94, 0);
    // Byte 111, right after this field, is 0xEE and not zero, so the reader has to stop by length.
    image.Text(96, "TERMINATOR-456X");  // all 15 bytes printable
    for (int n = 1; n <= 5; ++n) {
        image.Text(156 + 15 * (n - 1), "UG" + std::to_string(n)).Byte(156 + 15 * (n - 1) + 3, 0);
    }
    // 0x25 is binary 100101, read from the lowest bit up: flags 0, 2 and 5 are set and the other
    // three are clear.
    image.Byte(351, 0x25);
    image.Level(370, 6000000, 5000000, 4000000, 3000000);
    for (int k = 0; k < 9; ++k) {
        // The extra 4 applies from k = 4 on, so k = 3 lands on 398 and k = 4 on 406.
        image.Int32(386 + 4 * k + (k >= 4 ? 4 : 0), 1000000 * (k + 1));  // 402 is skipped
    }
    image.Int32(426, 1000000);
    image.Int32(434, 11000000);
    // Records are 20 bytes apart but the four levels fill only 16, so four bytes of fill follow
    // each of them.
    for (int n = 1; n <= 15; ++n) {
        image.Level(442 + 20 * (n - 1), n * 1000000, -n * 1000000, n * 10000, -n * 10000);
    }
    image.Int32(758, 12000000).Int32(762, 13000000).Int32(766, 14000000);
    for (int k = 0; k < 6; ++k) {
        image.Int32(774 + 4 * k, 1500000 + 100000 * k);
    }
    image.Int32(798, 2000000);
    // Names lie in one table with 15 bytes each, numbers in another with 20 bytes per record. PS1
    // has three characters and PS15 four, so the terminator's place follows from the length.
    for (int n = 1; n <= 15; ++n) {
        const std::string supply = "PS" + std::to_string(n);
        image.Text(845 + 15 * (n - 1), supply).Byte(845 + 15 * (n - 1) + supply.size(), 0);
        image.Int32(1090 + 20 * (n - 1), 60000000 + n);
        image.Int32(1094 + 20 * (n - 1), 15000000 + n * 100);
        image.Int32(1098 + 20 * (n - 1), 80000000 + n * 10000);
    }
    return image;
}

TEST(DAParametersTest, LoadTakesEveryFieldFromItsOffset) {
    TempFolder folder;
    DAParameters parameters;
    const auto path = folder.Write("NORTH.1A", fullParameters());
    parameters.Load(path);

    EXPECT_EQ(parameters.Filename(), path);
    // The kind digit after the dot is dropped from the name and the rest of the extension is kept.
    EXPECT_EQ(parameters.Name(), "NORTHA");
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(parameters.TapTypeForDrops(n), n % 4) << n;
    }
    for (int n = 1; n <= 32; ++n) {
        EXPECT_EQ(parameters.MinPortsForDrops(n), 100 + n) << n;
    }
    EXPECT_EQ(parameters.HTHPartNum(), "HTH-1");
    EXPECT_EQ(parameters.StraightSplicePartNum(), "SPLICE 2");
    EXPECT_EQ(parameters.TerminatorPartNum(), "TERMINATOR-456X");
    EXPECT_EQ(parameters.UG_Housing(1), "UG1");
    EXPECT_EQ(parameters.UG_Housing(5), "UG5");
    const bool flags[] = {true, false, true, false, false, true};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(parameters.StrandTrenchCalc(k), flags[k]) << k;
    }
    EXPECT_EQ(parameters.TapWindow().daLevels[0], Currency::FromInteger(6));
    EXPECT_EQ(parameters.TapWindow().daLevels[3], Currency::FromInteger(3));

    const Currency singles[] = {
        parameters.NIUPenetration(),  parameters.OffHook(),      parameters.Ring(),
        parameters.AdditionalLines(), parameters.MaxCrossover(), parameters.MaxRetCrossover(),
        parameters.MaxLECascade(),    parameters.LinesPerForm(), parameters.SignalDBuV(),
    };
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(singles[k], Currency::FromInteger(k + 1)) << k;
    }
    EXPECT_EQ(parameters.MeasureUnit(), 1);
    EXPECT_EQ(parameters.BfdRepCable(), Currency::FromInteger(11));
    EXPECT_EQ(parameters.TestSignal(1).daLevels[0], Currency::FromInteger(1));
    EXPECT_EQ(parameters.TestSignal(15).daLevels[1], Currency::FromInteger(-15));
    EXPECT_EQ(parameters.TestSignal(15).daLevels[3], millionths(-150000));
    EXPECT_EQ(parameters.FfdRepCable(), Currency::FromInteger(12));
    EXPECT_EQ(parameters.PowerInterpolation(), Currency::FromInteger(13));
    EXPECT_EQ(parameters.OvervoltageCheck(), Currency::FromInteger(14));
    const Currency limits[] = {
        parameters.MaxAmpInserter(),     parameters.MaxAmpAmplifier(),
        parameters.MaxAmpBridgerPort(),  parameters.MaxAmpCoupler(),
        parameters.MaxAmpLineExtender(), parameters.MaxAmpTap(),
    };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(limits[k], millionths(1500000 + 100000 * k)) << k;
    }
    EXPECT_EQ(parameters.EQPlacement(), 2);
    EXPECT_EQ(parameters.PowerSupply(1), "PS1");
    EXPECT_EQ(parameters.PowerSupply(15), "PS15");
    EXPECT_EQ(parameters.PSVoltage(1), Currency::FromInteger(60));  // 60.000001 rounds away
    EXPECT_EQ(parameters.PSCurrent(15), millionths(15001500));
    EXPECT_EQ(parameters.PSCapacity(15), millionths(80150000));
}

// Both getters are fed the same stored number. Ties go to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4, while 1.499949 is first cut to 1.4999 and so stays below the tie.
TEST(DAParametersTest, RoundedWholeNumbersGoHalfToEven) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {2500000, 2},
        {3500000, 4},
        {1499949, 1},
        {-1, 0},
        // The value is read to four decimals first: 1.499999 is 1.5000 before it is rounded.
        {1499999, 2}};
    TempFolder folder;
    for (const auto& [stored, whole] : cases) {
        const auto path =
            folder.Write("R.1", ByteImage(kParametersSize).Int32(426, stored).Int32(798, stored));
        DAParameters parameters;
        parameters.Load(path);
        EXPECT_EQ(parameters.MeasureUnit(), whole) << stored;
        EXPECT_EQ(parameters.EQPlacement(), whole) << stored;
    }
}

// The compared getters mostly sit beside an overwritten byte: 402 lies between AdditionalLines at
// 398 and MaxCrossover at 406, and 460 lies just before the second test signal at 462. A field
// read a few bytes off would differ between the two loads.
TEST(DAParametersTest, UnreadBytesChangeNothing) {
    TempFolder folder;
    DAParameters plain, noisy;
    plain.Load(folder.Write("A.1", fullParameters()));
    ByteImage image = fullParameters();
    for (std::size_t offset :
         {0, 17, 25, 33, 111, 231, 352, 402, 430, 438, 460, 742, 770, 802, 1070, 1102, 1381 - 8}) {
        image.Byte(offset, 0x5A);
    }
    noisy.Load(folder.Write("B.1", image));
    EXPECT_EQ(noisy.TapTypeForDrops(16), plain.TapTypeForDrops(16));
    EXPECT_EQ(noisy.MinPortsForDrops(1), plain.MinPortsForDrops(1));
    EXPECT_EQ(noisy.TestSignal(2), plain.TestSignal(2));
    EXPECT_EQ(noisy.PSCapacity(14), plain.PSCapacity(14));
    EXPECT_EQ(noisy.AdditionalLines(), plain.AdditionalLines());
    EXPECT_EQ(noisy.MaxCrossover(), plain.MaxCrossover());
}

// The contents are valid, so the refusal of NORTH.2A comes from the digit in its extension. Unlike
// a short file, neither failure is logged or has its source extended.
TEST(DAParametersTest, WrongKindAndMissingFileReachTheCallerAsRaised) {
    TempFolder folder;
    DAParameters parameters;
    const auto actives = folder.Write("NORTH.2A", fullParameters());
    testing::LogTail log;
    const auto kind = CaughtError([&] { parameters.Load(actives); });
    EXPECT_EQ(kind.Number(), 0x800403E9u);
    EXPECT_EQ(kind.Description(), "File does not appear to be a Ruzaza Dazuvuzuz Parameters file.");
    EXPECT_EQ(kind.Source(), "Brannoc");
    const auto missing = CaughtError([&] { parameters.Load(folder.File("NONE.1")); });
    EXPECT_EQ(missing.Number(), 0x800403E8u);
    EXPECT_EQ(missing.Source(), "Brannoc");
    EXPECT_TRUE(log.NewEntries().empty());
    EXPECT_EQ(parameters.Filename(), "");
    EXPECT_EQ(parameters.Name(), "");
}

// A load must not replace any value before the file has proved long enough. The rejected image is
// one byte short and filled with 0x41, so a partial load would turn MinPortsForDrops(1) from 101
// into 65.
TEST(DAParametersTest, ShortFileFailsAndKeepsTheFormerValues) {
    TempFolder folder;
    DAParameters parameters;
    const auto good = folder.Write("GOOD.1", fullParameters());
    parameters.Load(good);

    ByteImage shortImage(kParametersSize - 1, 0x41);
    const auto shortFile = folder.Write("SHORT.1", shortImage);
    testing::LogTail log;
    const auto error = CaughtError([&] { parameters.Load(shortFile); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Source(), "Brannoc.DAParameters.Load (Passed)");
    EXPECT_NE(error.Description().find("too short"), std::string::npos);
    const auto entries = log.NewEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, "Brannoc.DAParameters.Load");

    EXPECT_EQ(parameters.Filename(), good);
    EXPECT_EQ(parameters.HTHPartNum(), "HTH-1");
    EXPECT_EQ(parameters.MinPortsForDrops(1), 101);

    const auto empty = folder.Write("EMPTY.1", ByteImage(0));
    EXPECT_EQ(CaughtError([&] { parameters.Load(empty); }).Source(),
              "Brannoc.DAParameters.Load (Passed)");
    EXPECT_EQ(parameters.Filename(), good);
}

// TestSignal and UG_Housing count from 1 but StrandTrenchCalc from 0, so 6 is the first index past
// its six flags. A valid index on a reader that was never loaded gives a default value and no
// error.
TEST(DAParametersTest, IndexesOutsideTheirTablesFail) {
    DAParameters parameters;
    EXPECT_EQ(CaughtError([&] { parameters.TestSignal(16); }).Number(), 9u);
    EXPECT_EQ(CaughtError([&] { parameters.UG_Housing(0); }).Number(), 9u);
    EXPECT_EQ(CaughtError([&] { parameters.StrandTrenchCalc(6); }).Number(), 9u);
    EXPECT_FALSE(parameters.StrandTrenchCalc(0));
    EXPECT_EQ(parameters.PowerSupply(15), "");
}

}  // namespace
}  // namespace brannoc
