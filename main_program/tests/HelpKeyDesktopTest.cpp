// F1 on a real X server (scripts/with-xvfb.sh): pressed in a branch sheet, a tool window or
// Starting Levels, the key opens that window's own page of the help, the page the contents lead
// to.
#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <string>

#include "DesktopFixture.h"
#include "dialogs/QtOptionsDialog.h"
#include "shell/AppWindows.h"
#include "shell/Forms.h"
#include "windows/frame/ExecuteMacroDialog.h"
#include "windows/frame/HelpKey.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using testing::waitFor;

// Wraps the base fixture in an environment variable that names the test data, and gives the tests
// one helper, pressF1In. The helper learns which page opened from the newest entry in prompts_, so
// what the tests check is the page the program asked for, not the contents of a browser.
class HelpKeyDesktopTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR, 1);
        // The variable has to be set by now, so that whatever the base set-up starts already sees
        // it.
        DesktopFixture::SetUp();
    }
    void TearDown() override {
        // Reverse order of SetUp: the base fixture is taken down while the variable is still set,
        // and only then is it cleared.
        DesktopFixture::TearDown();
        ::unsetenv("ORVANE_DATA_DIR");
    }

    // F1 with the focus in `window`; the page the help was opened on.
    QString pressF1In(QWidget* window) {
        // The window itself takes the focus when the loop finds no child fit for it.
        QWidget* target = window;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // The first visible, enabled child with a focus policy wins, so the key starts from
            // inside the window, as it would for a user, and has to be traced back to the window
            // that owns the child.
            if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
                target = child;
                break;
            }
        }
        // A tool window may sit inside another window, so the top-level one is activated; setFocus
        // gives a widget the keyboard only while its window is active.
        target->window()->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            // Any descendant will do, since a widget can pass the focus on to another one inside
            // it.
            return focus != nullptr && (focus == window || window->isAncestorOf(focus));
        })) << "the focus did not go into the window";
        // Counted before the key is typed, so that a prompt left by an earlier press cannot pass
        // for the answer to this one. With three prompts already recorded, only a fourth counts.
        // If none arrives the result is an empty string, which fails the callers' endsWith check.
        const std::size_t before = prompts_->Prompts().size();
        type("F1");
        waitFor([&] { return prompts_->Prompts().size() > before; });
        if (prompts_->Prompts().size() <= before)
            return QString();
        return prompts_->Prompts().back().text;
    }
};

TEST_F(HelpKeyDesktopTest, F1InASheetOrAToolWindowOpensItsOwnPage) {
    QtMainWindow& main = showMain();
    HelpKey f1;
    // Installed on the application object, the filter sees events on their way to every widget, so
    // one HelpKey serves the sheet and all the tool windows.
    qApp->installEventFilter(&f1);
    const auto project = app().ActiveProject();
    // The collection counts from 1. An empty project gets a branch of its own, so the test does
    // not depend on what the project starts with.
    auto branch = project->Branches()->Count() > 0 ? project->Branches()->Item(1)
                                                   : project->Branches()->Add();
    // A cast to a reference throws when the type is wrong, so the test fails here and not on a
    // null pointer later.
    auto& sheets = dynamic_cast<QtBranchWindows&>(app().BranchWindows());
    sheets.SetVisible(branch, true);
    ASSERT_TRUE(waitFor([&] { return sheets.Window(branch) != nullptr; }));

    struct Case {
        std::int32_t tool;  // 0: the branch sheet
        const char* page;
    } cases[] = {
        {0, "sheet.html"},
        {orvdAppWindowToolbox, "toolbox.html"},
        {orvdAppWindowInfo, "item-detail.html"},
        {orvdAppWindowResults, "results.html"},
        {orvdAppWindowGraph, "graph.html"},
        {orvdAppWindowOverview, "overview.html"},
        {orvdAppWindowDiagram, "diagram.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        QWidget* window = nullptr;
        if (c.tool == 0) {
            window = sheets.Window(branch)->Form();
        } else {
            // Shown before its form is asked for below; the form must be visible before pressF1In
            // looks for a visible child.
            app().AppWindows().Item(c.tool).SetVisible(true);
            // The last tool of the table falls to the default branch. A row added for a new tool
            // needs a case here, or it would be tested against the diagram's form.
            switch (c.tool) {
                case orvdAppWindowToolbox:
                    window = dynamic_cast<QWidget*>(main.ToolboxForm());
                    break;
                case orvdAppWindowInfo:
                    window = dynamic_cast<QWidget*>(main.ItemDetailForm());
                    break;
                case orvdAppWindowResults:
                    window = dynamic_cast<QWidget*>(main.ResultsForm());
                    break;
                case orvdAppWindowGraph:
                    window = dynamic_cast<QWidget*>(main.GraphForm());
                    break;
                case orvdAppWindowOverview:
                    window = dynamic_cast<QWidget*>(main.OverviewForm());
                    break;
                default:
                    window = dynamic_cast<QWidget*>(main.DiagramForm());
            }
        }
        // The pointer casts above give null for a missing form or one that is not a widget, and
        // this stops the test before it is used.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
        const QString page = pressF1In(window);
        // Only the end is compared, because the part before /help/ depends on where the data lies:
        // for the sheet the text must end in "/help/sheet.html".
        EXPECT_TRUE(page.endsWith(QStringLiteral("/help/") + c.page)) << page.toStdString();
        // Each tool is hidden again before the next is shown; the sheet stays up throughout.
        if (c.tool != 0)
            app().AppWindows().Item(c.tool).SetVisible(false);
    }
    qApp->removeEventFilter(&f1);
}

// Starting Levels has a page of its own and no Help button: F1 opens that page, not the
// contents.
TEST_F(HelpKeyDesktopTest, F1InStartingLevelsOpensItsPage) {
    showMain();
    HelpKey f1;
    qApp->installEventFilter(&f1);
    const auto project = app().ActiveProject();
    auto branch = project->Branches()->Count() > 0 ? project->Branches()->Item(1)
                                                   : project->Branches()->Add();
    QString page;
    // The answer has to be in place before ShowModal below, which does not return until the dialog
    // ends. It presses the key while the dialog is up, keeps the page in the outer variable and
    // rejects the dialog to let ShowModal return.
    prompts_->AnswerDialog([&](QDialog& d) {
        d.show();
        ASSERT_TRUE(testing::waitForExposed(&d));
        page = pressF1In(&d);
        d.reject();
    });
    auto dialog = app().Forms().NewStartLevelForm();
    ASSERT_TRUE(dialog);
    dialog->SetAppObject(&app());
    dialog->SetFromBranch(branch);
    dialog->ShowModal();
    EXPECT_TRUE(page.endsWith(QStringLiteral("/help/start-levels.html"))) << page.toStdString();
    qApp->removeEventFilter(&f1);
}

// Each dialog opens with F1 the page its Help button opens, or its own page when it has a page
// and no button; none falls back to the contents.
TEST_F(HelpKeyDesktopTest, F1InEachDialogOpensThatDialogsOwnPage) {
    QtMainWindow& main = showMain();
    HelpKey f1;
    qApp->installEventFilter(&f1);
    const auto project = app().ActiveProject();
    auto branch = project->Branches()->Count() > 0 ? project->Branches()->Item(1)
                                                   : project->Branches()->Add();
    // F1 in a modal dialog, pressed while it is up; `open` shows it.
    const auto inModal = [&](const std::function<void()>& open) {
        QString page;
        prompts_->AnswerDialog([&](QDialog& d) {
            d.show();
            // A failed wait is recorded without leaving the lambda, so reject() is still reached
            // and the modal loop ends.
            EXPECT_TRUE(testing::waitForExposed(&d));
            page = pressF1In(&d);
            d.reject();
        });
        // Called only after the answer is set, and blocks until that answer has rejected the
        // dialog; by then `page` is filled.
        open();
        return page;
    };
    // For windows that do not block: the caller opens the window first and passes it in. A null
    // pointer becomes the text "no window", which matches no page and shows up in the failure
    // message.
    const auto inModeless = [&](QWidget* window) {
        if (window == nullptr)
            return QStringLiteral("no window");
        EXPECT_TRUE(testing::waitForExposed(window));
        const QString page = pressF1In(window);
        window->close();
        return page;
    };
    // Declared outside the table because it is shown without blocking and its row captures it by
    // reference; it has to outlive the call that shows it.
    dialogs::QtOptionsDialog preferences;
    const struct Case {
        const char* dialog;
        // Stored here and run only when the loop reaches the row, so the dialogs open one after
        // another and not while the table is built.
        std::function<QString()> pressF1;
        const char* page;
    } cases[] = {
        {"Preferences, on its Colors page",
         [&] {
             preferences.SetAppObject(&app());
             preferences.Show();
             // Tabs count from 0, so this is the fifth. It is chosen before F1 is pressed because
             // the expected page belongs to that tab, not to the dialog as a whole.
             preferences.findChild<QTabBar*>("tabOption")->setCurrentIndex(4);
             return inModeless(&preferences);
         },
         "9145.html"},
        {"Project Settings, on its Frequencies tab",
         [&] {
             app().EditSettings(2);
             return inModeless(dynamic_cast<QWidget*>(main.SettingsForm()));
         },
         "9108.html"},
        {"Replace",
         [&] {
             main.Menu(78);
             // Looked up by object name among the main window's descendants; if the menu command
             // opened nothing, the null result ends as "no window".
             return inModeless(main.findChild<QWidget*>("frmFindReplace"));
         },
         "9611.html"},
        {"Bookmarks", [&] { return inModal([&] { app().ShowBookmarks(); }); }, "bookmarks.html"},
        {"Execute a macro function",
         [&] {
             return inModal([&] {
                 // Lives inside the `open` lambda, so it exists for the whole modal run and is
                 // gone before the next row starts.
                 ExecuteMacroDialog dialog;
                 dialog.SetAppObject(&app());
                 dialog.ShowModal();
             });
         },
         "macros.html"},
        {"Edit Comment",
         [&] {
             return inModal([&] {
                 auto dialog = app().Forms().NewEditCommentForm();
                 dialog->SetAppObject(&app());
                 dialog->SetOwner(branch);
                 dialog->ShowModal();
             });
         },
         "comments.html"},
        {"the import's options",
         [&] {
             return inModal([&] {
                 auto dialog = app().Forms().NewDAGetOptionsForm();
                 dialog->SetAppObject(&app());
                 dialog->ShowModal();
             });
         },
         "9600.html"},
        {"the error prompt",
         [&] {
             return inModal([&] {
                 auto dialog = app().Forms().NewErrorForm();
                 dialog->SetCaption("Orvdesk.Test");
                 dialog->SetErrorText("#5: Invalid procedure call or argument.");
                 dialog->ShowModal();
             });
         },
         "9003.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const QString page = c.pressF1();
        // The trace names the dialog and the message shows the page that did open, so a fall back
        // to the contents can be told from no page at all, which prints as an empty string.
        EXPECT_TRUE(page.endsWith(QStringLiteral("/help/") + c.page)) << page.toStdString();
    }
    // Taken off while f1 still exists, so the application object, which outlives this test, is not
    // left with its filter.
    qApp->removeEventFilter(&f1);
}

}  // namespace
}  // namespace orvdesk
