/*
 * Checks how DialogPositions places a dialog by form name. Position centres a form whose name has
 * no saved place and otherwise restores the saved one, and its bool argument decides whether the
 * saved size returns too. SaveMyPos has to run between two Position calls for the second to
 * differ. Each test owns its DialogPositions, so nothing saved carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormDoubles.h"
#include "shell/DialogPositions.h"
#include "shell/Forms.h"

namespace orvdesk {
namespace {

// A dialog with the size its own layout gives it.
class Dialog : public doubles::PlacedDouble<PlacedForm> {
  public:
    Dialog(std::string name, float width, float height) : name_(std::move(name)) {
        Move(0, 0, width, height);
    }
    std::string FormName() const override { return name_; }

  private:
    std::string name_;
};

// Both products, 28800 and 16200, and the halves taken from them are whole numbers that float
// holds exactly, so EXPECT_EQ can compare positions without a tolerance.
constexpr float kScreenWidth = 1920 * 15;
constexpr float kScreenHeight = 1080 * 15;

TEST(DialogPositionsTest, FirstCentredOnTheScreenThenWhereItWasClosedWithItsDesignedSize) {
    DialogPositions positions;
    Dialog first("frmFindReplace", 6000, 3000);
    positions.Position(first, false, kScreenWidth, kScreenHeight);
    // (28800 - 6000) / 2 = 11400 from the left and (16200 - 3000) / 2 = 6600 from the top.
    EXPECT_EQ(first.Left(), (kScreenWidth - 6000) / 2);
    EXPECT_EQ(first.Top(), (kScreenHeight - 3000) / 2);
    EXPECT_EQ(first.Width(), 6000);

    first.Move(150, 300, 9000, 4500);  // moved and stretched, then closed (OK or Cancel alike)
    positions.SaveMyPos(first);

    // A new object with the same name shows that the place is kept by name, not by form object.
    Dialog second("frmFindReplace", 6000, 3000);
    positions.Position(second, false, kScreenWidth, kScreenHeight);
    EXPECT_EQ(second.Left(), 150);
    EXPECT_EQ(second.Top(), 300);
    EXPECT_EQ(second.Width(), 6000);
    EXPECT_EQ(second.Height(), 3000);

    // Another dialog is still new.
    Dialog other("frmStartLevel", 3000, 2000);
    positions.Position(other, false, kScreenWidth, kScreenHeight);
    EXPECT_EQ(other.Left(), (kScreenWidth - 3000) / 2);
}

TEST(DialogPositionsTest, TheCommentEditorComesBackWithItsSizeAndTheLastCloseWins) {
    DialogPositions positions;
    Dialog editor("frmEditComment", 5000, 4000);
    positions.Position(editor, true, kScreenWidth, kScreenHeight);
    EXPECT_EQ(editor.Width(), 5000);  // centred: the size is its own
    editor.Move(100, 200, 7000, 6000);
    positions.SaveMyPos(editor);
    editor.Move(400, 500, 7500, 6500);
    positions.SaveMyPos(editor);

    Dialog next("frmEditComment", 5000, 4000);
    positions.Position(next, true, kScreenWidth, kScreenHeight);
    EXPECT_EQ(next.Left(), 400);
    EXPECT_EQ(next.Top(), 500);
    EXPECT_EQ(next.Width(), 7500);
    EXPECT_EQ(next.Height(), 6500);
    // Names are compared exactly.
    EXPECT_FALSE(positions.Find("frmeditcomment").has_value());
}

// The window manager's frame, a title above and thin edges, stands in the middle with the dialog.
TEST(DialogPositionsTest, AFramedDialogIsCentredWithItsFrame) {
    class Framed : public Dialog {
      public:
        using Dialog::Dialog;
        // In the order left, top, right, bottom, as the sums below use them.
        Edges FrameEdges() const override { return {15, 300, 45, 60}; }
    };
    DialogPositions positions;
    Framed dialog("frmStartup", 6000, 3000);
    positions.Position(dialog, false, kScreenWidth, kScreenHeight);
    // The framed width is 15 + 6000 + 45 = 6060, so the frame starts at 11370 and the dialog
    // itself at 11385.
    EXPECT_EQ(dialog.Left() - 15, (kScreenWidth - (15 + 6000 + 45)) / 2);
    EXPECT_EQ(dialog.Top() - 300, (kScreenHeight - (300 + 3000 + 60)) / 2);
    EXPECT_EQ(dialog.Width(), 6000);
    EXPECT_EQ(dialog.Height(), 3000);
}

}  // namespace
}  // namespace orvdesk
