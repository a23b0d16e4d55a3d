// Ctrl+Tab and Ctrl+Shift+Tab on a real X server (scripts/with-xvfb.sh): in every window whose
// pages hang on a tab bar, pressed in one of its controls, the keys turn the pages as they do in
// a tab widget.
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>

#include <kallow/PromptService.h>

#include "DesktopFixture.h"
#include "dialogs/QtOptionsDialog.h"
#include "shell/Forms.h"
#include "windows/frame/DAImportedDataWindow.h"
#include "windows/frame/StartupOptionsDialog.h"

namespace orvdesk {
namespace {

using testing::waitFor;

class PageTurnKeysDesktopTest : public testing::DesktopFixture {};

TEST_F(PageTurnKeysDesktopTest, CtrlTabTurnsThePagesOfEveryTabbedWindow) {
    QtMainWindow& main = showMain();
    dialogs::QtOptionsDialog preferences;
    StartupOptionsDialog start;
    DAImportedDataWindow rawData;
    const struct Case {
        const char* window;
        std::function<QWidget*()> show;
        const char* focus;  // the control the keys are pressed in
    } cases[] = {
        // The decimals box drops every key it does not take.
        {"Preferences",
         [&]() -> QWidget* {
             preferences.SetAppObject(&app());
             preferences.Show();
             return &preferences;
         },
         "txtDecimal"},
        {"Project Settings",
         [&] {
             app().EditSettings(1);
             return dynamic_cast<QWidget*>(main.SettingsForm());
         },
         nullptr},
        {"the start dialog",
         [&]() -> QWidget* {
             start.SetAppObject(&app());
             // Without its own event loop, so that the test goes on while it is up.
             kallow::PromptService::Current().ShowDialog(start);
             return &start;
         },
         nullptr},
        {"the import's raw data",
         [&]() -> QWidget* {
             rawData.Show();
             return &rawData;
         },
         "Text2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.show();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testing::waitForExposed(window));
        auto* tabs = window->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        QWidget* target = c.focus ? window->findChild<QWidget*>(c.focus) : nullptr;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (target == nullptr && child != tabs && child->isVisible() && child->isEnabled() &&
                child->focusPolicy() != Qt::NoFocus)
                target = child;
        }
        ASSERT_NE(target, nullptr);
        window->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == target; }))
            << "the focus did not reach " << target->objectName().toStdString();

        type("ctrl+Tab");
        EXPECT_TRUE(waitFor([&] { return tabs->currentIndex() == 1; })) << tabs->currentIndex();
        type("ctrl+shift+Tab");
        EXPECT_TRUE(waitFor([&] { return tabs->currentIndex() == 0; })) << tabs->currentIndex();
        // Back from the first page is round to the last.
        type("ctrl+shift+Tab");
        EXPECT_TRUE(waitFor([&] { return tabs->currentIndex() == tabs->count() - 1; }))
            << tabs->currentIndex();
        type("ctrl+Tab");
        EXPECT_TRUE(waitFor([&] { return tabs->currentIndex() == 0; })) << tabs->currentIndex();
        window->close();
    }
    // The page turned is the page shown.
    preferences.Show();
    ASSERT_TRUE(testing::waitForExposed(&preferences));
    preferences.findChild<QTabBar*>("tabOption")->setCurrentIndex(0);
    preferences.activateWindow();
    preferences.findChild<QWidget*>("txtDecimal")->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitFor([&] { return preferences.isActiveWindow(); }));
    type("ctrl+Tab");
    EXPECT_TRUE(waitFor([&] { return preferences.Page() == 2; })) << preferences.Page();
    preferences.close();
}

}  // namespace
}  // namespace orvdesk
