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

}  // namespace
