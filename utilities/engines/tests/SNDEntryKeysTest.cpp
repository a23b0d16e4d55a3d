#include <gtest/gtest.h>

#include <engines/SNDEntryKeys.h>

namespace fennick {
namespace {

// Every character typed into a value box stays there: whether the text is a number is judged as
// a whole when the box is left, never by dropping keys that would leave another number.
TEST(SNDEntryKeys, ValueBoxesTakeEveryCharacterAndTheEditingKeys) {
    const struct {
        int key;
        SNDKeyAction action;
    } cases[] = {
        {'7', SNDKeyAction::Type},
        {'.', SNDKeyAction::Type},
        {',', SNDKeyAction::Type},
        {' ', SNDKeyAction::Type},
        {'e', SNDKeyAction::Type},
        {'-', SNDKeyAction::Type},
        {SNDEntryKeys::Backspace, SNDKeyAction::Type},
        {SNDEntryKeys::Copy, SNDKeyAction::Type},
        {SNDEntryKeys::Paste, SNDKeyAction::Type},
        {SNDEntryKeys::Cut, SNDKeyAction::Type},
        {SNDEntryKeys::Enter, SNDKeyAction::Next},
        {1, SNDKeyAction::Drop},  // a control code that is no editing key
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SNDEntryKeys::ValueKey(c.key), c.action) << "key " << c.key;
    }
}

TEST(SNDEntryKeys, TheCascadeCountTakesThreeDigitsUnlessSomeAreSelected) {
    EXPECT_EQ(SNDEntryKeys::CascadeKey('4', 2, false), SNDKeyAction::Type);
    EXPECT_EQ(SNDEntryKeys::CascadeKey('4', 3, false), SNDKeyAction::Refuse);
    EXPECT_EQ(SNDEntryKeys::CascadeKey('4', 3, true), SNDKeyAction::Type);
    EXPECT_EQ(SNDEntryKeys::CascadeKey(SNDEntryKeys::Backspace, 3, false), SNDKeyAction::Type);
    EXPECT_EQ(SNDEntryKeys::CascadeKey(SNDEntryKeys::Point, 3, false), SNDKeyAction::Type);
    EXPECT_EQ(SNDEntryKeys::CascadeKey(SNDEntryKeys::Enter, 3, false), SNDKeyAction::TypeAndNext);
    EXPECT_EQ(SNDEntryKeys::CascadeKey('x', 0, false), SNDKeyAction::Refuse);
}

// A paste keeps what the same keys typed into the emptied box would: a value box's every
// character, a count's digits within its length; what is left out is told by a beep.
TEST(SNDEntryKeys, APasteKeepsWhatTypingWouldWithinTheLimit) {
    const struct {
        const char* pasted;
        const char* text;
        bool refused;
    } values[] = {
        {"12.75", "12.75", false},
        {"1,5", "1,5", false},
        {"41.5 41", "41.5 41", false},
        {"-1e3", "-1e3", false},
        {"46.5\r\n", "46.5", false},
        {"\x03\x16\x18\x08"
         "9",
         "9", true},  // control codes are no editing keys here
        {"", "", false},
    };
    for (const auto& c : values) {
        const SNDPaste paste = SNDEntryKeys::PasteValue(c.pasted, -1);
        EXPECT_EQ(paste.text, c.text) << c.pasted;
        EXPECT_EQ(paste.refused, c.refused) << c.pasted;
    }
    EXPECT_EQ(SNDEntryKeys::PasteValue("1234567", 6).text, "123456") << "a box's limit";

    EXPECT_EQ(SNDEntryKeys::PasteCascade("123", 2).text, "12");
    EXPECT_TRUE(SNDEntryKeys::PasteCascade("123", 2).refused);
    EXPECT_EQ(SNDEntryKeys::PasteCascade("7\n", 2).text, "7");
    EXPECT_FALSE(SNDEntryKeys::PasteCascade("7\n", 2).refused);
    EXPECT_EQ(SNDEntryKeys::PasteCascade("x5", 2).text, "5");
}

}  // namespace
}  // namespace fennick
