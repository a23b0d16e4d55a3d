#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <string>
#include <tuple>

#include <kallow/PromptService.h>

#include "SheetFixture.h"
#include "WhenABoxIsUp.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk::sheet_close_under_boxes {
namespace {

// The sheets' registry with the program's own Start Levels and Modify Branches dialogs, whose
// loops the close meets.
class RealDialogs : public testing::SheetRegistry {
  public:
    std::unique_ptr<StartLevelDialog> NewStartLevelForm() override {
        return QtFormRegistry::NewStartLevelForm();
    }
    std::unique_ptr<ModifyBranchesDialog> NewModifyBranchesForm() override {
        return QtFormRegistry::NewModifyBranchesForm();
    }
};

void press(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

void doubleClick(QWidget* widget) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2),
                      widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &click);
}

// A command of the sheet that brings up a box and waits in its loop; it has returned when the
// call does.
struct BoxCase {
    const char* name;
    std::function<void(brannoc::Project&, SheetWindow&)> command;
};

const BoxCase kBoxes[] = {
    {"NoDevicesQuestion",
     [](brannoc::Project& project, SheetWindow& sheet) {
         project.Devices()->Clear();
         press(sheet.Sheet(), Qt::Key_Asterisk, QStringLiteral("*"));
     }},
    // A splitter's code without its through leg, committed as the cell editor closes.
    {"ModifyBranches",
     [](brannoc::Project&, SheetWindow& sheet) {
         sheet.Sheet()->setCurrentIndex(sheet.Sheet()->model()->index(1, sheetcol::Code - 1));
         press(sheet.Sheet(), Qt::Key_Slash, QStringLiteral("/"));
         QWidget* editor = QApplication::focusWidget();
         ASSERT_NE(editor, sheet.Sheet());
         press(editor, Qt::Key_8, QStringLiteral("8"));
         press(editor, Qt::Key_Return, QStringLiteral("\r"));
     }},
    {"StartLevels",
     [](brannoc::Project&, SheetWindow& sheet) { doubleClick(sheet.StartLevel(0)); }},
    {"Comments",
     [](brannoc::Project&, SheetWindow& sheet) {
         doubleClick(sheet.findChild<QStatusBar*>("stbBranch"));
     }},
};

enum class Close { All, Hide, NewProject, RemoveBranch };

using orvane::testing::WhenABoxIsUp;

class SheetCloseUnderBoxesTest : public testing::PlantWindowFixture,
                                 public ::testing::WithParamInterface<std::tuple<BoxCase, Close>> {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        app_ =
            std::make_unique<AppClass>(AppClass::Services{&forms, &ui_, settings_.get(), nullptr});
        showEmptyPlant();
        // Freed memory is overwritten: a sheet used after it was deleted fails here, at once.
        mallopt(M_PERTURB, 0x5a);
    }
    void TearDown() override {
        mallopt(M_PERTURB, 0);
        PlantWindowFixture::TearDown();
    }

    RealDialogs forms;
};

TEST_P(SheetCloseUnderBoxesTest, TheSheetsBoxEndsAndTheSheetClosesOnceItsCommandHasReturned) {
    const auto& [box, close] = GetParam();
    const BranchPtr trunk = branch("Trunk", {"*10.1"});
    QPointer<SheetWindow> sheet = open(trunk).Form();
    ASSERT_NE(sheet, nullptr);

    // The real boxes from here, ended by the script's call.
    kallow::PromptService::Install(nullptr);
    bool boxEnded = false;
    bool forgotten = false;
    WhenABoxIsUp call([&](QDialog& up) {
        switch (close) {
            case Close::All:
                sheets().CloseAllBranches();
                break;
            case Close::Hide:
                sheets().SetVisible(trunk, false);
                break;
            case Close::NewProject:
                app().NewProject("");
                break;
            case Close::RemoveBranch:
                project->Branches()->Remove(trunk);
                break;
        }
        boxEnded = !up.isVisible();
        // The script's call answers with the sheet gone from the set, as it always has.
        forgotten = sheets().Window(trunk) == nullptr && !sheets().Visible(trunk);
        // Not left hanging where the call leaves it up.
        if (!boxEnded)
            QTimer::singleShot(0, &up, [&up] { up.reject(); });
    });
    box.command(*project, *sheet);

    ASSERT_TRUE(call.shown) << "the command brought up no box";
    EXPECT_TRUE(boxEnded) << "the call left the sheet's box up";
    EXPECT_TRUE(forgotten) << "the set still had the sheet when the call answered";
    ASSERT_FALSE(sheet.isNull()) << "the sheet was deleted under its own command";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }));
    // No window of a design that has gone stays behind, and the set's windows are all its own.
    for (QtBranchWindow* open : sheets().Windows()) {
        ASSERT_NE(open->Form(), nullptr);
        EXPECT_NE(open->Branch(), trunk);
        EXPECT_TRUE(app().ActiveProject()->Branches()->BranchCollection().Find(
                        open->Branch()->Key()) != nullptr);
    }
    EXPECT_EQ(sheets().Count(), close == Close::NewProject ? 1 : 0);
}

std::string caseName(const ::testing::TestParamInfo<SheetCloseUnderBoxesTest::ParamType>& info) {
    static const char* const kCloses[] = {"CloseAll", "Hide", "NewProject", "RemoveBranch"};
    return std::string(std::get<0>(info.param).name) +
           kCloses[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(SheetCloseUnderBoxes, SheetCloseUnderBoxesTest,
                         ::testing::Combine(::testing::ValuesIn(kBoxes),
                                            ::testing::Values(Close::All, Close::Hide,
                                                              Close::NewProject,
                                                              Close::RemoveBranch)),
                         caseName);

}  // namespace
}  // namespace orvdesk::sheet_close_under_boxes
