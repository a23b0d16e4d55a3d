// A dialog closed by the window manager's key (Alt+F4), and a code typed at once behind it, on a
// real X server with a window manager (scripts/with-xvfb.sh) and a busy machine: the window
// manager acts on the key when it gets to it, and the code was typed for the sheet the close goes
// back to. ctest runs this
// file once in English and once under a comma-decimal locale.
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>

#include <functional>
#include <string>

#include "DesignerScript.h"

namespace orvdesk {
namespace {

using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

QWidget* named(const char* name) {
    return shown([&](QWidget* w) { return w->objectName() == QLatin1String(name); });
}

QWidget* fileDialog() {
    return shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
}

class WindowManagerCloseKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    // "122.7" Enter as the designer types it in the running locale.
    static QStringList code() {
        return orvane::testing::NumberKeys("122.7") << QStringLiteral("Return");
    }
};

// Each dialog opened from the sheet by its keys, and Alt+F4 "122.7" Enter typed in one go, 0 ms a
// key, beside a busy loop on each core: the dialog has gone, and the code is in the sheet once,
// whole.
TEST_F(WindowManagerCloseKeysDesktopTest,
       ACodeTypedRightBehindTheWindowManagersCloseReachesTheSheet) {
    const struct Case {
        const char* name;
        const char* opens;
        std::function<QWidget*()> window;
    } cases[] = {
        {"Start Levels", "alt+b l", [] { return named("frmStartLevel"); }},
        {"Save As", "alt+f a", fileDialog},
        {"Open", "ctrl+o", fileDialog},
        {"Preferences", "ctrl+e", [] { return named("frmOptions"); }},
        {"Project Settings", "alt+p s", [] { return named("frmSettings"); }},
        {"Find", "ctrl+f", [] { return named("frmFindReplace"); }},
        {"Bookmarks", "ctrl+k", [] { return named("frmBookmarks"); }},
    };
    const testing::BusyCores busy;
    for (const Case& c : cases) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            // Open and New ask about saving a changed design first.
            project_->SetDirty(false);
            const std::vector<std::string> before = codes();
            QPointer<QWidget> window;
            QProcess designer;
            const std::string failed =
                Designer()
                    .Then(
                        "the sheet in front", [&] { return sheetHasKeyboard(); },
                        [&] { type(QString::fromLatin1(c.opens)); })
                    .Then(
                        "the window in front",
                        [&] {
                            window = c.window();
                            return window != nullptr && hasKeyboard(window);
                        },
                        [&] {
                            designer.start("xdotool",
                                           QStringList{"key", "--delay", "0", "alt+F4"} + code());
                        })
                    .Then("the window gone and the code in the sheet",
                          [&] {
                              return designer.state() == QProcess::NotRunning &&
                                     (window.isNull() || !window->isVisible()) &&
                                     codes().size() > before.size();
                          })
                    .Run(20000);
            designer.waitForFinished(10000);
            EXPECT_EQ(failed, "");
            std::vector<std::string> expected = before;
            expected.push_back("122.7");
            EXPECT_EQ(codes(), expected);
            testing::RejectShownDialogs();
            toKeyInRow();
            if (HasFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace orvdesk
