/*
 * Runs the start level dialog on one branch and checks what it shows, stores, refuses and
 * announces. show() blocks until the modal dialog closes, so a test first queues a handler with
 * AnswerDialog; the handler gets the open dialog, works its boxes and ends it, and the test looks
 * at the branch afterwards. SetUp gives the branch 40 to 44 and the project defaults 20 to 24, so
 * a level tells which source it came from. LevelEvents counts the announcements: a successful OK
 * gives five input changes and one recalculation, a refused or cancelled one no input change.
 */
#include <algorithm>
#include <clocale>
#include <functional>
#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "DesignerNumberForm.h"
#include "EditingDialogsFixture.h"
#include "shell/MainProgram.h"
#include "windows/frame/QtMainWindow.h"

namespace orvdesk {
namespace {

using automation::Currency;
using brannoc::Branch;
using brannoc::ProjectEvents;
using kallow::MessageAnswer;

// Counts what the levels dialog makes the model announce.
class LevelEvents : public ProjectEvents {
  public:
    // Called per frequency; the arguments are ignored, since the tests care about the number of
    // announcements and read the levels from the branch.
    void BranchInputChange(const BranchPtr&, std::int16_t) override { ++inputs; }
    void BranchRecalc(const BranchPtr&, std::int32_t) override { ++recalcs; }
    // Open to the tests, which set it back to 0 between passes that share one fixture.
    int inputs = 0;
    int recalcs = 0;
};

// Holds one branch, "Trunk", and the event counter for a test. Both are made ready in SetUp, so a
// test just changes what it is about.
class QtStartLevelDialogTest : public testing::EditingDialogsFixture {
  protected:
    void SetUp() override {
        EditingDialogsFixture::SetUp();
        // One decimal at least: 40 is shown as "40.0". Tests about longer texts set another format
        // before they open the dialog.
        app().SetNumberFormat("#0.0");
        trunk = branch("Trunk", {"150.7", "-8"});
        // Frequency f gets 40 + f on the branch, 20 + f as default and the label "F" plus f, so
        // frequency 2 reads 42.0, 22.0 and F2 throughout the tests.
        for (std::int16_t f = 0; f < 5; ++f) {
            trunk->SetBranchInput(f, Currency::FromInteger(40 + f));
            project->Settings()->SetStartLevelDefault(f, Currency::FromInteger(20 + f));
            project->Settings()->SetFrequencyLabel(f, "F" + std::to_string(f));
        }
        auto bridger = project->Devices()->Item("Bridger");
        // Leg 2 of the Bridger gets 41.5 on the first frequency, the number that the opening test
        // expects after picking "Leg 2".
        bridger->SetLegData(2, 0, plant::dB(41.5));
        bridger->SetMinInputLevel(4, plant::dB(-90));
        // Registered last, so nothing that SetUp does to the branch is counted.
        project->Advise(&events);
    }
    void TearDown() override {
        // Has to come before the base class takes the project down. The project was handed the
        // address of a member of this fixture, which must not stay registered once the fixture is
        // gone.
        project->Unadvise(&events);
        EditingDialogsFixture::TearDown();
    }
    // Needs a handler queued with AnswerDialog before the call, because ShowModal does not return
    // until the dialog has closed. The branch is handed over before that, as the boxes must show
    // its levels when the handler runs. The ASSERT leaves just this helper.
    void show() {
        auto dialog = app().Forms().NewStartLevelForm();
        ASSERT_TRUE(dialog);
        dialog->SetAppObject(&app());
        dialog->SetFromBranch(trunk);
        dialog->ShowModal();
    }
    // Reads all five boxes in frequency order, hidden ones too, as text, so that the number of
    // decimals is compared as well as the value.
    static std::vector<std::string> levels(QWidget& d) {
        std::vector<std::string> texts;
        for (int i = 0; i < 5; ++i)
            texts.push_back(child<QLineEdit>(d, ("txtStartLev" + std::to_string(i)).c_str())
                                .text()
                                .toStdString());
        return texts;
    }
    using Texts = std::vector<std::string>;

    std::shared_ptr<Branch> trunk;
    LevelEvents events;
};

// Walks through the sources in one dialog (branch, defaults, an active's first and second leg),
// then types, and cancels at the end to show that presets and typing alone store nothing.
TEST_F(QtStartLevelDialogTest, OpensOnTheBranchsLevelsAndPresetsFromDefaultsOrAnActivesLeg) {
    prompts_->AnswerDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Starting Levels for Trunk");
        // The name is "Label1" followed by the frequency index, so Label12 belongs to frequency 2
        // and not to a twelfth label.
        EXPECT_EQ(child<QLabel>(d, "Label12").text(), "F2");
        EXPECT_EQ(levels(d), (Texts{"40.0", "41.0", "42.0", "43.0", "44.0"}));
        auto& source = child<QComboBox>(d, "cmbStartActive0");
        auto& legs = child<QComboBox>(d, "cmbStartActive1");
        EXPECT_EQ(source.currentText(), "Current Settings");
        // A leg can be chosen only for an active. With the branch as source the list is empty and
        // disabled, and picking the Bridger below fills it with three legs.
        EXPECT_FALSE(legs.isEnabled());
        EXPECT_EQ(legs.count(), 0);
        grab(d, "frmStartLevel");

        pick(d, "cmbStartActive0", "Project Defaults");
        EXPECT_EQ(levels(d), (Texts{"20.0", "21.0", "22.0", "23.0", "24.0"}));
        pick(d, "cmbStartActive0", "Bridger");
        EXPECT_TRUE(legs.isEnabled());
        EXPECT_EQ(legs.count(), 3);
        EXPECT_EQ(legs.currentText(), "Leg 1");
        EXPECT_EQ(levels(d), (Texts{"40.0", "46.0", "48.0", "18.0", "0.0"}));
        // Picking a leg presets the boxes again at once: the first goes from 40.0 to the 41.5 set
        // in SetUp.
        pick(d, "cmbStartActive1", "Leg 2");
        EXPECT_EQ(levels(d)[0], "41.5");

        // Typing keeps the text and the other boxes, and the source shows the branch again.
        auto& box = child<QLineEdit>(d, "txtStartLev1");
        box.clear();
        // Typed as keys, so the text passes through the box's own key handling as it does for a
        // designer.
        QTest::keyClicks(&box, "-3,5");
        EXPECT_EQ(box.text(), "-3,5") << "what is typed stays, to be judged at OK";
        EXPECT_EQ(source.currentText(), "Current Settings");
        // Going back to "Current Settings" changes the name of the source alone: the first box
        // still has the 41.5 of leg 2, not the branch's 40.0.
        EXPECT_EQ(levels(d)[0], "41.5");
        // Entering a box selects its whole text, so typing replaces it.
        d.show();
        // A box gets its focus event in an active window, and the selection is made on entering
        // the box, so the window is shown and activated and the events are run first.
        d.activateWindow();
        QApplication::processEvents();
        auto& other = child<QLineEdit>(d, "txtStartLev4");
        other.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(other.selectedText(), other.text());
        click(d, "cmdCancel");
    });
    show();
    // The boxes held other numbers when Cancel was clicked; the branch still has its 40 and
    // nothing was announced.
    EXPECT_EQ(trunk->BranchInput(0), Currency::FromInteger(40));
    EXPECT_EQ(events.inputs, 0);
    EXPECT_EQ(events.recalcs, 0);
}

TEST_F(QtStartLevelDialogTest, OkStoresAllFiveLevelsAndRecalculatesOnce) {
    prompts_->AnswerDialog([&](QDialog& d) {
        child<QLineEdit>(d, "txtStartLev3").setText("35.5");
        click(d, "cmdOK");
    });
    show();
    // OK writes all five levels though one box was edited, and then recalculates once for the lot
    // rather than once per level.
    EXPECT_EQ(events.inputs, 5);
    EXPECT_EQ(events.recalcs, 1);
    EXPECT_EQ(trunk->BranchInput(3), plant::dB(35.5));
    EXPECT_EQ(trunk->BranchInput(4), Currency::FromInteger(44));
}

// A level is shown from its full value, with at least the level format's decimals: 12.345 was
// shown as "12.3" and an OK with nothing typed stored 12.3, from the branch or from the defaults.
TEST_F(QtStartLevelDialogTest, AStoredLevelIsShownInFullAndAnUntouchedOkKeepsIt) {
    // Raw values are ten-thousandths: 123450 is 12.345 and -5 is -0.0005. Both have more decimals
    // than the format "#0.0", which must not shorten them.
    trunk->SetBranchInput(0, Currency::FromRaw(123450));
    trunk->SetBranchInput(1, Currency::FromRaw(-5));
    project->Settings()->SetStartLevelDefault(0, Currency::FromRaw(123450));
    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        // The expected texts are written once with a point; this turns it into a comma where the
        // locale uses one, so "12.345" becomes "12,345".
        const auto mark = [&](std::string text) {
            if (numbers.Comma())
                std::replace(text.begin(), text.end(), '.', ',');
            return text;
        };
        for (const char* source : {"Current Settings", "Project Defaults"}) {
            SCOPED_TRACE(std::string(locale) + " " + source);
            // With the defaults as source the first box shows 12.345 again, since the default was
            // set to the same raw value, while the second shows the default 21.0 in place of the
            // branch's -0.0005.
            const Texts shown =
                std::string(source) == "Current Settings"
                    ? Texts{mark("12.345"), mark("-0.0005"), mark("42.0"), mark("43.0"),
                            mark("44.0")}
                    : Texts{mark("12.345"), mark("21.0"), mark("22.0"), mark("23.0"), mark("24.0")};
            prompts_->AnswerDialog([&](QDialog& d) {
                pick(d, "cmbStartActive0", source);
                EXPECT_EQ(levels(d), shown);
                click(d, "cmdOK");
            });
            show();
            EXPECT_EQ(trunk->BranchInput(0), Currency::FromRaw(123450));
            // An OK after "Project Defaults" stores the presets in the branch, so the second level
            // becomes 21; from the branch itself it must come back as the very same -5.
            EXPECT_EQ(trunk->BranchInput(1), std::string(source) == "Current Settings"
                                                 ? Currency::FromRaw(-5)
                                                 : Currency::FromInteger(21));
            // Undoes the pass with the defaults, which has put 21 to 24 into levels 1 to 4. Level
            // 0 needs no reset, because both sources hold 12.345 there.
            trunk->SetBranchInput(1, Currency::FromRaw(-5));
            for (std::int16_t f = 2; f < 5; ++f)
                trunk->SetBranchInput(f, Currency::FromInteger(40 + f));
        }
    });
}

// The longest levels are seen whole in their boxes, where a box 50 pixels wide showed "-123,4567"
// as "123,4567"; levels at the limit, as a design file gives them back, are taken by an untouched
// OK where 10000 was refused.
TEST_F(QtStartLevelDialogTest, LongLevelsAreSeenWholeAndAnUntouchedOkTakesThem) {
    // Four decimals at least, which gives the longest texts: -10000 becomes "-10000.0000", eleven
    // characters.
    app().SetNumberFormat("#0.0000");
    // The two limits, then values using the decimals: -1234567 is -123.4567, 12345677 is 1234.5677
    // and -99999990 is -9999.999, padded on screen to -9999.9990.
    const Currency stored[5] = {Currency::FromInteger(10000), Currency::FromInteger(-10000),
                                Currency::FromRaw(-1234567), Currency::FromRaw(12345677),
                                Currency::FromRaw(-99999990)};
    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        const auto mark = [&](std::string text) {
            if (numbers.Comma())
                std::replace(text.begin(), text.end(), '.', ',');
            return text;
        };
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, stored[f]);
        // Set to 0 after the levels are written, so that the five changes checked below come from
        // this OK.
        events.inputs = 0;
        // Counts entries of kind Message only, because the dialog itself also leaves an entry in
        // the log.
        const auto messages = [&] {
            return std::count_if(prompts_->Prompts().begin(), prompts_->Prompts().end(),
                                 [](auto& p) {
                                     return p.kind == kallow::ScriptedPromptService::Kind::Message;
                                 });
        };
        const auto messagesBefore = messages();
        prompts_->AnswerDialog([&](QDialog& d) {
            // The box must be shown and laid out before its rectangle and cursor positions mean
            // anything.
            d.show();
            grab(d, std::string("frmStartLevel-long-") + locale);
            EXPECT_EQ(levels(d), (Texts{mark("10000.0000"), mark("-10000.0000"),
                                        mark("-123.4567"), mark("1234.5677"),
                                        mark("-9999.9990")}));
            // For a text cut at the front, the position under the left edge would be 1 or more, as
            // its first characters would be scrolled out of the box.
            for (int i = 0; i < 5; ++i) {
                auto& box = child<QLineEdit>(d, ("txtStartLev" + std::to_string(i)).c_str());
                // Painted with the caret at the end: the front is in view when the first
                // character is what the box's left edge shows.
                EXPECT_EQ(box.cursorPositionAt(QPoint(box.contentsRect().left() + 1,
                                                      box.height() / 2)),
                          0)
                    << box.text().toStdString() << " is cut at the front";
            }
            click(d, "cmdOK");
        });
        show();
        EXPECT_EQ(messages(), messagesBefore) << "the untouched levels are taken";
        EXPECT_EQ(events.inputs, 5);
        // Exact comparison for all five: an untouched OK must not move a level by even a
        // ten-thousandth.
        for (std::int16_t f = 0; f < 5; ++f)
            EXPECT_EQ(trunk->BranchInput(f), stored[f]) << f;
    });
}

// A design of four frequencies shows four labelled boxes, with no fifth one beside them, whether
// the fifth is gone or kept hidden at 0 MHz as the sample keeps it; OK keeps the branch's level
// where no box is.
TEST_F(QtStartLevelDialogTest, OnlyTheDesignsFrequenciesHaveABox) {
    // Two ways to be without a fifth frequency, run one after the other on the same project: the
    // first hides it at 0 MHz, the second then removes the entry already hidden.
    const std::function<void()> fifthAway[] = {
        [&] {
            project->Settings()->SetFrequency(4, 0);
            project->Settings()->SetFrequencyLabel(4, "");
            project->Settings()->SetDisplayFrequency(4, false);
        },
        [&] { project->Frequencies()->Remove(4); },
    };
    for (const auto& away : fifthAway) {
        away();
        prompts_->AnswerDialog([&](QDialog& d) {
            d.show();
            for (int f = 0; f < 5; ++f) {
                const std::string n = std::to_string(f);
                // Label and box are held to the same condition, so a box without its label, or the
                // reverse, fails for the frequency printed.
                EXPECT_EQ(child<QLabel>(d, ("Label1" + n).c_str()).isVisible(), f < 4) << f;
                EXPECT_EQ(child<QLineEdit>(d, ("txtStartLev" + n).c_str()).isVisible(), f < 4) << f;
            }
            // The fourth label keeps its own text, so taking the fifth away does not shift the
            // others.
            EXPECT_EQ(child<QLabel>(d, "Label13").text(), "F3");
            grab(d, "frmStartLevel-four");
            child<QLineEdit>(d, "txtStartLev3").setText("35.5");
            click(d, "cmdOK");
        });
        show();
        EXPECT_EQ(trunk->BranchInput(3), plant::dB(35.5));
        // There is no shown box for this level, yet OK must leave the 44 from SetUp, even when the
        // project no longer has a fifth frequency.
        EXPECT_EQ(trunk->BranchInput(4), Currency::FromInteger(44));
        EXPECT_TRUE(log().empty()) << "no step of the dialog failed";
    }
}

// A level no box takes (12345.5, left by an earlier build or a script) on the 0 MHz fifth
// frequency, which the design does not display: its box is on no screen, and OK takes it
// untouched, by Enter or a click, after Project Defaults and after typing in a shown box, where
// every OK was refused with "The start level for  must be from -10000 to 10000.". Shown, the same
// level is refused by name; nothing makes a hidden box hold a level typed for another.
TEST_F(QtStartLevelDialogTest, ALevelInABoxOnNoScreenNeverRefusesOk) {
    // 123455000 ten-thousandths are 12345.5, above the limit of 10000 that the message at the end
    // of this test names.
    const Currency beyond = Currency::FromRaw(123455000);
    project->Settings()->SetFrequency(4, 0);
    project->Settings()->SetFrequencyLabel(4, "");
    project->Settings()->SetDisplayFrequency(4, false);
    // The default is out of range too, so picking "Project Defaults" puts such a level into the
    // hidden box by another way.
    project->Settings()->SetStartLevelDefault(4, beyond);
    // source is the entry to pick and typed the text for the fourth box; null skips that step.
    // enter chooses between the Return key and a click on OK.
    const struct {
        const char* route;
        const char* source;
        const char* typed;
        bool enter;
    } routes[] = {
        {"Enter untouched", nullptr, nullptr, true},
        {"OK after Project Defaults", "Project Defaults", nullptr, false},
        {"Enter after typing", nullptr, "35.5", true},
    };
    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(locale) + " " + r.route);
            // Both levels are set again for each route, since the route before may have stored 23
            // or 35.5 in level 3.
            trunk->SetBranchInput(3, Currency::FromInteger(43));
            trunk->SetBranchInput(4, beyond);
            bool accepted = false;
            prompts_->AnswerDialog([&](QDialog& d) {
                d.show();
                EXPECT_FALSE(child<QLineEdit>(d, "txtStartLev4").isVisible());
                if (r.source)
                    pick(d, "cmbStartActive0", r.source);
                // The table has the text with a point; a comma locale needs "35,5", or the box
                // would be refused for its mark and not tell anything about the hidden one.
                if (r.typed)
                    child<QLineEdit>(d, "txtStartLev3").setText(numbers.Comma() ? "35,5" : r.typed);
                // Return goes to the first box, which is shown, just as a designer would press it
                // while in a box.
                if (r.enter)
                    QTest::keyClick(&child<QLineEdit>(d, "txtStartLev0"), Qt::Key_Return);
                else
                    click(d, "cmdOK");
                // Read right after the OK. If it was refused the dialog is still open, and Cancel
                // is needed for ShowModal to return and let the test report the failure.
                accepted = d.result() == QDialog::Accepted;
                if (!accepted)
                    click(d, "cmdCancel");
            });
            const std::size_t before = prompts_->Prompts().size();
            show();
            // The dialog's own entry has the text "frmStartLevel", so any refusal or other message
            // logged since before would fail here by its different text.
            for (std::size_t i = before; i < prompts_->Prompts().size(); ++i)
                EXPECT_EQ(prompts_->Prompts()[i].text, "frmStartLevel") << "no box but the dialog";
            EXPECT_TRUE(accepted);
            EXPECT_EQ(trunk->BranchInput(4), beyond);
            // Level 3 tells the route taken: 35.5 if typed, 23 from the defaults, otherwise the 43
            // set above.
            EXPECT_EQ(trunk->BranchInput(3),
                      r.typed ? plant::dB(35.5) : Currency::FromInteger(r.source ? 23 : 43));
        }
    });

    // The branch still holds 12345.5 from the last route. With the frequency displayed its box is
    // on the screen, so the same level now stands in the way of OK.
    project->Settings()->SetDisplayFrequency(4, true);
    project->Settings()->SetFrequencyLabel(4, "F4");
    // Answers the message box that the refusal raises while the dialog is open, so it has to be
    // queued before show().
    prompts_->AnswerMessage(MessageAnswer::Ok);
    prompts_->AnswerDialog([&](QDialog& d) {
        // The refusal leaves the dialog open, so Cancel has to follow to end it.
        click(d, "cmdOK");
        click(d, "cmdCancel");
    });
    show();
    EXPECT_EQ(prompts_->Prompts().back().text,
              "The start level for F4 must be from -10000 to 10000. No level was stored.");
}

// One wrong box stops the whole OK: the good level in another box is not stored either.
TEST_F(QtStartLevelDialogTest, AnEmptyLevelIsRefusedByNameAndNothingIsStored) {
    prompts_->AnswerMessage(MessageAnswer::Ok);
    bool open = false;
    prompts_->AnswerDialog([&](QDialog& d) {
        // A proper new level in an earlier box. If levels were written box by box while they are
        // checked, this 39 would be in the branch before the empty box is met.
        child<QLineEdit>(d, "txtStartLev0").setText("39");
        child<QLineEdit>(d, "txtStartLev2").clear();
        click(d, "cmdOK");
        // Read between OK and Cancel: an accepted dialog would give 1 here, and 0 means that OK
        // did not take it.
        open = d.result() == 0;
        click(d, "cmdCancel");
    });
    show();
    ASSERT_FALSE(prompts_->Prompts().empty());
    EXPECT_EQ(prompts_->Prompts().back().text,
              "The start level for F2 is not a number. No level was stored.");
    EXPECT_TRUE(open);
    // The branch has the 40 from SetUp, not the 39 typed.
    EXPECT_EQ(trunk->BranchInput(0), Currency::FromInteger(40));
    EXPECT_EQ(events.inputs, 0);
}

// A level is one number in the designer's form: a blank, a letter, a second or foreign decimal
// mark or a digit past the box's range typed into the box must reach OK and be refused there,
// not vanish and leave digits that make up a different level.
TEST_F(QtStartLevelDialogTest, ATypedLevelThatIsNotOneNumberIsRefusedAndNothingIsStored) {
    // One text typed into the box of F2 under one locale, with either the level that must be
    // stored or the message that must refuse it.
    struct Case {
        const char* locale;
        const char* typed;
        std::optional<double> stored;  // none: refused
        // The common refusal is the default, so a row names a message just where the reason is
        // another one: grouping, range, decimals or what a single can hold.
        const char* message = "The start level for F2 is not a number. No level was stored.";
    };
    // Expected for a text with both marks, as "1.234,5" or "1,234.5", in either locale. A lone
    // foreign mark, as "1,5" under C, gets the common message.
    constexpr const char* kGrouped =
        "The start level for F2 is not a number. Grouping marks are not read: type the number "
        "without them. No level was stored.";
    // The last refusals come from the spacing of singles. Between 8192 and 16384 it is 1/1024,
    // about 0.00098, so below 10000 comes 9999.99902, and 9999.9999 lies nearer to 10000. Between
    // 1024 and 2048 it is 1/8192, about 0.00012, so 1234.5678 falls between values shown as
    // 1234.5677 and 1234.5679. The neighbour 1234.5677 is therefore accepted, as is the limit
    // 10000 itself.
    const Case cases[] = {
        {"C", "41.5 41", std::nullopt},
        {"C", "1.234,5", std::nullopt, kGrouped},
        {"de_DE.UTF-8", "1.234,5", std::nullopt, kGrouped},
        {"de_DE.UTF-8", "1,234.5", std::nullopt, kGrouped},
        {"C", "1,5", std::nullopt},
        {"C", "nan", std::nullopt},
        {"C", "1e", std::nullopt},
        {"C", "99999999999", std::nullopt,
         "The start level for F2 must be from -10000 to 10000. No level was stored."},
        {"de_DE.UTF-8", "41,5 41", std::nullopt},
        {"de_DE.UTF-8", "4,15,5", std::nullopt},
        {"de_DE.UTF-8", "1.5.0", std::nullopt},
        {"de_DE.UTF-8", "41.5", std::nullopt},
        {"de_DE.UTF-8", "99999999999", std::nullopt,
         "The start level for F2 must be from -10000 to 10000. No level was stored."},
        {"C", "41.55555", std::nullopt,
         "The start level for F2 must have at most 4 decimals. No level was stored."},
        {"de_DE.UTF-8", "41,55555", std::nullopt,
         "The start level for F2 must have at most 4 decimals. No level was stored."},
        // The design file keeps levels as singles, which give these back changed.
        {"C", "9999.9999", std::nullopt,
         "The start level for F2 cannot be kept exactly: the design file would keep 9999.9999 as "
         "10000. The nearest levels it keeps are 9999.999 and 10000. No level was stored."},
        {"de_DE.UTF-8", "9999,9999", std::nullopt,
         "The start level for F2 cannot be kept exactly: the design file would keep 9999,9999 as "
         "10000. The nearest levels it keeps are 9999,999 and 10000. No level was stored."},
        {"de_DE.UTF-8", "1234,5678", std::nullopt,
         "The start level for F2 cannot be kept exactly: the design file would keep 1234,5678 as "
         "1234,5677. The nearest levels it keeps are 1234,5677 and 1234,5679. No level was "
         "stored."},
        {"C", "10000", 10000},
        {"de_DE.UTF-8", "1234,5677", 1234.5677},
        {"C", "41.5", 41.5},
        {"de_DE.UTF-8", "41,5", 41.5},
        {"C", "1e3", 1000},  // an exponent is read whole, never cut to 13
        {"de_DE.UTF-8", "2,5e1", 25},
    };
    const auto messages = [&] {
        return std::count_if(prompts_->Prompts().begin(), prompts_->Prompts().end(), [](auto& p) {
            return p.kind == kallow::ScriptedPromptService::Kind::Message;
        });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Has to exist before the dialog opens and outlive show(), as the texts are both written
        // and read in its form.
        const testing::DesignerNumberForm numbers(c.locale);
        if (!numbers.Installed()) {
            ADD_FAILURE() << "locale " << c.locale << " is not installed";
            continue;
        }
        // Puts 42 back after a row that stored something, so that a refusal can be seen as an
        // unchanged 42.
        trunk->SetBranchInput(2, Currency::FromInteger(42));
        events.inputs = 0;
        // An accepted row raises no message, so an answer is queued only for rows that expect a
        // refusal.
        if (!c.stored)
            prompts_->AnswerMessage(MessageAnswer::Ok);
        const auto messagesBefore = messages();
        bool open = false;
        prompts_->AnswerDialog([&](QDialog& d) {
            auto& box = child<QLineEdit>(d, "txtStartLev2");
            box.clear();
            // Keys and not setText, because the point is what the box does with each character:
            // one dropped on the way, such as the 'e' of "1e3", would leave 13 and be stored as
            // another level.
            QTest::keyClicks(&box, c.typed);
            click(d, "cmdOK");
            open = d.result() == 0;
            // An accepted OK has closed the dialog already; a refused one needs Cancel so that
            // show() returns.
            if (open)
                click(d, "cmdCancel");
        });
        show();
        if (c.stored) {
            EXPECT_FALSE(open);
            EXPECT_EQ(trunk->BranchInput(2), plant::dB(*c.stored));
            // All five levels are announced though one was typed, as after any OK that is taken.
            EXPECT_EQ(events.inputs, 5);
            continue;
        }
        EXPECT_TRUE(open);
        // One message and no more. The ASSERT also makes sure that back() on the next line is this
        // row's message and not one left from an earlier row.
        ASSERT_EQ(messages(), messagesBefore + 1);
        EXPECT_EQ(prompts_->Prompts().back().text, c.message);
        EXPECT_EQ(trunk->BranchInput(2), Currency::FromInteger(42));
        EXPECT_EQ(events.inputs, 0);
    }
}

// Goes through the main window's command instead of show(), so the branch is not handed over by
// the test: the dialog has to take the one that is open.
TEST_F(QtStartLevelDialogTest, TheStartLevelsCommandOpensTheDialogForTheActiveBranch) {
    open(trunk);
    QString title;
    // Copies the title out of the dialog, which is gone by the time of the check. If the command
    // opened no dialog, the title stays empty and the comparison fails.
    prompts_->AnswerDialog([&](QDialog& d) { title = d.windowTitle(); });
    dynamic_cast<QtMainWindow*>(app().MainForm())->Menu(110);
    EXPECT_EQ(title, "Starting Levels for Trunk");
}

}  // namespace
}  // namespace orvdesk
