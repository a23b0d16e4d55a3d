// Where keys go around every kind of box the program can show, as one table on a real X server
// with a window manager (scripts/with-xvfb.sh): each box answered by Enter, Escape or a click on
// its default button, with keys typed under it or right after the answer, at 0, 20 and 120 ms a
// key, and once clicked while the window manager, held up, holds the click back. Keys typed under
// a box over the sheet are held for the sheet; under a modal question they are the question's.
// Keys typed after the answer reach the window the answer leaves in front, and in the main window
// the sheet in front, never another control of it. Every box the
// program's sources show is of a kind some row raises. ctest runs this file in English and under
// a comma-decimal locale, its boxes dealt out to shards.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTableView>

#include <brannoc/Brannoc.h>
#include <kallow/DesignerInput.h>
#include <kallow/WindowFamily.h>

#include <algorithm>
#include <signal.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DesignerScript.h"
#include "ProgramBoxes.h"
#include "shell/Options.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using testing::boxTitled;
using testing::Designer;
using testing::hasKeyboard;
using testing::shown;
using testing::TypedInto;

enum class Answer { Enter, Escape, Click };

// The kind of box each row raises. Where keys go around a box depends on its kind, a box beside
// its window that holds what is typed for that window (Notice) or a modal question with its
// buttons, and on whether the designer asked for it, which the prompt service judges as it shows
// the box, whoever shows it: a row of each kind meets every box of that kind.
struct Kind {
    const char* row;
    bool notice;
    const char* buttons;
    QMessageBox::StandardButtons shown;
};
const Kind kRaised[] = {
    {"the refused code's box", true, "Ok", QMessageBox::Ok},
    {"the Powering box", true, "Ok", QMessageBox::Ok},
    {"Find's searched box", false, "Ok", QMessageBox::Ok},
    {"Start Levels' refusal box", false, "Ok", QMessageBox::Ok},
    {"the Delete question", false, "OkCancel", QMessageBox::Ok | QMessageBox::Cancel},
    {"the overwrite question", false, "YesNo", QMessageBox::Yes | QMessageBox::No},
    {"Open's save question", false, "YesNoCancel",
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
};

// One box of the table: how the designer brings it up, which window it is, and which window has
// the keyboard once it is answered.
struct Box {
    std::string name;
    std::function<void()> raise;
    std::function<QMessageBox*()> up;
    std::function<QWidget*(Answer)> after;
    // A box over the sheet, which holds a code typed under it for the sheet; else a modal
    // question, which takes what is typed under it.
    bool overSheet = false;
    std::function<void()> reset = [] {};
};

class KeyTableDesktopTest : public testing::SheetInFrontFixture {
  protected:
    // Keys typed `pace` ms apart by one xdotool run while the program reads on, with the click on
    // `button` before or after them when one answers the box. A window manager that looks at
    // every click before it passes it on, held up (`managerLate`), passes the click on only once
    // every key has been typed, which the window system sends on at once.
    static void typeAround(QProcess& run, const QStringList& before, QAbstractButton* button,
                           const QStringList& after, int pace, bool managerLate) {
        QStringList args;
        const auto keys = [&](const QStringList& k) {
            if (!k.isEmpty())
                args << QStringList{"key", "--delay", QString::number(pace)} << k;
        };
        keys(before);
        if (button != nullptr) {
            const QPoint at = button->mapToGlobal(button->rect().center());
            args << QStringList{"mousemove", QString::number(at.x()), QString::number(at.y()),
                                "click", "1"};
        }
        keys(after);
        if (!managerLate) {
            run.start("xdotool", args);
            return;
        }
        const pid_t manager = qEnvironmentVariableIntValue("ORVANE_WM_PID");
        ASSERT_GT(manager, 0) << "no window manager to hold up";
        ASSERT_EQ(kill(manager, SIGSTOP), 0);
        run.start("xdotool", args);
        run.waitForFinished(10000);
        kill(manager, SIGCONT);
    }

    // Runs every answer, moment and pace of `box`.
    void runTable(const Box& box) {
        const auto kind = std::find_if(std::begin(kRaised), std::end(kRaised),
                                       [&](const Kind& k) { return box.name == k.row; });
        ASSERT_NE(kind, std::end(kRaised)) << box.name << " has no kind in the table";
        kind_ = &*kind;
        for (const Answer answer : {Answer::Enter, Answer::Escape, Answer::Click}) {
            for (const bool under : {true, false}) {
                for (const int pace : {0, 20, 120}) {
                    const char* how = answer == Answer::Enter    ? "Enter"
                                      : answer == Answer::Escape ? "Escape"
                                                                 : "a click";
                    SCOPED_TRACE(box.name + ", answered by " + how + ", keys typed " +
                                 (under ? "under it" : "after it") + " at " +
                                 std::to_string(pace) + " ms");
                    runCase(box, answer, under, pace);
                    if (HasFailure())
                        return;
                }
            }
        }
        SCOPED_TRACE(box.name + ", answered by a click the window manager passes on late, keys " +
                     "typed after it");
        runCase(box, Answer::Click, false, 0, true);
    }

    void runCase(const Box& box, Answer answer, bool under, int pace, bool managerLate = false) {
        const std::vector<std::string> before = codes();
        QPointer<QMessageBox> up;
        // The box's window as typed into: a question is deleted as soon as it is answered, and
        // what it took is still looked up by it.
        const QWidget* upWindow = nullptr;
        QPointer<QWidget> after;
        QProcess designer;
        TypedInto typed;
        // Under a box over the sheet, a whole code, which the sheet takes once the box is
        // answered; under a question, keys without an Enter, which would answer it.
        const QStringList code =
            box.overSheet ? QStringList{"7", "7", "Return"} : QStringList{"7", "7"};
        const std::string failed =
            Designer()
                .Do("raise the box", box.raise)
                .Then(
                    "the box in front",
                    [&] {
                        up = box.up();
                        upWindow = up.data();
                        return up != nullptr && hasKeyboard(up);
                    },
                    [&] {
                        EXPECT_EQ(up->standardButtons(), kind_->shown)
                            << "not the buttons of the row's kind";
                        EXPECT_EQ(up->property(kallow::PromptService::kEmulatedModal).toBool(),
                                  kind_->notice)
                            << "not the row's kind of box";
                        after = box.after(answer);
                        typed.Clear();
                        const QString key = answer == Answer::Enter ? "Return" : "Escape";
                        QAbstractButton* click =
                            answer == Answer::Click ? up->defaultButton() : nullptr;
                        const QStringList answerKeys =
                            click != nullptr ? QStringList{} : QStringList{key};
                        if (under)
                            typeAround(designer, code, click, answerKeys, pace, managerLate);
                        else
                            typeAround(designer, answerKeys, click, code, pace, managerLate);
                    })
                .Then(
                    "the keys in where they go",
                    [&] {
                        if (designer.state() != QProcess::NotRunning ||
                            (!up.isNull() && up->isVisible()))
                            return false;
                        if (box.overSheet)
                            return codes().size() == before.size() + 1 && sheetHasKeyboard();
                        // A dialog the answer opens comes once it is answered.
                        if (after.isNull())
                            after = box.after(answer);
                        if (after.isNull() || !hasKeyboard(after))
                            return false;
                        // After the answer the keys reach the window that has the keyboard
                        // next; under a question, they were the question's.
                        const QString landed = typed[after.data()];
                        return under ? landed.isEmpty() && typed[upWindow].startsWith("77")
                                     : landed.endsWith("77");
                    },
                    // A modal dialog the question went back to ends here, inside its own loop.
                    [&] {
                        if (!box.overSheet)
                            testing::RejectShownDialogs();
                    })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "") << "typed into the box: \"" << typed[upWindow].toStdString()
                              << "\", after it: \"" << typed[after.data()].toStdString()
                              << "\"";
        if (box.overSheet) {
            std::vector<std::string> expected = before;
            expected.push_back("77.7");
            EXPECT_EQ(codes(), expected);
        } else {
            EXPECT_EQ(codes(), before);
        }
        testing::RejectShownDialogs();
        box.reset();
        toKeyInRow();
        testing::waitFor([&] { return sheetHasKeyboard(); });
    }

    static QMessageBox* modalBox() {
        return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    }

    const Kind* kind_ = nullptr;
};

TEST_F(KeyTableDesktopTest, TheRefusedCodesBox) {
    runTable({"the refused code's box", [] { type("n Return"); },
              [] {
                  QMessageBox* box = boxTitled("Orvane");
                  return box != nullptr && box->text().startsWith("The key-in code") ? box
                                                                                      : nullptr;
              },
              [this](Answer) { return window_; }, true});
    // Every code held under a box or typed after it is in, and the key-in row has the keyboard.
    window_->grab().save(QString::fromStdString(picture("key-table-refused-code").string()));
}

TEST_F(KeyTableDesktopTest, ThePoweringBox) {
    runTable({"the Powering box",
              [this] { window_->PoweringNotice(brannoc::orvdResultPowerNoPowerSupply); },
              [] { return boxTitled("Powering"); }, [this](Answer) { return window_; }, true});
}

TEST_F(KeyTableDesktopTest, TheSearchedBox) {
    QPointer<QWidget> find;
    runTable({"Find's searched box",
              [&] {
                  sheets().Window(branch_)->GotoItem(1);
                  {
                      // As the designer's pick from the menu.
                      const kallow::DesignerInput::Handling pick;
                      window_->Menu(76);
                  }
                  testing::waitFor([&] {
                      find = window_->findChild<QDialog*>("frmFindReplace");
                      return find != nullptr && hasKeyboard(find);
                  });
                  auto* what = find->findChild<QLineEdit*>("txtFind");
                  what->setText("zzzq");
                  what->setFocus();
                  type("Return");
              },
              [] {
                  QMessageBox* box = boxTitled("Find");
                  return box != nullptr && box->text() == "Selected range has been searched."
                             ? box
                             : nullptr;
              },
              [&](Answer) { return find.data(); }, false,
              [&] {
                  if (find != nullptr)
                      find->close();
              }});
}

TEST_F(KeyTableDesktopTest, TheStartLevelsRefusalBox) {
    QPointer<QWidget> levels;
    runTable({"Start Levels' refusal box",
              [&] {
                  // Start Levels runs in an event loop of its own: the level is typed from inside
                  // it, once the dialog has the keyboard.
                  type("alt+b l");
                  auto* typed = new QTimer(window_);
                  QObject::connect(typed, &QTimer::timeout, [&levels, typed] {
                      levels = shown([](QWidget* w) { return w->objectName() == "frmStartLevel"; });
                      if (levels == nullptr || !hasKeyboard(levels))
                          return;
                      typed->stop();
                      typed->deleteLater();
                      type((orvane::testing::NumberKeys("9999.9999") << "Return").join(' '));
                  });
                  typed->start(20);
              },
              [&] {
                  QMessageBox* box = modalBox();
                  return box != nullptr && kallow::OpenerOf(box) == levels.data() ? box : nullptr;
              },
              [&](Answer) { return levels.data(); }, false});
    EXPECT_EQ(branch_->BranchInput(0).ToDouble(), 38.0) << "no answer stored a level";
}

TEST_F(KeyTableDesktopTest, TheDeleteQuestion) {
    app().Options().SetWarnDeleteBranch(true);
    const BranchPtr trunk = project_->Branches()->Add();
    trunk->SetName("Trunk A");
    trunk->AddItem("150.7");
    runTable({"the Delete question",
              [&] {
                  sheets().SetVisible(trunk, true);
                  sheets().Window(trunk)->SetFocus();
                  type("alt+b e");
              },
              [] {
                  QMessageBox* box = modalBox();
                  return box != nullptr &&
                                 box->text() ==
                                     "Proceed with deletion of branch and all its sub-branches?"
                             ? box
                             : nullptr;
              },
              [this](Answer) { return window_; }, false});
    EXPECT_EQ(project_->Branches()->Count(), 2) << "every answer kept the branch";
}

TEST_F(KeyTableDesktopTest, TheSaveQuestionOfOpen) {
    app().Options().SetWarnSaveProject(true);
    QPointer<QFileDialog> saveAs;
    runTable({"Open's save question",
              [this] {
                  project_->SetDirty(true);
                  type("ctrl+o");
              },
              [] {
                  QMessageBox* box = modalBox();
                  return box != nullptr &&
                                 box->text() == "Save changes to Project before proceeding?"
                             ? box
                             : nullptr;
              },
              // Yes saves the untitled design first: Save As is the answer's.
              [this](Answer answer) -> QWidget* {
                  if (answer == Answer::Escape)
                      return window_;
                  return shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w); });
              },
              false});
    EXPECT_TRUE(project_->File().empty()) << "no answer saved the design or opened another";
}

TEST_F(KeyTableDesktopTest, TheOverwriteQuestion) {
    const std::filesystem::path designs = folder_ / "designs";
    std::filesystem::create_directories(designs);
    const std::filesystem::path other = designs / "o.dsgn";
    {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        plant::Equip(*design);
        design->Save(other.string());
    }
    QPointer<QFileDialog> dialog;
    runTable({"the overwrite question",
              [&] {
                  // Save As runs its dialog in an event loop of its own: the name is typed from
                  // inside it, once the dialog has the keyboard.
                  QTimer::singleShot(0, window_, [this] {
                      // As the designer's pick from the menu.
                      const kallow::DesignerInput::Handling pick;
                      window_->Menu(15);
                  });
                  auto* named = new QTimer(window_);
                  QObject::connect(named, &QTimer::timeout, [&dialog, named, other] {
                      dialog = qobject_cast<QFileDialog*>(
                          shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w); }));
                      if (dialog == nullptr || !hasKeyboard(dialog))
                          return;
                      named->stop();
                      named->deleteLater();
                      type("ctrl+a");
                      typeText(QString::fromStdString(other.string()));
                      type("Return");
                  });
                  named->start(20);
              },
              [&] {
                  QMessageBox* box = modalBox();
                  return box != nullptr && kallow::OpenerOf(box) == dialog.data() ? box
                                                                                   : nullptr;
              },
              [&](Answer) { return dialog.data(); }, false});
    EXPECT_NE(project_->File(), other.string()) << "No kept the design on disk as it was";
}

// Every box the program can show is of a kind a row of the table raises, so that the table meets
// a box added later by its kind, or fails naming it.
TEST(KeyTableKinds, EveryBoxTheProgramCanShowIsOfAKindTheTableRaises) {
    const std::vector<testing::ProgramBox> boxes = testing::ProgramBoxes();
    ASSERT_GT(boxes.size(), 50u) << "the program's sources were not read";
    for (const testing::ProgramBox& box : boxes) {
        // Windows that are no message box have their own tests. The prompt service passing a
        // call on to the service that answers it shows no box of its own. A script's Alert offers the buttons the script names; it never comes as the
        // answer to the designer's key, and the unasked-box test raises it.
        if (box.forwarded || box.buttons.empty())
            continue;
        const bool raised =
            std::any_of(std::begin(kRaised), std::end(kRaised), [&](const Kind& kind) {
                return kind.notice == box.notice && box.buttons == kind.buttons;
            });
        EXPECT_TRUE(raised) << box.place << ": " << box.call << " shows "
                            << (box.notice ? "a box beside its window" : "a modal question")
                            << " with the buttons " << box.buttons
                            << ", a kind no row of the table raises";
    }
}

// The table is read from the sources, not listed: it finds the windows the program shows that are
// no message box (a script's print preview and report, through the service that judges whether
// the designer asked for them), the boxes of a QMessageBox the program builds itself (Project
// Settings' frequency warning), the About box, a dialog run past the service (a macro's window),
// and the utilities program's boxes.
TEST(KeyTableKinds, TheBoxesReadFromTheSourcesIncludeWindowsAndTheUtilitiesBoxes) {
    const std::vector<testing::ProgramBox> boxes = testing::ProgramBoxes();
    const auto found = [&](const char* file, const char* call,
                           std::function<bool(const testing::ProgramBox&)> is) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const testing::ProgramBox& box) {
            return box.place.starts_with(file) && box.call.starts_with(call) && is(box);
        });
    };
    const auto shownWindow = [](const testing::ProgramBox& box) {
        return box.window && !box.pastPrompts;
    };
    EXPECT_TRUE(
        found("main_program/windows/report/QtPrintPreview.cpp:", "ShowWindow(", shownWindow))
        << "the print preview";
    EXPECT_TRUE(
        found("main_program/windows/report/QtReportModule.cpp:", "ShowWindow(", shownWindow))
        << "the report window";
    EXPECT_TRUE(
        found("main_program/dialogs/QtSettingsDialog.cpp:", "RunDialog(",
              [](const testing::ProgramBox& box) { return !box.window && box.buttons == "YesNo"; }))
        << "Project Settings' frequency warning";
    EXPECT_TRUE(found("platform/kallow/KallowDialog.cpp:", "About(",
                      [](const testing::ProgramBox& box) { return box.buttons == "Ok"; }))
        << "the About box";
    EXPECT_TRUE(found("main_program/macros/JsMacroEngine.cpp:", "running.exec()",
                      [](const testing::ProgramBox& box) { return box.pastPrompts; }))
        << "a macro's window";
    const auto utilities =
        std::count_if(boxes.begin(), boxes.end(), [](const testing::ProgramBox& box) {
            return box.program == "fennick" && !box.window && !box.buttons.empty();
        });
    EXPECT_GE(utilities, 15) << "the utilities program's boxes";
    EXPECT_TRUE(found("utilities/fennick/windows/NoiseDistortionWindow.cpp:", "Message(",
                      [](const testing::ProgramBox& box) {
                          return box.buttons == "YesNoCancel" && box.program == "fennick";
                      }))
        << "the noise and distortion window's save question";
}

}  // namespace
}  // namespace orvdesk
