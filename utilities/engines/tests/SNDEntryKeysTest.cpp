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

}  // namespace
}  // namespace fennick
