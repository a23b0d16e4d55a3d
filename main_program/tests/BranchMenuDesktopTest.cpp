// The main window's Branch menu on a real X server with a window manager, in English and under a
// comma-decimal locale (ctest runs this file in both): its check of the node view follows the
// active sheet whoever switched it, and the boxes it opens about the active branch go with that
// branch when a script removes it, as the same boxes opened from the sheet do.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

#include <kallow/DesignerInput.h>
#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WhenABoxIsUp.h"
#include "WindowManagerView.h"
#include "shell/Options.h"
#include "windows/frame/CommandBars.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using orvane::testing::WhenABoxIsUp;
using testing::hasKeyboard;
using testing::keyboardWhere;
using testing::waitFor;

class BranchMenuDesktopTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped())
            return;
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        prompts_ = nullptr;
        showMain();
        project_ = app().ActiveProject();
        project_->SetAutoCalc(false);
        // No powering box comes between the boxes under test.
        project_->SetAutoPower(false);
        plant::Equip(*project_);
    }
    void TearDown() override {
        if (!onDesktop())
            return;
        testing::RejectShownDialogs();
        DesktopFixture::TearDown();
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }
    // A branch of a cable and two taps, its sheet open and active.
    BranchPtr openBranch() {
        const BranchPtr branch = project_->Branches()->Add();
        for (const char* code : {"150.7", "-4", "-2"})
            branch->AddItem(code);
        sheets().SetVisible(branch, true);
        EXPECT_TRUE(waitFor([&] { return sheets().Window(branch) != nullptr; }));
        activate(branch);
        return branch;
    }
    // Gives the sheet of `branch` the keyboard, as a click on it does.
    void activate(const BranchPtr& branch) {
        sheets().Window(branch)->SetFocus();
        EXPECT_TRUE(waitFor([&] {
            return app().ActiveBranch() == branch &&
                   hasKeyboard(sheets().Window(branch)->Form()->Sheet());
        })) << keyboardWhere();
    }
    bool nodeViewChecked() {
        return window_->Bars().Action("Branch Menu", "Node View")->isChecked();
    }

    std::shared_ptr<brannoc::Project> project_;
};

// Branch > NodeView Mode is checked while the active sheet shows its node view, however it was
// switched: by the sheet's own button, by the menu, by a script, or by going to another sheet.
TEST_F(BranchMenuDesktopTest, NodeViewModesCheckFollowsTheActiveSheet) {
    const BranchPtr first = openBranch();
    const BranchPtr second = openBranch();
    QtBranchWindow& sheet = *sheets().Window(second);
    auto* button = sheet.Form()->findChild<QToolButton*>("cmdNodeView");
    ASSERT_NE(button, nullptr);
    click(button->mapToGlobal(button->rect().center()));
    ASSERT_TRUE(waitFor([&] { return sheet.NodeView(); }));
    EXPECT_TRUE(nodeViewChecked()) << "switched on by the sheet's button";

    activate(first);
    EXPECT_FALSE(nodeViewChecked()) << "another sheet, without the node view, is active";
    activate(second);
    EXPECT_TRUE(nodeViewChecked()) << "back on the sheet with the node view";

    {
        const kallow::DesignerInput::Handling pick;
        window_->Menu(118);
    }
    EXPECT_FALSE(sheet.NodeView());
    EXPECT_FALSE(nodeViewChecked()) << "switched off from the menu";
    sheet.SetNodeView(true);
    EXPECT_TRUE(nodeViewChecked()) << "switched on by a script";
}

// The Branch menu's boxes about the active branch: the script removes the branch while the box
// is up. The box ends as cancelled with the call, and nothing acts on the removed branch; a box
// left up is answered OK, as the designer would, to show what it then did.
TEST_F(BranchMenuDesktopTest, TheBranchMenusBoxesGoWithABranchAScriptRemoves) {
    const struct {
        const char* name;
        std::int32_t command;
    } cases[] = {
        {"Set Starting Levels", 110},
        {"Delete Branch", 114},
        {"Clear All Items", 115},
        {"Edit Comment", 116},
    };
    app().Options().SetWarnDeleteBranch(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BranchPtr branch = openBranch();
        branch->SetComment("Kept");
        const QPointer<SheetWindow> sheet = sheets().Window(branch)->Form();
        bool boxEnded = false;
        WhenABoxIsUp call([&](QDialog& up) {
            // What the designer typed before the script's call.
            if (auto* comment = up.findChild<QPlainTextEdit*>("txtComment"))
                comment->setPlainText("Changed");
            project_->Branches()->Remove(branch);
            boxEnded = !up.isVisible();
            if (boxEnded)
                return;
            QTimer::singleShot(0, &up, [&up] {
                QAbstractButton* ok = up.findChild<QPushButton*>("cmdOK");
                if (ok == nullptr)
                    ok = up.findChild<QPushButton*>("cmdButton0");
                if (auto* box = qobject_cast<QMessageBox*>(&up); box && ok == nullptr)
                    ok = box->button(QMessageBox::Ok);
                if (ok != nullptr)
                    ok->click();
                else
                    up.reject();
            });
        });
        // A box that comes after the call's is counted and closed, so that the test fails
        // rather than waits on it.
        int later = 0;
        QTimer sweep;
        QObject::connect(&sweep, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (call.shown && modal != nullptr && modal != call.box.data() && modal->isVisible()) {
                ++later;
                modal->reject();
            }
        });
        sweep.start(50);
        {
            // As the designer's pick from the menu.
            const kallow::DesignerInput::Handling pick;
            window_->Menu(c.command);
        }
        sweep.stop();
        EXPECT_EQ(later, 0) << "a box came about the removed branch";
        ASSERT_TRUE(call.shown) << "the command brought up no box";
        EXPECT_TRUE(boxEnded) << "the box stayed up over the removed branch";
        EXPECT_EQ(branch->Comment(), "Kept") << "the removed branch's comment was changed";
        EXPECT_EQ(sheets().Window(branch), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The removed branch's sheet closes once the command has returned.
        EXPECT_TRUE(waitFor([&] { return sheet.isNull(); }));
    }
}

}  // namespace
}  // namespace orvdesk
