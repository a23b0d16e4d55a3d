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

// One program wrote the whole file: one character that is no typed UTF-8 makes all of it
// Windows-1252, even where other bytes of it would read as UTF-8.
TEST(AnsiText, AFileIsReadInTheEncodingOfAllItsBytes) {
    const struct {
        std::string_view bytes;
        std::string_view utf8;
    } cases[] = {
        {"Stra\xDF"
         "e",
         "Straße"},
        {"Stra\xC3\x9F"
         "e",
         "Straße"},
        {"Stra\xC3\x9F"
         "e, K\xF6ln",
         "StraÃŸe, Köln"},
        {"\xC2\x80 Amp", "Â€ Amp"},    // reads as a control character in UTF-8
        {"\xED\xA0\x80", "í\u00A0€"},  // a surrogate
        {"Plain, 12.5", "Plain, 12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zemtra::FileTextToUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
