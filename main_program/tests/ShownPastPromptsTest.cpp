// The check the main program's desktop tests run: a box or dialog shown past the prompt service
// fails the test that shows it, so that a new box cannot escape the key handling unnoticed.
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <kallow/PromptService.h>

#include "ShownPastPrompts.h"

namespace orvdesk::testing {
namespace {

void show(QDialog& dialog) {
    const ShownPastPrompts check;
    dialog.show();
    dialog.hide();
}

void showPastThePrompts() {
    QMessageBox box(QMessageBox::Warning, "Orvane", "A box of its own.");
    show(box);
}

void showNonModalDialogPastThePrompts() {
    QDialog dialog;
    dialog.setObjectName("frmOwn");
    show(dialog);
}

TEST(ShownPastPromptsTest, ABoxOrDialogShownPastThePromptServiceFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(showPastThePrompts(), "QMessageBox \"\" titled \"Orvane\" was shown");
    EXPECT_NONFATAL_FAILURE(showNonModalDialogPastThePrompts(), "\"frmOwn\"");
}

TEST(ShownPastPromptsTest, OneShownThroughItPasses) {
    QMessageBox box(QMessageBox::Warning, "Orvane", "A box through the service.");
    kallow::PromptService::MarkShown(box);
    show(box);
}

}  // namespace
}  // namespace orvdesk::testing
