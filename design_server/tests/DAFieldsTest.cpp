/*
 * Tests the helpers that pull text, bytes, scaled numbers and level groups out of a raw byte
 * buffer, together with those that load a file into such a buffer, check its kind by the
 * extension, derive a set name and map a slot to a key code. Several tests walk a table of cases
 * and print the case when it fails. Buffers come from bytesOf or ByteImage, and files live in a
 * TempFolder owned by the test. Failing calls run through CaughtError, which also fails the test
 * if nothing is raised.
 */
#include <import/DAFields.h>

#include <limits>

#include <gtest/gtest.h>

#include "DAFixture.h"

namespace brannoc {
namespace {

using automation::Currency;
using testing::ByteImage;
using testing::CaughtError;
using testing::TempFolder;

// Takes int values so that the cases can write 0xE9 or 0xFF without a cast; each is narrowed to
// its low eight bits.
DABuffer bytesOf(std::initializer_list<int> values) {
    DABuffer bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

TEST(DAFieldsTest, ReadTextEndsAtTheFirstControlByteAndTrimsBlanks) {
    const struct {
        DABuffer bytes;
        // `last` is the offset of the final byte counted from `start`, not a length or an absolute
        // position: start 1 with last 2 reads three bytes, BCD. A control byte in first place
        // gives an empty text.
        std::int32_t start, last;
        std::string text;
    } cases[] = {
        {bytesOf({0x41, 0x42, 0x43, 0x00, 0x44}), 0, 4, "ABC"},
        {bytesOf({0x20, 0x41, 0x42, 0x20, 0x20}), 0, 4, "AB"},
        {bytesOf({0x20, 0x41, 0x20, 0x42, 0x20}), 0, 4, "A B"},
        {bytesOf({0x00, 0x41, 0x42}), 0, 2, ""},
        {bytesOf({0x41, 0x42, 0x43, 0x44, 0x45}), 0, 4, "ABCDE"},
        {bytesOf({0x41, 0x42, 0x43, 0x44, 0x45}), 1, 2, "BCD"},
        {bytesOf({0x41, 0x1F, 0x43}), 0, 2, "A"},
        // Windows-1252: é, the euro sign, and an unassigned byte kept as its control character.
        {bytesOf({0xE9, 0x80, 0x81}), 0, 2, "\xC3\xA9\xE2\x82\xAC\xC2\x81"},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(ReadDAText(tc.bytes, tc.start, tc.last), tc.text) << tc.text;
    }
}

TEST(DAFieldsTest, ReadScaledRoundsTheExactQuotientHalfToEven) {
    const struct {
        std::int32_t value, divisor;
        // In ten-thousandths, the unit of Currency::FromRaw: 1234567 / 1000000 is 12345.67 of them
        // and becomes 12346, while 50 / 1000000 is exactly half of one and goes to the even 0. It
        // is 64 bits wide because the last case reaches -21474836480000.
        std::int64_t tenThousandths;
    } cases[] = {
        {1234567, 1000000, 12346},
        {-1, 1000000, 0},
        {-1000, 1000, -10000},
        {12345, 1000, 123450},
        {-7, 1000, -70},
        // 1.23455 and 1.23465 are exact halves that a double misses on either side.
        {1234550, 1000000, 12346},
        {1234650, 1000000, 12346},
        {-1234550, 1000000, -12346},
        {50, 1000000, 0},
        {150, 1000000, 2},
        {2500000, -1000000, -25000},
        {std::numeric_limits<std::int32_t>::min(), 1, std::int64_t{-2147483648} * 10000},
    };
    for (const auto& tc : cases) {
        // Offset 2 makes the reader honour its offset argument, at a position that is not a
        // multiple of four.
        const ByteImage image = ByteImage(8).Int32(2, tc.value);
        EXPECT_EQ(ReadDAScaled(image.Bytes(), 2, tc.divisor), Currency::FromRaw(tc.tenThousandths))
            << tc.value << " / " << tc.divisor;
    }
    // Four bytes are enough for the number, so the zero divisor alone causes this error.
    EXPECT_EQ(CaughtError([] { ReadDAScaled(DABuffer(4), 0, 0); }).Number(), 6u);
}

TEST(DAFieldsTest, ReadLevelsTakesFourConsecutiveIntegers) {
    // The group's sixteen bytes start at 100 and end exactly with the 116 byte image. The third
    // value, 3500000 millionths, is 3.5 and so 35000 raw.
    const ByteImage image = ByteImage(116).Level(100, 1000000, -2000000, 3500000, 45000000);
    const daLevel level = ReadDALevels(image.Bytes(), 100);
    EXPECT_EQ(level.daLevels[0], Currency::FromInteger(1));
    EXPECT_EQ(level.daLevels[1], Currency::FromInteger(-2));
    EXPECT_EQ(level.daLevels[2], Currency::FromRaw(35000));
    EXPECT_EQ(level.daLevels[3], Currency::FromInteger(45));
}

TEST(DAFieldsTest, ReadsOutsideTheDataFailInsteadOfReadingPastItsEnd) {
    const DABuffer bytes(16, 0x41);
    // Each read ends on byte 15, the last one, or takes just that byte: the scaled number uses 12
    // to 15 and the levels use 0 to 15.
    const std::function<void()> reads[] = {
        [&] { ReadDAText(bytes, 10, 5); },  // 10 to 15 fits
        [&] { ReadDAScaled(bytes, 12, 1); },
        [&] { ReadDALevels(bytes, 0); },
        [&] { ReadDAByte(bytes, 15); },
    };
    for (const auto& read : reads) {
        EXPECT_NO_THROW(read());
    }
    // Mostly one byte too far. The cases with the largest 32-bit integer need a bounds check that
    // does not overflow: that start plus four bytes no longer fits in 32 bits.
    const std::function<void()> outside[] = {
        [&] { ReadDAText(bytes, 10, 6); },
        [&] { ReadDAText(bytes, -1, 2); },
        [&] { ReadDAText(bytes, 0, std::numeric_limits<std::int32_t>::max()); },
        [&] { ReadDAScaled(bytes, 13, 1); },
        [&] { ReadDAScaled(bytes, std::numeric_limits<std::int32_t>::max(), 1); },
        [&] { ReadDALevels(bytes, 1); },
        [&] { ReadDAByte(bytes, 16); },
        [&] { ReadDAByte(DABuffer{}, 0); },
    };
    for (const auto& read : outside) {
        const auto error = CaughtError(read);
        EXPECT_EQ(error.Number(), 0x800403E8u);
        EXPECT_EQ(error.Source(), "Brannoc");
        EXPECT_NE(error.Description().find("File is too short or damaged"), std::string::npos)
            << error.Description();
    }
}

// The codes do not rise with the slots: 7 gives 111, 13 gives 61 and 42 gives 41. Slots 1 and 50
// are the ends of the range, and a slot just outside it raises an error instead of giving a code.
TEST(DAFieldsTest, ActiveKeyCodeFollowsTheSlotTable) {
    const std::pair<std::int32_t, std::int16_t> cases[] = {
        {1, 11},   {2, 21},  {6, 33},  {7, 111}, {8, 121},
        {12, 133}, {13, 61}, {41, 89}, {42, 41}, {50, 49},
    };
    for (const auto& [slot, code] : cases) {
        EXPECT_EQ(DAActiveKeyCode(slot), code) << slot;
    }
    for (const std::int32_t slot : {0, 51, -1}) {
        EXPECT_EQ(CaughtError([slot] { DAActiveKeyCode(slot); }).Number(), 94u) << slot;
    }
}

// The written files all hold the same single zero byte, so only the path can decide the outcome.
// The first character of the extension counts: 2AB passes as kind 2, but a23 does not, although it
// contains a 2.
TEST(DAFieldsTest, CheckFileRefusesMissingFilesAndOtherKinds) {
    TempFolder folder;
    const ByteImage one(1);
    const auto actives = folder.Write("NORTH.2", one);
    const auto activesSuffix = folder.Write("NORTH.2AB", one);
    const auto letter = folder.Write("NORTH.a23", one);
    const auto bare = folder.Write("NORTH", one);
    const auto taps = folder.Write("NORTH.3", one);
    // A folder with a fitting extension has to count as a missing file.
    std::filesystem::create_directory(folder.Path() / "DIR.2");

    EXPECT_NO_THROW(CheckDAFile(actives, "2", "Actives"));
    EXPECT_NO_THROW(CheckDAFile(activesSuffix, "2", "Actives"));

    const struct {
        std::string path;
        std::uint32_t number;
        std::string description;
    } refused[] = {
        {"", 0x800403E8, "File does not exist."},
        {folder.File("MISSING.2"), 0x800403E8, "File does not exist."},
        {folder.File("DIR.2"), 0x800403E8, "File does not exist."},
        {letter, 0x800403E9, "File does not appear to be a Ruzaza Dazuvuzuz Actives file."},
        {bare, 0x800403E9, "File does not appear to be a Ruzaza Dazuvuzuz Actives file."},
        {taps, 0x800403E9, "File does not appear to be a Ruzaza Dazuvuzuz Actives file."},
    };
    for (const auto& tc : refused) {
        const auto error = CaughtError([&] { CheckDAFile(tc.path, "2", "Actives"); });
        EXPECT_EQ(error.Number(), tc.number) << tc.path;
        EXPECT_EQ(error.Description(), tc.description) << tc.path;
        EXPECT_EQ(error.Source(), "Brannoc") << tc.path;
    }
}

TEST(DAFieldsTest, ReadFileGivesEveryByteAndRefusesEmptyOrMissingFiles) {
    TempFolder folder;
    // Byte 1 keeps the fill value 0, which shows that a zero in the middle does not end the data.
    const auto file = folder.Write("A.1", ByteImage(3).Byte(0, 7).Byte(2, 0xFF));
    EXPECT_EQ(ReadDAFile(file), bytesOf({7, 0, 0xFF}));

    const auto empty = folder.Write("E.1", ByteImage(0));
    const auto emptyError = CaughtError([&] { ReadDAFile(empty); });
    EXPECT_EQ(emptyError.Number(), 0x800403E8u);
    EXPECT_EQ(emptyError.Description(), "File is empty: " + empty);

    const auto missing = CaughtError([&] { ReadDAFile(folder.File("M.1")); });
    EXPECT_EQ(missing.Number(), 0x800403E8u);
    EXPECT_EQ(missing.Description(), "File does not exist.");
}

// The split is at the last dot, and the first character of the extension is dropped: A.B.901 gives
// A.B and 901, hence A.B01. A path without an extension keeps its whole base name.
TEST(DAFieldsTest, SetNameJoinsTheBaseNameAndTheExtensionAfterItsKindDigit) {
    const std::pair<std::string, std::string> cases[] = {
        {"/data/DA/Specs/NORTH.1A", "NORTHA"},
        {"NORTH.1", "NORTH"},
        {"/x/MAIN.@01", "MAIN01"},
        {"/x/A.B.901", "A.B01"},
        {"/x/NOEXT", "NOEXT"},
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(DASetName(path), name) << path;
    }
}

}  // namespace
}  // namespace brannoc
