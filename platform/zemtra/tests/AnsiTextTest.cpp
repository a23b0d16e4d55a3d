#include <zemtra/AnsiText.h>

#include <gtest/gtest.h>

namespace {

TEST(AnsiText, DecodesTheWindowsRangeAndLatin1) {
    EXPECT_EQ(zemtra::AnsiToUtf8(std::string_view("\x80 \x9f \xe9 A", 7)), "€ Ÿ é A");
}

TEST(AnsiText, EncodesEveryCodePageCharacterBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string ansi(1, static_cast<char>(byte));
        EXPECT_EQ(zemtra::Utf8ToAnsi(zemtra::AnsiToUtf8(ansi)), ansi) << byte;
    }
}

TEST(AnsiText, WritesQuestionMarksForWhatTheCodePageCannotHold) {
    const struct {
        std::string_view utf8;
        std::string_view ansi;
    } cases[] = {
        {"Ω", "?"},  // outside the code page
        {"a\xff"
         "b",
         "a?b"},            // not UTF-8 at all
        {"\xe2\x82", "?"},  // cut short
        {"😀x", "?x"},       // four bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(zemtra::Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

// Names the older Windows programs wrote read as typed, also where their bytes are UTF-8 as well.
TEST(AnsiText, TextsOfTheOlderProgramsReadAsWindows1252) {
    const struct {
        std::string_view stored;
        std::string_view text;
    } cases[] = {
        {"QR \xD8\xBD\"", "QR Ø½\""},
        {"QR \xD8\xBD 540", "QR Ø½ 540"},
        {"Caf\xE9\x99\xAE", "Café™®"},
        {"\xD8\xB1", "Ø±"},
        {"\xDC\xB0", "Ü°"},
        {"\xC9\xAE", "É®"},
        {"Stra\xC3\x9F"
         "e",
         "StraÃŸe"},  // UTF-8 of two bytes proves nothing
        {"Stra\xDF"
         "e",
         "Straße"},
        {"\xC2\x80 Amp", "Â€ Amp"},    // reads as a control character in UTF-8
        {"\xED\xA0\x80", "í\u00A0€"},  // a surrogate
        {"\xF0\x9F\x93", "ðŸ“"},       // four bytes cut short
        {"Plain, 12.5", "Plain, 12.5"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(zemtra::ProvenUtf8(c.stored)) << c.text;
        EXPECT_EQ(zemtra::OlderProgramText(c.stored), c.text);
        EXPECT_EQ(zemtra::Utf8ToAnsi(zemtra::OlderProgramText(c.stored)), c.stored) << c.text;
    }
}

// UTF-8 whose own bytes no older program writes reads as UTF-8, whatever else the file holds.
TEST(AnsiText, TextsWhoseBytesProveUtf8ReadAsUtf8) {
    const struct {
        std::string_view text;
        std::size_t fieldCharacters;
    } cases[] = {
        {"Wzmacniacz Łódź", 25},         // "Ł" holds the byte 0x81
        {"Усилитель 7", 25},             // "с" too
        {"מגבר אות 12", 25},             // "א" holds 0x90
        {"光纤放大器 A-12", 25},         // three bytes twice in a row
        {"Amp 📡 North", 25},             // four bytes
        {"Verstärker Köln-Süd 12", 22},  // more bytes than the field holds characters
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(zemtra::ProvenUtf8(c.text, c.fieldCharacters)) << c.text;
        EXPECT_EQ(zemtra::OlderProgramText(c.text, c.fieldCharacters), c.text);
    }
    EXPECT_FALSE(zemtra::ProvenUtf8("Verstärker Köln-Süd 12", 25));
}

}  // namespace
