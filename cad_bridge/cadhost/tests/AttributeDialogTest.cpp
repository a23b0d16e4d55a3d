/*
 * Drives the attribute dialog by typed keys, both inside a host and on a dialog built directly
 * from fields. In the host, typed commands insert the block and open the dialog, and FinishDialog
 * then writes the values into the insert or drops them.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"

namespace welmar::cadhost::test {
namespace {

// The title-block filler picks the block, then types each value and Enter, the last value
// followed by Tab and Enter.
TEST(AttributeDialogTest, TitleBlockTakesFiftyOneTypedValuesInOrder) {
    LibraryHost host;
    // With ATTREQ 0 the insert asks for no attribute values, which leaves them to the dialog.
    host.Type("_SETVAR;ATTREQ;0;_INSERT;ORV_TitleBlk;0,0;;;;");
    host.Type("^^^_DDATTE;");
    ASSERT_TRUE(host.line.WantsPick());
    host.line.Pick({140, 0.5});
    ASSERT_TRUE(host.session.Dialog().has_value());
    AttributeDialog& dialog = *host.session.Dialog();
    ASSERT_EQ(dialog.Fields().size(), 51u);
    EXPECT_EQ(dialog.Focus(), 0);
    EXPECT_TRUE(dialog.TextSelected());

    for (int i = 1; i <= 51; ++i) {
        // Field 5 gets Enter alone, to check that an untouched empty field stays empty and the
        // later values do not shift.
        for (char c : (i == 5 ? std::string() : "v" + std::to_string(i)))
            dialog.Type(static_cast<char32_t>(c));
        // Enter does not leave the last field, so Tab has to reach OK before Enter can apply.
        if (i == 51)
            dialog.Type('\t');
        dialog.Type('\r');
    }
    EXPECT_EQ(dialog.Result(), AttributeDialog::State::Applied);
    host.session.FinishDialog();
    EXPECT_FALSE(host.session.Dialog().has_value());
    const auto& values = host.session.Active().inserts[0].attributes;
    ASSERT_EQ(values.size(), 51u);
    EXPECT_EQ(values[0].tag, "SYSTEM");
    EXPECT_EQ(values[0].value, "v1");
    EXPECT_EQ(values[4].value, "");
    EXPECT_EQ(values[37].tag, "HPM");
    EXPECT_EQ(values[37].value, "v38");
    EXPECT_EQ(values[50].tag, "RISERS");
    EXPECT_EQ(values[50].value, "v51");
}

TEST(AttributeDialogTest, KeysMoveSelectAndCancel) {
    AttributeDialog dialog(0, {{"A", "A", "old"}, {"B", "B", "keep"}});
    dialog.Type('x');  // replaces the selected text
    dialog.Type('y');
    // 8 is Backspace: "old" became "x", then "xy", and is "x" again.
    dialog.Type(8);
    EXPECT_EQ(dialog.Fields()[0].value, "x");
    dialog.Type('\r');
    EXPECT_EQ(dialog.Focus(), 1);
    dialog.Type('\r');  // the last field keeps the focus
    EXPECT_EQ(dialog.Focus(), 1);
    EXPECT_EQ(dialog.Fields()[1].value, "keep");
    dialog.Type('\t');
    EXPECT_EQ(dialog.Focus(), dialog.OkIndex());
    dialog.Type('\t');
    dialog.Type('\r');  // Enter on Cancel
    EXPECT_EQ(dialog.Result(), AttributeDialog::State::Cancelled);

    LibraryHost host;
    host.Type("_SETVAR;ATTREQ;0;_INSERT;ORV_TitleBlk;0,0;;;;_DDATTE;L;");
    ASSERT_TRUE(host.session.Dialog());
    host.session.Dialog()->Type('Z');
    // 27 is Escape, so the typed Z must not reach the insert.
    host.session.Dialog()->Type(27);
    host.session.FinishDialog();
    EXPECT_EQ(host.session.Active().inserts[0].attributes[0].value, "");
}

}  // namespace
}  // namespace welmar::cadhost::test
