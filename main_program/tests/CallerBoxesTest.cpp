// Which boxes a script's Quit ends: its own, those of the window it showed, and none of another
// client's or of the designer's work in another client's window, nor a question the designer has
// up; a box opened from a dialog ends before that dialog.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "automation/CallerBoxes.h"

namespace orvdesk {
namespace {

class CallerBoxesTest : public ::testing::Test {
  protected:
    ~CallerBoxesTest() override {
        // A box opened from another goes with it: the last made goes first.
        for (auto at = shown_.rbegin(); at != shown_.rend(); ++at)
            delete at->data();
    }

    // A modal box shown while a call of `client` (none: the designer) runs.
    QDialog* box(QWidget* parent, QObject* client = nullptr) {
        auto* shown = new QDialog(parent);
        shown->setModal(true);
        shown_.emplace_back(shown);
        if (client != nullptr) {
            const CallerBoxes::Call call(boxes_, client);
            shown->show();
        } else {
            shown->show();
        }
        return shown;
    }
    // The boxes a Quit of `client` ends, in the order it ends them.
    std::vector<const QDialog*> ended(const QObject* client, const QWidget* main,
                                      bool anotherWindowShown = false) {
        std::vector<const QDialog*> boxes;
        for (const QPointer<QDialog>& b :
             CallerBoxes::EndedByQuitOf(client, main, anotherWindowShown))
            boxes.push_back(b.data());
        return boxes;
    }

    CallerBoxes boxes_;
    QObject scriptA_;
    QObject scriptB_;
    QWidget mainOfB_;
    std::vector<QPointer<QDialog>> shown_;
};

TEST_F(CallerBoxesTest, AQuitEndsOnlyTheBoxesOfItsOwnCallsAndWindow) {
    mainOfB_.show();
    // A hidden script's macro, standing over no window.
    QDialog* macroOfA = box(nullptr, &scriptA_);
    // The designer's dialog in B's window, and Qt's box over it.
    QDialog* openInB = box(&mainOfB_);
    QDialog* notFound = box(openInB);

    EXPECT_EQ(ended(&scriptB_, &mainOfB_), (std::vector<const QDialog*>{notFound, openInB}));
    EXPECT_EQ(ended(&scriptA_, nullptr, true), std::vector<const QDialog*>{macroOfA});
}

// The designer's dialog made for no window (asked for while no window of the program was
// active), with Qt's box over it: the Quit that ends it ends the box first, and another client's
// Quit, while a window is still shown for someone, ends neither.
TEST_F(CallerBoxesTest, TheDesignersDialogOfNoWindowGoesWithTheLastWindowBoxFirst) {
    QDialog* open = box(nullptr);
    QDialog* notFound = box(open);

    EXPECT_EQ(ended(&scriptA_, nullptr, true), std::vector<const QDialog*>{});
    EXPECT_EQ(ended(&scriptB_, &mainOfB_, false), (std::vector<const QDialog*>{notFound, open}));
}

// A box over a dialog a script's call put up is that script's, though no call was running as
// the box came up.
TEST_F(CallerBoxesTest, ABoxOverADialogOfAScriptsCallIsThatScripts) {
    QDialog* asked = box(nullptr, &scriptA_);
    QDialog* over = box(asked);

    EXPECT_EQ(CallerBoxes::ClientOf(over), &scriptA_);
    EXPECT_EQ(ended(&scriptB_, &mainOfB_, false), std::vector<const QDialog*>{});
    EXPECT_EQ(ended(&scriptA_, nullptr, true), (std::vector<const QDialog*>{over, asked}));
}

// The designer's question in the quitting window (saving over a file changed on disk), asked
// straight from the window or from a dialog of it, is the designer's to answer: the Quit ends
// neither it nor the dialog it came from, where it ends a notice with only its OK. A script's own
// question is the script's, and goes with its Quit.
TEST_F(CallerBoxesTest, AQuitLeavesTheDesignersQuestionsAndTheDialogsTheyCameFrom) {
    mainOfB_.show();
    const auto message = [&](QWidget* parent, QMessageBox::StandardButtons buttons,
                             QObject* client = nullptr) {
        auto* shown = new QMessageBox(QMessageBox::Question, "Orvane", "?", buttons, parent);
        shown->setModal(true);
        shown_.emplace_back(shown);
        if (client != nullptr) {
            const CallerBoxes::Call call(boxes_, client);
            shown->show();
        } else {
            shown->show();
        }
        return shown;
    };
    message(&mainOfB_, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QDialog* saveAs = box(&mainOfB_);
    message(saveAs, QMessageBox::Yes | QMessageBox::No);
    QDialog* notice = message(&mainOfB_, QMessageBox::Ok);
    QDialog* alert = message(&mainOfB_, QMessageBox::Ok | QMessageBox::Cancel, &scriptB_);

    const std::vector<const QDialog*> boxes = ended(&scriptB_, &mainOfB_);
    EXPECT_EQ(std::set<const QDialog*>(boxes.begin(), boxes.end()),
              (std::set<const QDialog*>{notice, alert}));
}

}  // namespace
}  // namespace orvdesk
