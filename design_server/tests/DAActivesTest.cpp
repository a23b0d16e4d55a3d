/*
 * Checks how DAActives reads the binary actives file in its two layouts, small and large. The
 * tests plant values at known offsets of a byte image, write it to a temporary folder under a name
 * whose extension starts with 2, load it and read the values back through the numbered accessors.
 * Further tests cover the choice of layout by file size, the parts that a layout or a short file
 * lacks, and failed loads, which must leave the earlier contents in place.
 */
#include <import/DAActives.h>

#include <gtest/gtest.h>

#include "DAFixture.h"
#include "TestLog.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;

// The start offsets the two layouts are checked against, written out independently of the
// reader's own table.
struct LayoutCase {
    const char* name;
    std::size_t size;
    int models;
    int forwardPads, returnPads, forwardModules, returnModules, forwardEQs, returnEQs;
    int eqPartNumbers, bridgerPartNumbers, padPrefixes, eqPrefixes;
    // modelRecords is an offset in the file, modelStride the distance from one model's record to
    // the next, and modelSteps the place of the voltage and current steps inside a record.
    int modelRecords, modelStride, modelSteps;
    int forwardValues, returnValues, eqLosses, bridgerTable;
};

// The small size ends on the last byte planted, 11438 + 312 = 11750. The large size ends with the
// eighth equalizer loss, 13888 + 8 * 16 = 14016, which is more than the 13939 bytes a large file
// must have.
constexpr LayoutCase kLayouts[] = {
    {"small", 11751, 31,   133,  753, 1383, 1863, 2333, 2953,  3583,
     3718,    3838,  3926, 4150, 132, 80,   8250, 9738, 11238, 11438},
    {"large", 14016, 50,   209,  829, 1459, 2224, 2979,  3599,  4229,
     4364,    4484,  4572, 4756, 92,  40,   9364, 10852, 13888, 12552},
};

Currency whole(int value) {
    return Currency::FromInteger(value);
}

TEST(DAActivesTest, EveryTableStartsAndEndsWhereItsLayoutSays) {
    TempFolder folder;
    for (const auto& at : kLayouts) {
        SCOPED_TRACE(at.name);
        // Banks lie 155 bytes apart and their texts 5 bytes, so entry 30 of bank 4 starts 465 +
        // 145 = 610 bytes after the first text.
        const int lastBank = 155 * 3 + 5 * 29;
        const int lastModel = 15 * (at.models - 1);
        const int lastRecord = at.modelRecords + at.modelStride * (at.models - 1);
        // The numeric tables use the same bank and entry numbers, with 372 bytes to a bank and 12
        // to an entry: 1116 + 348 = 1464. The pad value opens an entry and the equalizer's low
        // value follows 8 bytes on.
        const int lastValue = 372 * 3 + 12 * 29;
        ByteImage image(at.size);
        image.Text(at.forwardPads, "FP11").Text(at.forwardPads + lastBank, "FP430");
        image.Text(at.returnPads + lastBank, "RP430");
        image.Text(at.forwardModules, "FWD-MODULE-1")
            .Text(at.forwardModules + lastModel, "FWDLAST");
        image.Text(at.returnModules + lastModel, "RETURN-MODULE-L");
        image.Text(at.forwardEQs + lastBank, "FE430").Text(at.returnEQs + lastBank, "RE430");
        image.Text(at.eqPartNumbers + 105, "EQ-PART-8").Text(at.bridgerPartNumbers + 105, "BR-8");
        image.Text(at.padPrefixes + 77, "PADPREFIX8").Text(at.eqPrefixes + 77, "EQPREFIX-8X");
        image.Level(at.modelRecords, 1000000, 2000000, 3000000, 4000000);
        image.Level(lastRecord, 5000000, 6000000, 7000000, 8000000);
        image.Level(lastRecord + 16, 9000000, 10000000, 11000000, 12000000);
        // Numbers are stored in millionths: 24000000 reads as 24, and 1500000 as 1.5, which is raw
        // 15000 in a Currency of four decimals. A step takes 8 bytes, voltage before current, so
        // step 6 starts at 40.
        image.Int32(at.modelRecords + at.modelSteps, 24000000);
        image.Int32(lastRecord + at.modelSteps + 40, 60000000);
        image.Int32(lastRecord + at.modelSteps + 44, 1500000);
        image.Int32(at.forwardValues, 3000000).Int32(at.forwardValues + lastValue + 8, 4000000);
        image.Int32(at.returnValues + lastValue, 5000000);
        image.Int32(at.returnValues + lastValue + 8, 6000000);
        image.Level(at.eqLosses, 1000000, 0, 0, 0).Level(at.eqLosses + 16 * 7, 0, 0, 0, 8000000);
        // Bridger 8 starts 7 * 40 = 280 bytes into the table, with its second level 16 bytes
        // further and its port byte 32 further. The byte holds one less than the port count: 3
        // reads as 4, and the untouched byte of bridger 1 as 1.
        image.Level(at.bridgerTable + 280 + 16, 0, 0, 0, 2000000).Byte(at.bridgerTable + 312, 3);

        DAActives actives;
        actives.Load(folder.Write(std::string("SET.2") + at.name, image));

        EXPECT_EQ(actives.ForwardPad(1, 1), "FP11");
        EXPECT_EQ(actives.ForwardPad(4, 30), "FP430");
        EXPECT_EQ(actives.ReturnPad(4, 30), "RP430");
        EXPECT_EQ(actives.ForwardModule(1), "FWD-MODULE-1");
        EXPECT_EQ(actives.ForwardModule(at.models), "FWDLAST");
        EXPECT_EQ(actives.ReturnModule(at.models), "RETURN-MODULE-L");
        EXPECT_EQ(actives.ForwardEQ(4, 30), "FE430");
        EXPECT_EQ(actives.ReturnEQ(4, 30), "RE430");
        EXPECT_EQ(actives.EQPartNumber(8), "EQ-PART-8");
        EXPECT_EQ(actives.BridgerPartNumber(8), "BR-8");
        EXPECT_EQ(actives.PadPrefix(8), "PADPREFIX8");
        EXPECT_EQ(actives.EQPrefix(8), "EQPREFIX-8X");
        EXPECT_EQ(actives.InputLevel(1).daLevels[3], whole(4));
        EXPECT_EQ(actives.InputLevel(at.models).daLevels[0], whole(5));
        EXPECT_EQ(actives.OutputLevel(at.models).daLevels[3], whole(12));
        EXPECT_EQ(actives.Voltage(1, 1), whole(24));
        EXPECT_EQ(actives.Voltage(at.models, 6), whole(60));
        EXPECT_EQ(actives.Current(at.models, 6), Currency::FromRaw(15000));
        EXPECT_EQ(actives.ForwardPadDB(1, 1), whole(3));
        EXPECT_EQ(actives.ForwardEQLow(4, 30), whole(4));
        EXPECT_EQ(actives.ReturnPadDB(4, 30), whole(5));
        EXPECT_EQ(actives.ReturnEQLow(4, 30), whole(6));
        EXPECT_EQ(actives.EQLoss(1).daLevels[0], whole(1));
        EXPECT_EQ(actives.EQLoss(8).daLevels[3], whole(8));
        EXPECT_EQ(actives.BridgerLoss(8, 2).daLevels[3], whole(2));
        EXPECT_EQ(actives.BridgerPorts(8), whole(4));
        EXPECT_EQ(actives.BridgerPorts(1), whole(1));
    }
}

TEST(DAActivesTest, FileSizeAloneChoosesTheLayout) {
    TempFolder folder;
    // 1459 is the large layout's first forward module, and inside the small layout's return pads.
    for (const std::size_t size : {11751u, 11753u, 13939u, 20000u}) {
        ByteImage image(size);
        image.Text(1383, "SMALL-FIRST").Text(1459, "LARGE-FIRST");
        DAActives actives;
        actives.Load(folder.Write("A.2", image));
        EXPECT_EQ(actives.ForwardModule(1), size <= 11753 ? "SMALL-FIRST" : "LARGE-FIRST") << size;
    }
    // One byte more than the small layout allows is a large file that is far too short.
    DAActives actives;
    const auto error = CaughtError([&] { actives.Load(folder.Write("A.2", ByteImage(11754))); });
    EXPECT_EQ(error.Description(),
              "File is too short or damaged: it has 11754 bytes, and an actives file of its "
              "layout needs 13939.");
}

TEST(DAActivesTest, SmallFileLeavesTheLargeLayoutsExtraModelsEmpty) {
    TempFolder folder;
    ByteImage image(11751, 0x41);  // every text full, every integer non-zero
    DAActives actives;
    actives.Load(folder.Write("A.2", image));
    // A text that fills all 15 bytes has no terminator, so its end must come from the field's
    // width.
    EXPECT_EQ(actives.ForwardModule(31), std::string(15, 'A'));
    for (int model = 32; model <= 50; ++model) {
        EXPECT_EQ(actives.ForwardModule(model), "") << model;
        EXPECT_EQ(actives.InputLevel(model), daLevel{}) << model;
    }
    // The small layout supplies levels for the first bridger only, so the second set stays zero
    // although every byte of the file is set.
    EXPECT_NE(actives.BridgerLevels(1), daLevel{});
    EXPECT_EQ(actives.BridgerLevels(2), daLevel{});
}

TEST(DAActivesTest, LargeLayoutInterleavesTheTwoBridgersLevels) {
    TempFolder folder;
    ByteImage image(13939);
    for (int i = 0; i < 8; ++i) {
        image.Int32(4664 + 4 * i, (i + 1) * 1000000);
    }
    DAActives actives;
    actives.Load(folder.Write("A.2", image));
    // Integer n of the eight holds n million. The first bridger takes integers 5 and 6, then 3 and
    // 4; the second takes 1 and 2, then 7 and 8.
    const daLevel first{{whole(5), whole(6), whole(3), whole(4)}};
    const daLevel second{{whole(1), whole(2), whole(7), whole(8)}};
    EXPECT_EQ(actives.BridgerLevels(1), first);
    EXPECT_EQ(actives.BridgerLevels(2), second);
}

TEST(DAActivesTest, EqualizerLossesPastTheEndOfAShortestLargeFileStayZero) {
    TempFolder folder;
    ByteImage image(13939, 0);
    // Three records of 16 bytes end at 13888 + 48 = 13936, which leaves 3 bytes before the end of
    // the file, too few for even one integer.
    for (int k = 0; k < 3; ++k) {
        image.Level(13888 + 16 * k, (k + 1) * 1000000, 0, 0, 0);
    }
    image.Byte(13936, 1).Byte(13938, 1);  // the start of a fourth record that the file cannot hold
    DAActives actives;
    actives.Load(folder.Write("A.2", image));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(actives.EQLoss(k).daLevels[0], whole(k)) << k;
    }
    for (int k = 4; k <= 8; ++k) {
        EXPECT_EQ(actives.EQLoss(k), daLevel{}) << k;
    }
}

TEST(DAActivesTest, FilesShorterThanTheirLayoutFailAndChangeNothing) {
    TempFolder folder;
    DAActives actives;
    const auto good = folder.Write("GOOD.2", ByteImage(11751).Text(1383, "KEPT"));
    actives.Load(good);
    // The first three sizes fall short of the small layout, and 13938 is one byte short of the
    // large one.
    for (const std::size_t size : {1u, 4000u, 11750u, 13938u}) {
        testing::LogTail log;
        const auto error =
            CaughtError([&] { actives.Load(folder.Write("SHORT.2", ByteImage(size, 0x41))); });
        EXPECT_EQ(error.Number(), 0x800403E8u) << size;
        EXPECT_EQ(error.Source(), "Brannoc.DAActives.Load (Passed)") << size;
        EXPECT_NE(error.Description().find("too short"), std::string::npos) << size;
        EXPECT_EQ(log.NewEntries().size(), 1u) << size;
    }
    // The failed files are filled with 0x41, so a load that stored anything before checking the
    // size would replace KEPT with a run of A's.
    EXPECT_EQ(actives.Filename(), good);
    EXPECT_EQ(actives.ForwardModule(1), "KEPT");
}

TEST(DAActivesTest, OtherKindIsRefusedWithTheActivesMessage) {
    TempFolder folder;
    DAActives actives;
    // The size suits the small layout, so only the extension can cause the refusal.
    const auto error =
        CaughtError([&] { actives.Load(folder.Write("NORTH.1", ByteImage(11751))); });
    EXPECT_EQ(error.Number(), 0x800403E9u);
    EXPECT_EQ(error.Description(), "File does not appear to be a Ruzaza Dazuvuzuz Actives file.");
    EXPECT_EQ(error.Source(), "Brannoc");
}

}  // namespace
}  // namespace brannoc
