#include <gtest/gtest.h>

#include <engines/SNDEntryKeys.h>

namespace fennick {
namespace {

struct ValueCase {
    int key;
    const char* kept;
    char separator;
    SNDKeyAction action;
};

TEST(SNDEntryKeys, ValueBoxesTakeDigitsEditingKeysAndOneDecimalMark) {
    const ValueCase cases[] = {
        {'7', "12", '.', SNDKeyAction::Type},
        {SNDEntryKeys::Backspace, "12", '.', SNDKeyAction::Type},
        {SNDEntryKeys::Copy, "12", '.', SNDKeyAction::Type},
        {SNDEntryKeys::Paste, "12", '.', SNDKeyAction::Type},
        {SNDEntryKeys::Cut, "12", '.', SNDKeyAction::Type},
        {SNDEntryKeys::Enter, "12", '.', SNDKeyAction::Next},
        {'a', "12", '.', SNDKeyAction::Drop},
        {'-', "12", '.', SNDKeyAction::Drop},
        // A comma is typed only where it is the user's decimal mark.
        {',', "12", '.', SNDKeyAction::Drop},
        {',', "12", ',', SNDKeyAction::Type},
        // One mark per number, whichever of the two is already there.
        {'.', "12", ',', SNDKeyAction::Type},
        {'.', "1.2", '.', SNDKeyAction::Refuse},
        {'.', "1,2", ',', SNDKeyAction::Refuse},
        {',', "1.2", ',', SNDKeyAction::Refuse},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(SNDEntryKeys::ValueKey(c.key, c.kept, c.separator), c.action)
            << "key " << c.key << " into \"" << c.kept << "\" with '" << c.separator << "'";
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

// A paste keeps what the same keys typed into the emptied box would: digits, one decimal mark,
// the box's length; anything else is left out and told by a beep.
TEST(SNDEntryKeys, APasteKeepsWhatTypingWouldWithinTheLimit) {
    const struct {
        const char* pasted;
        char separator;
        const char* text;
        bool refused;
    } values[] = {
        {"12.75", '.', "12.75", false},
        {"123456789", '.', "123456", true},
        {"12.3.4x-5", '.', "12.345", true},
        {"-7.25", '.', "7.25", true},
        {"7,25", ',', "7,25", false},
        {"1.2,5", ',', "1.25", true},  // either mark, once
        {"46.5\r\n", '.', "46.5", false},
        {"\x03\x16\x18\x08"
         "9",
         '.', "9", true},  // control codes are no editing keys here
        {"\xC2\xB5"
         "5",
         '.', "5", true},
        {"", '.', "", false},
    };
    for (const auto& c : values) {
        const SNDPaste paste = SNDEntryKeys::PasteValue(c.pasted, 6, c.separator);
        EXPECT_EQ(paste.text, c.text) << c.pasted;
        EXPECT_EQ(paste.refused, c.refused) << c.pasted;
    }
    EXPECT_EQ(SNDEntryKeys::PasteValue("1234567", -1, '.').text, "1234567") << "no limit";

    EXPECT_EQ(SNDEntryKeys::PasteCascade("123", 2).text, "12");
    EXPECT_TRUE(SNDEntryKeys::PasteCascade("123", 2).refused);
    EXPECT_EQ(SNDEntryKeys::PasteCascade("7\n", 2).text, "7");
    EXPECT_FALSE(SNDEntryKeys::PasteCascade("7\n", 2).refused);
    EXPECT_EQ(SNDEntryKeys::PasteCascade("x5", 2).text, "5");
}

}  // namespace
}  // namespace fennick
