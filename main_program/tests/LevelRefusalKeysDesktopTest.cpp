// Keys typed on through a dialog's refusal of a level, on a real X server with a window manager
// (scripts/with-xvfb.sh): the box is answered by the Enter typed for it, and the level typed
// next is the one stored, however fast it follows and however busy the machine. ctest runs this
// file once in English and once under a comma-decimal locale.
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

#include <brannoc/Brannoc.h>

#include <initializer_list>
#include <string>

#include "DesignerScript.h"

namespace orvdesk {
namespace {

using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

class LevelRefusalKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    // "9999.9999" as the designer types it in the running locale, key by key.
    static QStringList refusedLevel() { return orvane::testing::NumberKeys("9999.9999"); }
    static QWidget* startLevels() {
        return shown([](QWidget* w) { return w->objectName() == "frmStartLevel"; });
    }
    static QMessageBox* refusal() {
        return qobject_cast<QMessageBox*>(
            shown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }));
    }
    // Keys sent `pace` ms apart by one xdotool run while the program reads on.
    static void typeRun(QProcess& run, const QStringList& keys, int pace) {
        run.start("xdotool", QStringList{"key", "--delay", QString::number(pace)} + keys);
    }
    // Start Levels opened from the sheet with Alt+B L, up to its first level box in front; the
    // script goes on inside the dialog's own event loop.
    static Designer openStartLevels() {
        Designer designer;
        designer.Do("Alt+B L", [] { type("alt+b l"); }).Then("Start Levels in front", [] {
            QWidget* dialog = startLevels();
            return dialog != nullptr && hasKeyboard(dialog) && dialog->focusWidget() != nullptr &&
                   dialog->focusWidget()->objectName() == "txtStartLev0";
        });
        return designer;
    }
    // Start Levels with the refused level typed, its box in front, and `keys` typed behind it
    // `pace` ms apart.
    static Designer refusalInFront(QProcess& designer, const QStringList& keys, int pace) {
        Designer script = openStartLevels();
        script
            .Do("the refused level",
                [&designer] { typeRun(designer, refusedLevel() + QStringList{"Return"}, 0); })
            .Then(
                "its box in front",
                [&designer] {
                    QMessageBox* box = refusal();
                    return designer.state() == QProcess::NotRunning && box != nullptr &&
                           hasKeyboard(box);
                },
                [&designer, keys, pace] { typeRun(designer, keys, pace); });
        return script;
    }
    // Start Levels gone with nothing left up; until then what its first level box holds is
    // kept for a failure to tell.
    bool closedWithNoBox() {
        QWidget* dialog = startLevels();
        if (auto* box = dialog != nullptr ? dialog->findChild<QLineEdit*>("txtStartLev0") : nullptr)
            firstLevel_ = box->text().toStdString();
        return dialog == nullptr && refusal() == nullptr;
    }
    // The refused level's box in front, `keys` typed behind it `pace` ms apart, and Start
    // Levels closed with 100 the level stored; the level is set back for the next round.
    void answerAndStore100(const QStringList& keys, int pace) {
        QProcess designer;
        const std::string failed =
            refusalInFront(designer, keys, pace)
                .Then("Start Levels closed",
                      [&] { return designer.state() == QProcess::NotRunning && closedWithNoBox(); })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "") << "the first level box holds \"" << firstLevel_ << "\"";
        EXPECT_EQ(branch_->BranchInput(0).ToDouble(), 100.0);
        testing::RejectShownDialogs();
        branch_->SetBranchInput(0, plant::dB(38));
        toKeyInRow();
    }
    // The refused level's box in front, answered by each of `answers` in turn, and "100" Enter
    // typed at once behind it on a busy machine: 100 is the level stored, however the box went.
    void answerAndTypeAtOnce(std::initializer_list<const char*> answers) {
        const testing::BusyCores busy;
        for (const char* answer : answers) {
            SCOPED_TRACE(answer);
            answerAndStore100({answer, "1", "0", "0", "Return"}, 0);
            if (HasFailure())
                return;
        }
    }

    std::string firstLevel_;
};

// The refused level's box, answered by the Enter typed right behind the one that raised it, and
// "100" Enter typed on without a pause: 100 is the level stored.
TEST_F(LevelRefusalKeysDesktopTest, ALevelTypedRightAfterTheRefusalsBoxIsTheOneStored) {
    QProcess designer;
    const std::string failed =
        openStartLevels()
            .Do("the keys",
                [&] {
                    typeRun(
                        designer,
                        refusedLevel() + QStringList{"Return", "Return", "1", "0", "0", "Return"},
                        0);
                })
            .Then("Start Levels closed",
                  [&] { return designer.state() == QProcess::NotRunning && closedWithNoBox(); })
            .Run(20000);
    designer.waitForFinished(10000);
    EXPECT_EQ(failed, "") << "the first level box holds \"" << firstLevel_ << "\"";
    EXPECT_EQ(branch_->BranchInput(0).ToDouble(), 100.0);
}

// The refused level's box in front, answered by Enter or Escape, and "100" Enter typed at once
// behind it on a busy machine: 100 is the level stored.
TEST_F(LevelRefusalKeysDesktopTest, TheLevelTypedAtOnceAfterTheRefusalsBoxIsAnsweredIsStored) {
    answerAndTypeAtOnce({"Return", "Escape"});
}

// As above with the window manager's close (Alt+F4).
TEST_F(LevelRefusalKeysDesktopTest,
       TheLevelTypedAtOnceAfterTheWindowManagerClosesTheRefusalsBoxIsStored) {
    answerAndTypeAtOnce({"alt+F4", "alt+F4", "alt+F4", "alt+F4"});
}

// A key the window manager takes without closing the refused level's box (Shift+Alt+Left, which
// would send the box to a desktop there is none of), and Enter typed at once behind it on a busy
// machine: the Enter still answers the box, and Start Levels is in front again with the level
// refused.
TEST_F(LevelRefusalKeysDesktopTest, AnEnterTypedAfterAnotherWindowManagerKeyAnswersTheRefusalsBox) {
    const testing::BusyCores busy;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess designer;
        const std::string failed =
            refusalInFront(designer, {"shift+alt+Left", "Return"}, 0)
                .Then(
                    "Start Levels in front again",
                    [&] {
                        QWidget* dialog = startLevels();
                        return designer.state() == QProcess::NotRunning && refusal() == nullptr &&
                               dialog != nullptr && hasKeyboard(dialog);
                    },
                    [] { type("Escape"); })
                .Then("Start Levels closed", [&] { return closedWithNoBox(); })
                .Run(20000);
        designer.waitForFinished(10000);
        EXPECT_EQ(failed, "") << "the first level box holds \"" << firstLevel_ << "\"";
        EXPECT_EQ(branch_->BranchInput(0).ToDouble(), 38.0);
        toKeyInRow();
        if (HasFailure())
            return;
    }
}

// With the box up first, Enter and "100" Enter typed 20 ms apart on a busy machine: the box
// takes only the Enter, and the 100 typed after it is stored whole, never a part of it.
TEST_F(LevelRefusalKeysDesktopTest, UnderLoadTheLevelTypedAfterAnsweringTheBoxIsStoredWhole) {
    const testing::BusyCores busy;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        answerAndStore100({"Return", "1", "0", "0", "Return"}, 20);
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace orvdesk
