// The check the main program's desktop tests run: a box or dialog shown past the prompt service
// fails the test that shows it, so that a new box cannot escape the key handling unnoticed.
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <kallow/PromptService.h>

#include "ShownPastPrompts.h"

namespace orvdesk::testing {
namespace {

void show(QWidget& window) {
    const ShownPastPrompts check;
    window.show();
    window.hide();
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

void showWindowPastThePrompts() {
    QWidget window;
    window.setObjectName("frmSystemInfo");
    show(window);
}

TEST(ShownPastPromptsTest, ABoxDialogOrWindowShownPastThePromptServiceFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(showPastThePrompts(), "QMessageBox \"\" titled \"Orvane\" was shown");
    EXPECT_NONFATAL_FAILURE(showNonModalDialogPastThePrompts(), "\"frmOwn\"");
    EXPECT_NONFATAL_FAILURE(showWindowPastThePrompts(), "\"frmSystemInfo\"");
}

// A main window, a menu or a tool window floating beside its window is not the service's.
TEST(ShownPastPromptsTest, AMainWindowOrAMenuIsNotWatched) {
    QMainWindow main;
    show(main);
    QWidget menu(nullptr, Qt::Popup);
    show(menu);
    QWidget tool(nullptr, Qt::Tool);
    show(tool);
}

TEST(ShownPastPromptsTest, OneShownThroughItPasses) {
    QMessageBox box(QMessageBox::Warning, "Orvane", "A box through the service.");
    kallow::PromptService::MarkShown(box);
    show(box);
}

}  // namespace
}  // namespace orvdesk::testing
