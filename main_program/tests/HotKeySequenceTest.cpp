#include <gtest/gtest.h>

#include "shell/HotKey.h"
#include "windows/frame/HotKeySequence.h"

namespace orvdesk {
namespace {

TEST(HotKeySequenceTest, StoredHotKeysBecomeTheirShortcuts) {
    struct Case {
        int key, modifier;
        QKeySequence expected;
    };
    const Case cases[] = {
        {67, 6, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
        {'A', 1, QKeySequence(Qt::SHIFT | Qt::Key_A)},
        {0x71, 0, QKeySequence(Qt::Key_F2)},
        {0x65, 2,
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5))},
        {0x6B, 4,
         QKeySequence(QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Plus))},
        {0xBB, 2, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {0x22, 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown)},
        {0, 6, QKeySequence()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeySequence(c.key, c.modifier), c.expected)
            << c.key << " " << c.modifier << ": "
            << HotKeySequence(c.key, c.modifier).toString().toStdString();
}

// Every key code the shell can name must come out as exactly that one key, with every
// modifier set: a name the toolkit cannot parse would leave the hot key silently unbound.
TEST(HotKeySequenceTest, EveryNamedKeyCodeParsesAsOneKey) {
    for (int key = 0; key < 256; ++key) {
        for (int modifier : {0, 7}) {
            const std::string text = HotKeyDescription(key, modifier);
            if (text.empty())
                continue;
            const QKeySequence sequence = HotKeySequence(key, modifier);
            ASSERT_EQ(sequence.count(), 1) << text;
            EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << text;
            EXPECT_EQ(sequence.toString(QKeySequence::PortableText).toStdString(), text);
        }
    }
}

}  // namespace
}  // namespace orvdesk
