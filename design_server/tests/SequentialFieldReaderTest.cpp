/*
 * Checks the reader that takes a text apart at commas and line ends and converts each field to the
 * type asked for. Reads consume the text, so a test has to ask for the fields in their order.
 */
#include <storage/SequentialFieldReader.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

namespace brannoc {
namespace {

TEST(SequentialFieldReaderTest, ReadsQuotedTextsNumbersAndBooleansAcrossLines) {
    SequentialFieldReader reader(
        "\"Orvane Zezozi Zovject 007\",\"Main St, north\"\r\n"
        "  12.5 ,#TRUE#,#FALSE#\n"
        ",-3\n"
        "\"ends here\"  ,7");
    EXPECT_EQ(reader.ReadText(), "Orvane Zezozi Zovject 007");
    EXPECT_EQ(reader.ReadText(), "Main St, north");
    EXPECT_EQ(reader.ReadFixedPoint(), automation::Currency::FromDouble(12.5));
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadInt16(), 0);
    const SequentialField empty = reader.Next();
    EXPECT_EQ(empty.kind, SequentialField::Kind::Empty);
    EXPECT_EQ(reader.ReadInt32(), -3);
    EXPECT_EQ(reader.ReadText(), "ends here");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadInt32(), 7);
    EXPECT_TRUE(reader.AtEnd());
    try {
        reader.Next();
        FAIL() << "read past the end";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 62u);
        EXPECT_EQ(e.Description(), "Input past end of file");
    }
}

TEST(SequentialFieldReaderTest, ConversionsOfOddFields) {
    // A half rounds to the even neighbour, 2.5 to 2 and 3.5 to 4, and -0.00015 to -0.0002 at four
    // decimals. The boolean looks at the number before rounding, so that last case is true
    // although its integer is 0.
    const struct {
        const char* field;
        std::int16_t int16;
        bool boolean;
        double fixedPoint;
    } cases[] = {
        {"#TRUE#", -1, true, -1}, {"#FALSE#", 0, false, 0}, {"2.5", 2, true, 2.5},
        {"3.5", 4, true, 3.5},    {"abc", 0, false, 0},     {"12abc", 12, true, 12},
        {"\"7\"", 7, true, 7},    {"", 0, false, 0},        {"-0.00015", 0, true, -0.0002},
    };
    for (const auto& tc : cases) {
        // The added comma ends the field, so the empty case is an empty field and not the end of
        // the file. Each conversion gets its own reader, as reading uses the field up.
        const std::string text = std::string(tc.field) + ",\n";
        EXPECT_EQ(SequentialFieldReader(text).ReadInt16(), tc.int16) << tc.field;
        EXPECT_EQ(SequentialFieldReader(text).ReadBoolean(), tc.boolean) << tc.field;
        EXPECT_EQ(SequentialFieldReader(text).ReadFixedPoint(),
                  automation::Currency::FromDouble(tc.fixedPoint))
            << tc.field;
    }
    EXPECT_EQ(SequentialFieldReader::LeadingNumber(" -1.5e2x"), "-1.5e2");
    // An exponent without digits is dropped, and a sign alone is no number.
    EXPECT_EQ(SequentialFieldReader::LeadingNumber("4e"), "4");
    EXPECT_EQ(SequentialFieldReader::LeadingNumber("-"), "");
}

TEST(SequentialFieldReaderTest, AnUnclosedQuoteEndsAtTheEndOfTheFile) {
    SequentialFieldReader reader("\"no end, at all\n");
    // With no closing quote, comma and line end belong to the text, and nothing is left for the
    // next read.
    EXPECT_EQ(reader.ReadText(), "no end, at all\n");
    EXPECT_THROW(reader.Next(), automation::Error);
}

TEST(SequentialFieldReaderTest, AMissingFileIsFileNotFound) {
    try {
        SequentialFieldReader::FromFile("/nonexistent/old.des");
        FAIL();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 53u);
    }
}

}  // namespace
}  // namespace brannoc
