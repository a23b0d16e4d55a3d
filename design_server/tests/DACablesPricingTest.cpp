/*
 * Checks the readers of the cable and pricing files. DACables is loaded from a byte image with
 * values at the first and the fortieth cable, which pins down where each table starts and how far
 * apart its entries lie. DAPricing is checked only for accepting a file and taking its name. Files
 * that are too short must fail with a logged error.
 */
#include <import/DACables.h>
#include <import/DAPricing.h>

#include <gtest/gtest.h>

#include "DAFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;

TEST(DACablesTest, LoadTakesEveryFieldFromItsOffset) {
    // The tables follow each other without gaps: 40 part numbers of 15 bytes, 40 records of 20
    // from 600, 40 connector types of 2 from 1400 and 40 pairs of texts of 30 from 1480, ending at
    // 1480 + 1200 = 2680.
    ByteImage image(2680);
    image.Text(0, "QR-540").Text(585, "CABLE-40-XXXXXX");
    image.Int32(600, 12345).Level(604, 1000000, 2000000, 3000000, -4000000);
    image.Int32(1380, -7).Level(1384, 1500000, 0, 0, 0);
    image.Byte(1400, 0x04).Byte(1401, 0x01);  // amplifier and coupler
    image.Byte(1478, 0x01).Byte(1479, 0x80);  // the high bit set
    image.Text(1480, "FEED-1").Text(1495, "PIN-1");
    image.Text(2650, "FEED-40").Text(2665, "PIN-40-XXXXXXXX");

    TempFolder folder;
    DACables cables;
    cables.Load(folder.Write("NORTH.5B", image));
    // The name joins the file's base name and whatever follows the digit of its extension.
    EXPECT_EQ(cables.Name(), "NORTHB");
    EXPECT_EQ(cables.PartNumber(1), "QR-540");
    EXPECT_EQ(cables.PartNumber(40), "CABLE-40-XXXXXX");
    // Loop resistance is stored in thousandths, unlike the losses in millionths: 12345 reads as
    // 12.345, raw 123450.
    EXPECT_EQ(cables.LoopR(1), Currency::FromRaw(123450));
    EXPECT_EQ(cables.LoopR(40), Currency::FromRaw(-70));
    const daLevel loss{{Currency::FromInteger(1), Currency::FromInteger(2),
                        Currency::FromInteger(-3), Currency::FromInteger(4)}};
    EXPECT_EQ(cables.Loss(1), loss);
    EXPECT_EQ(cables.Loss(40).daLevels[0], Currency::FromRaw(15000));
    EXPECT_EQ(cables.ConnectorType(1), DACables::Amplifier | DACables::Coupler);
    // The low byte comes first, so 0x01 and 0x80 make 0x8001, which is negative as a signed 16-bit
    // number. Test its bits, not its sign.
    EXPECT_EQ(cables.ConnectorType(40), static_cast<std::int16_t>(0x8001));
    EXPECT_LT(cables.ConnectorType(40), 0);
    EXPECT_EQ(cables.FeedThruPartNumber(1), "FEED-1");
    EXPECT_EQ(cables.PinPartNumber(1), "PIN-1");
    EXPECT_EQ(cables.FeedThruPartNumber(40), "FEED-40");
    EXPECT_EQ(cables.PinPartNumber(40), "PIN-40-XXXXXXXX");
}

TEST(DACablesTest, ShortFileIsLoggedAndPassedUp) {
    TempFolder folder;
    DACables cables;
    testing::LogTail log;
    // One byte less than the 40 cables need.
    const auto error =
        CaughtError([&] { cables.Load(folder.Write("C.5", ByteImage(2679, 0x41))); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Source(), "Brannoc.DACables.Load (Passed)");
    EXPECT_EQ(log.NewEntries().size(), 1u);
    EXPECT_EQ(cables.Filename(), "");
}

TEST(DAPricingTest, AnyNonEmptyPricingFileLoadsAndNamesItsSet) {
    TempFolder folder;
    DAPricing pricing;
    const auto path = folder.Write("NORTH.6A", ByteImage(1, 0xFF));
    pricing.Load(path);
    EXPECT_EQ(pricing.Filename(), path);
    EXPECT_EQ(pricing.Name(), "NORTHA");

    DAPricing empty;
    testing::LogTail log;
    const auto error = CaughtError([&] { empty.Load(folder.Write("EMPTY.6", ByteImage(0))); });
    EXPECT_EQ(error.Number(), 0x800403E8u);
    EXPECT_EQ(error.Source(), "Brannoc.DAPricing.Load (Passed)");
    EXPECT_EQ(log.NewEntries().size(), 1u);
    EXPECT_EQ(empty.Name(), "");
    const auto kind = CaughtError([&] { empty.Load(folder.Write("NORTH.5", ByteImage(1))); });
    EXPECT_EQ(kind.Description(), "File does not appear to be a Ruzaza Dazuvuzuz Pricing file.");
}

}  // namespace
}  // namespace brannoc
