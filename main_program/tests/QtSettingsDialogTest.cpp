/*
 * Drives the project settings dialog through its widgets' object names and checks what reaches the
 * project, what the boxes show and which messages come up. A test usually gets the dialog from
 * opened(), which issues the edit command for a page from 1 to 4 and fetches the live form from
 * the main window. The dialog is not modal to the test, so a test can change the project beneath
 * it. Questions raised by a click are answered by a handler queued on prompts_ beforehand. In
 * these tests cmdAction0 is OK, cmdAction2 re-reads the project and cmdAction4 asks for help.
 */
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "DesignerNumberForm.h"
#include "DialogsFixture.h"

namespace orvdesk {
namespace {

using Kind = kallow::ScriptedPromptService::Kind;

class QtSettingsDialogTest : public testing::DialogsFixture {
  protected:
    // Calls start() again on every use. Tests keep a project or its settings from an earlier
    // start() and go on using them after this call, so they rely on a repeated start() leaving the
    // running application and its project in place.
    dialogs::QtSettingsDialog& opened(int tab) {
        start().EditSettings(tab);
        auto* dialog = dynamic_cast<dialogs::QtSettingsDialog*>(app_->MainForm()->SettingsForm());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // Rows are frequencies counted from 0. Column 0 holds the MHz, 1 the label, 2 and 3 the
    // reverse and design fields, 4 Display and 5 Calculate; the tests address cells by these
    // numbers, so a moved column breaks them.
    QAbstractItemModel* freq(dialogs::QtSettingsDialog& d) {
        return child<QTableView>(d, "ssFreq")->model();
    }
    // Counts over the whole prompt log, which keeps growing during a test. A second OK that asks
    // nothing therefore shows as an unchanged total, not as 0.
    std::size_t warnings() const {
        std::size_t n = 0;
        for (const auto& p : prompts_->Prompts())
            n += p.kind == Kind::Dialog && p.title == "Warning!" && p.text == "msgFrequencyWarning";
        return n;
    }
    QLineEdit* box(dialogs::QtSettingsDialog& d, const char* name) {
        return child<QLineEdit>(d, name);
    }
    // Code 31 gives a device named "C31". The code is what a keyin box is matched against, and the
    // number of outputs decides whether the coupler fits that box.
    std::shared_ptr<brannoc::Device> coupler(std::int16_t code, std::int16_t outputs) {
        auto device = start().ActiveProject()->Devices()->Add("C" + std::to_string(code),
                                                              brannoc::orvdDeviceTypeCoupler);
        device->SetKeyinCode(code);
        device->SetNumberOfOutputs(outputs);
        return device;
    }
};

// Opens the dialog four times in one application, so the second to fourth passes also prove that
// it can be opened again after being dismissed.
TEST_F(QtSettingsDialogTest, EachMenuCommandShowsOnlyItsPageAndHelpOpensItsTopic) {
    for (int tab = 1; tab <= 4; ++tab) {
        auto& d = opened(tab);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.windowTitle(), "Project Settings");
        // Looks at all four frames on every pass: for tab 2, fraView2 must be visible and
        // fraView1, fraView3 and fraView4 must not.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(child<QFrame>(d, ("fraView" + std::to_string(n)).c_str())->isVisible(),
                      n == tab)
                << tab << " " << n;
        child<QPushButton>(d, "cmdAction4")->click();
        // The topic number follows the page: 9107 for page 1 up to 9110 for page 4. It is looked
        // for in the last prompt, so the help request has to be the latest entry in the log.
        EXPECT_TRUE(lastPrompt().contains(QString::number(9106 + tab)))
            << lastPrompt().toStdString();
        // Esc (and the close box, which Qt turns into the same call) leaves as Cancel does.
        d.reject();
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(QtSettingsDialogTest, ChangedMHzAsksAndNoKeepsFrequenciesButStoresTheTexts) {
    coupler(20, 1);
    auto& d = opened(2);
    auto project = app_->ActiveProject();
    const std::int32_t mhz = project->Frequencies()->Item(0)->MHz();
    // Adding 50 to the stored value makes the cell differ from the project whatever the default
    // frequency is, and the difference is what raises the question.
    freq(d)->setData(freq(d)->index(0, 0), QString::number(mhz + 50), Qt::EditRole);
    box(d, "txtInfo6")->setText("Harbour");
    // Queued before OK is clicked, because the question runs inside that click and needs its
    // answer by then.
    prompts_->AnswerDialog([](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        EXPECT_TRUE(box.text().startsWith("Changing these fields will invalidate"));
        // No is the default button, so a bare Enter on the question keeps the calculated data.
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        box.button(QMessageBox::No)->click();
    });
    child<QPushButton>(d, "cmdAction0")->click();
    // An ASSERT, since the checks below mean something only if the question was asked and answered
    // No.
    ASSERT_EQ(warnings(), 1u);
    EXPECT_TRUE(d.isVisible());
    // After No the OK has been carried out in part: the MHz in the project is the old one, the
    // name typed in the same dialog is stored, and the dialog stays open with the grid as edited.
    EXPECT_EQ(project->Frequencies()->Item(0)->MHz(), mhz);
    EXPECT_EQ(project->Name(), "Harbour");
    // A label alone asks nothing, and OK then closes.
    freq(d)->setData(freq(d)->index(0, 0), QString::number(mhz), Qt::EditRole);
    // The MHz cell is back at the stored number by now, so the label is the one difference left in
    // the grid.
    freq(d)->setData(freq(d)->index(0, 1), "Low band", Qt::EditRole);
    child<QPushButton>(d, "cmdAction0")->click();
    EXPECT_EQ(warnings(), 1u);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(project->Frequencies()->Item(0)->Label(), "Low band");
}

// Ticks or clears one of the two boxes from a known start and reads both back, together with the
// two neighbouring columns.
TEST_F(QtSettingsDialogTest, DisplayAndCalculateAreCoupledInTheGrid) {
    auto& d = opened(2);
    auto* m = freq(d);
    // column is the box that is clicked, 4 or 5, and check its new state; display and calculate
    // are the edit texts both columns must have afterwards, "1" for ticked and "0" for clear.
    struct Case {
        int column;
        bool check;
        const char* display;
        const char* calculate;
    };
    // Start each row with Display off and Calculate on.
    const Case cases[] = {
        {4, true, "1", "1"}, {5, false, "0", "0"}, {5, true, "0", "1"}, {4, false, "0", "1"}};
    // The start state is set again for every case, since the case before may have changed it. For
    // {5, false} the row goes from Display 0 and Calculate 1 to 0 and 0; the next case needs
    // Calculate back at 1 before it starts.
    for (const auto& c : cases) {
        m->setData(m->index(1, 5), Qt::Checked, Qt::CheckStateRole);
        m->setData(m->index(1, 4), Qt::Unchecked, Qt::CheckStateRole);
        // Read after the start state is set and before the click, so the comparison below covers
        // just the click under test.
        const QString design = m->index(1, 3).data(Qt::EditRole).toString();
        const QString reverse = m->index(1, 2).data(Qt::EditRole).toString();
        m->setData(m->index(1, c.column), c.check ? Qt::Checked : Qt::Unchecked,
                   Qt::CheckStateRole);
        EXPECT_EQ(m->index(1, 4).data(Qt::EditRole).toString(), c.display) << c.column;
        EXPECT_EQ(m->index(1, 5).data(Qt::EditRole).toString(), c.calculate) << c.column;
        EXPECT_EQ(m->index(1, 3).data(Qt::EditRole).toString(), design);
        EXPECT_EQ(m->index(1, 2).data(Qt::EditRole).toString(), reverse);
    }
    // QColor takes the number as red, green and blue and ignores the alpha byte, so 0xD0D0D0
    // compares as an opaque grey.
    EXPECT_EQ(m->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(0xD0D0D0));
}

// The families differ in their least number of decimals: start levels and the tap boxes pad to
// four, txtEQ0 to one and txtEQ1 to none. Padding does not cut, so "2" becomes "2.0" while "2.456"
// keeps its three decimals.
TEST_F(QtSettingsDialogTest, LeavingABoxWritesItInItsFamilysFormat) {
    auto& d = opened(3);
    const struct {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {{"txtStartLev0", "12.5", "12.5000"}, {"txtEQ0", "2", "2.0"},
                 {"txtEQ0", "2.456", "2.456"},        {"txtEQ1", "7", "7"},
                 {"txtTap4", "0.25", "0.2500"},       {"txtMinPort2", "-3", "-3.0000"}};
    for (const auto& c : cases) {
        box(d, c.box)->setText(c.typed);
        // setText alone leaves the text as typed; the box is rewritten when it is left, which
        // leave() brings about.
        leave(box(d, c.box));
        EXPECT_EQ(box(d, c.box)->text(), c.shown) << c.box << " " << c.typed;
    }
}

// The boxes are filled from the stored value in full and give it back unchanged: a threshold of
// 2.75 was shown as "2.8" and stored as 2.8 by any later OK, with nothing typed.
TEST_F(QtSettingsDialogTest, AStoredValueIsShownInFullAndAnUntouchedOkKeepsIt) {
    // The samples cover a value with more decimals than the one-decimal format (2.75), one using
    // all four (2.7512), one that needs padding (2.0) and a negative one whose only digit is in
    // the last place (-0.0005).
    const struct {
        std::int64_t raw;  // ten-thousandths
        const char* shown;
    } thresholds[] = {{27500, "2.75"}, {27512, "2.7512"}, {20000, "2.0"}, {-5, "-0.0005"}};
    // Taken once and used through all locales and thresholds, so each dialog opened below works on
    // the same settings object.
    auto& settings = *start().ActiveProject()->Settings();
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // Created anew on each pass and destroyed at its end, so the locale covers both the
        // filling of the dialog and its OK.
        const testing::DesignerNumberForm numbers(locale);
        if (!numbers.Installed()) {
            // A missing French locale is passed over quietly, while a missing C or German one
            // fails the test: those two already cover the point and the comma.
            if (std::string(locale) != "fr_FR.UTF-8")
                ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        for (const auto& t : thresholds) {
            QString shown = t.shown;
            if (numbers.Comma())
                shown.replace('.', ',');
            SCOPED_TRACE(std::string(locale) + " " + shown.toStdString());
            // Both values go into the project before the dialog is opened, because opening is what
            // fills the boxes.
            settings.SetLineEQTriggerTilt(automation::Currency::FromRaw(t.raw));
            settings.SetStartLevelDefault(0, automation::Currency::FromRaw(123450));  // 12.345
            auto& d = opened(3);
            EXPECT_EQ(box(d, "txtEQ0")->text(), shown);
            // Leaving runs the box's formatting once more without any typing. A format that
            // rounded would turn 2.7512 into a shorter text here and OK would then store it.
            leave(box(d, "txtEQ0"));
            EXPECT_EQ(box(d, "txtEQ0")->text(), shown) << "leaving the box keeps it whole";
            EXPECT_EQ(box(d, "txtStartLev0")->text(),
                      numbers.Comma() ? QString("12,3450") : QString("12.3450"));
            child<QPushButton>(d, "cmdAction0")->click();
            EXPECT_FALSE(d.isVisible());
            // Compares raw ten-thousandths, so no rounding in the comparison can hide a changed
            // digit: 2.75 must come back as 27500, not 28000.
            EXPECT_EQ(settings.LineEQTriggerTilt().Raw(), t.raw);
            EXPECT_EQ(settings.StartLevelDefault(0).Raw(), 123450);
        }
    }
}

// A level a box cannot take, left by a script on the fifth frequency, which the design does not
// display: its box is on no page, and OK closes the dialog with it untouched, from every page.
TEST_F(QtSettingsDialogTest, OkNeverRefusesForALevelOnNoPage) {
    auto project = start().ActiveProject();
    // Items count from 0, so 4 is the fifth frequency, the same index that ends the name
    // txtMaxPort4.
    project->Frequencies()->Item(4)->SetDisplay(false);
    project->Settings()->SetTapMaxLevel(4, automation::Currency::FromRaw(123455000));  // 12345.5
    for (int tab = 1; tab <= 4; ++tab) {
        SCOPED_TRACE(tab);
        auto& d = opened(tab);
        // The per-port boxes are on page 4. On pages 1 to 3 that page is hidden in any case, so
        // the pass with tab 4 is the one that shows the box itself to be hidden.
        EXPECT_FALSE(box(d, "txtMaxPort4")->isVisibleTo(&d));
        // The log carries over from pass to pass, so a silent OK is an unchanged count.
        const std::size_t before = messagesTitled("Orvane");
        child<QPushButton>(d, "cmdAction0")->click();
        EXPECT_EQ(messagesTitled("Orvane"), before);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(project->Settings()->TapMaxLevel(4).Raw(), 123455000);
    }
}

// A code fits txtEQ1 or txtPowIns when it names a coupler with one output. 31 does, 32 has two
// outputs and 77 names no device here.
TEST_F(QtSettingsDialogTest, KeyinBoxesMarkCodesThatNameNoFittingCoupler) {
    coupler(31, 1);
    coupler(32, 2);
    auto& d = opened(3);
    // The order of the rows matters: 31 follows 32 in both boxes, which proves that the mark goes
    // away again. Both boxes mark a wrong code, but a message comes just for the two-output
    // coupler in txtEQ1.
    const struct {
        const char* box;
        const char* code;
        bool red;
        std::size_t messages;
    } cases[] = {{"txtEQ1", "32", true, 1},
                 {"txtEQ1", "31", false, 0},
                 {"txtEQ1", "77", true, 0},
                 {"txtPowIns", "32", true, 0},
                 {"txtPowIns", "31", false, 0}};
    for (const auto& c : cases) {
        const std::size_t before = messagesTitled("Orvane");
        // There is no leave() after this: the check follows each change of the text, so mark and
        // message are there as soon as setText returns.
        box(d, c.box)->setText(c.code);
        EXPECT_EQ(messagesTitled("Orvane") - before, c.messages) << c.box << " " << c.code;
        EXPECT_EQ(box(d, c.box)->font().bold(), c.red);
        EXPECT_EQ(box(d, c.box)->palette().color(QPalette::Text),
                  c.red ? QColor(Qt::red) : QColor(Qt::black));
    }
}

// An emptied tap cell is refused where it is edited, naming the field, and keeps its number for
// Apply to write.
TEST_F(QtSettingsDialogTest, AnEmptiedTapCellIsRefusedAtOnceAndApplyWritesTheNumberItKept) {
    auto& d = opened(4);
    // Row 4 of this grid is the entry for 5 drops. The row counts from 0, while TapSelect() at the
    // end of the test takes the number of drops, 5.
    auto* tap = child<QTableView>(d, "ssTapSelect")->model();
    // Puts a known number in the cell first, so that "keeps 6" cannot be met by a default value.
    tap->setData(tap->index(4, 0), "6", Qt::EditRole);
    // setData returns false for a refusal, which is how a view learns that the edit was not taken.
    EXPECT_FALSE(tap->setData(tap->index(4, 0), "", Qt::EditRole));
    // Gives the event loop a turn, so that a message queued by the refusal is in the log before it
    // is counted.
    QApplication::processEvents();
    ASSERT_EQ(messagesTitled("Orvane"), 1u);
    const auto told = std::find_if(prompts_->Prompts().begin(), prompts_->Prompts().end(),
                                   [](const auto& p) { return p.kind == Kind::Message; });
    EXPECT_EQ(told->text,
              "\"Tap Ports for 5 drops\" must be a whole number from 1 to 128. The cell keeps 6.");
    // A second change beside the refused cell: OK must still go through and store this name along
    // with the 6.
    box(d, "txtInfo6")->setText("Harbour");
    child<QPushButton>(d, "cmdAction0")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(app_->ActiveProject()->Settings()->TapSelect(5), 6);
    EXPECT_EQ(app_->ActiveProject()->Name(), "Harbour");
}

// A grid cell takes what is typed into it whole, read in the designer's form, or refuses it with
// a message and keeps its number: the spin box that edited it dropped every key it could not use,
// so that "55.25" MHz became 5525 and 129 ports 12.
TEST_F(QtSettingsDialogTest, AGridCellTakesTheWholeNumberTypedOrRefusesItAndKeepsItsOwn) {
    struct Case {
        const char* grid;
        const char* typed;
        const char* english;  // the cell's text once it is taken; none: refused
        // The expected text where the decimal mark is a comma. It equals english in every row, as
        // the grids take whole numbers and those are written alike in both forms.
        const char* comma;
        bool grouped = false;  // the refusal says that grouping marks are not read
    };
    // The limits are tried one step outside: 1000001 above 1000000, 129 above 128 and 0 below 1.
    // "1e3" is read whole as 1000. A fraction is refused with either mark, and "1.234,5", which
    // holds both marks, gets the added remark about grouping.
    const Case cases[] = {
        {"ssFreq", "55.25", nullptr, nullptr},
        {"ssFreq", "55,25", nullptr, nullptr},
        {"ssFreq", "1000001", nullptr, nullptr},
        {"ssFreq", "-50", nullptr, nullptr},
        {"ssFreq", "750", "750", "750"},
        {"ssFreq", "1e3", "1000", "1000"},
        {"ssTapSelect", "129", nullptr, nullptr},
        {"ssTapSelect", "1,5", nullptr, nullptr},
        {"ssTapSelect", "1.5", nullptr, nullptr},
        {"ssTapSelect", "0", nullptr, nullptr},
        {"ssTapSelect", "1.234,5", nullptr, nullptr, true},
        {"ssTapSelect", "16", "16", "16"},
    };
    auto& d = opened(2);
    d.activateWindow();
    // Key clicks need a focus widget, and Qt gives focus to the widgets of an active window, so
    // the test stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // An ASSERT inside this lambda returns from the lambda alone: it drops the rows left in that
    // call, not the rest of the test.
    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.grid + " \"" + c.typed + "\"");
            const bool tap = std::string(c.grid) == "ssTapSelect";
            // The grid has to be on the visible page before it can take focus and keys.
            d.ShowTab(tap ? 4 : 2);
            auto* view = child<QTableView>(d, c.grid);
            // Rows count from 0: row 4 is "5 drops" and row 1 is what the message calls "row 2".
            const QModelIndex cell = view->model()->index(tap ? 4 : 1, 0);
            // The starting numbers 4 and 250 differ from every number a row stores, so a kept cell
            // and a taken one cannot be confused.
            view->model()->setData(cell, tap ? "4" : "250", Qt::EditRole);
            const QString kept = cell.data().toString();
            const std::size_t before = messagesTitled("Orvane");

            // As the designer types: the first key opens the cell's editor, Enter closes it.
            view->setFocus();
            view->setCurrentIndex(cell);
            QTest::keyClick(view, c.typed[0]);
            // Once the editor is open it has the focus. If the key opened none, the view itself is
            // still the focus widget, which the next line catches.
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, view) << "the key opened no editor";
            // The first character has already gone in with the opening key: "55.25" is typed as
            // '5' and then "5.25".
            QTest::keyClicks(editor, c.typed + 1);
            QTest::keyClick(editor, Qt::Key_Return);
            // qWait also carries out deferred deletions, so the closed editor is gone before the
            // next row starts, and a message posted by the refusal gets its turn.
            QTest::qWait(0);
            QApplication::processEvents();

            const char* taken = numbers.Comma() ? c.comma : c.english;
            if (taken != nullptr) {
                EXPECT_EQ(cell.data().toString(), taken);
                EXPECT_EQ(messagesTitled("Orvane"), before);
                continue;
            }
            EXPECT_EQ(cell.data().toString(), kept) << "the cell keeps its number";
            // Has to hold before back() is read below, or an older prompt would be taken for this
            // refusal.
            ASSERT_EQ(messagesTitled("Orvane"), before + 1);
            const QString message = prompts_->Prompts().back().text;
            EXPECT_TRUE(message.contains(tap ? "\"Tap Ports for 5 drops\" must be a whole number "
                                               "from 1 to 128."
                                             : "\"Frequency (MHz) in row 2\" must be a whole "
                                               "number from 0 to 1000000."))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith(" The cell keeps " + kept + ".")) << message.toStdString();
            // Compared both ways, so the remark about grouping marks must also be absent from the
            // other refusals.
            EXPECT_EQ(message.contains("Grouping marks"), c.grouped) << message.toStdString();
        }
    });
}

// Checks two ways of dropping what was typed but not applied: the button that re-reads the
// project, and the project being emptied under the open dialog.
TEST_F(QtSettingsDialogTest, ResetAndProjectReplacementReadTheProjectAgain) {
    auto& d = opened(1);
    auto project = app_->ActiveProject();
    box(d, "txtInfo6")->setText("Unapplied");
    child<QPushButton>(d, "cmdAction2")->click();
    EXPECT_EQ(box(d, "txtInfo6")->text().toStdString(), project->Name());
    // A second filling that added to the lists without clearing them would give more than five
    // entries.
    for (const char* list : {"cboEQ0", "cboEQ1", "cboOptimize"})
        EXPECT_EQ(child<QComboBox>(d, list)->count(), 5) << list;
    // Apply after New or Open must not write the old design's values into the new one.
    box(d, "txtInfo6")->setText("Old design");
    // No button follows: the dialog has to notice by itself that the project changed.
    project->Clear();
    EXPECT_EQ(box(d, "txtInfo6")->text().toStdString(), project->Name());
}

TEST_F(QtSettingsDialogTest, OpeningAnotherDesignRereadsTheOpenDialog) {
    auto& d = opened(1);
    auto project = app_->ActiveProject();
    project->SetName("Saved design");
    const std::string file = (folder_ / "saved.dsgn").string();
    ASSERT_TRUE(app_->Save(file, nullptr));
    // File, project and box now hold three different names, so "Saved design" in the box at the
    // end can come from the loaded file alone.
    project->SetName("Changed since");
    box(d, "txtInfo6")->setText("Typed for the old design");
    app_->fProjectLoad(file, false);
    EXPECT_EQ(box(d, "txtInfo6")->text(), "Saved design");
}

// The per-frequency boxes follow the grid's Display column: the design's hidden 0 MHz fifth
// frequency gets no column captioned "0", and a frequency unticked in the grid loses its column
// once the page is shown again, without an Apply. Hidden boxes are still applied as they stand.
TEST_F(QtSettingsDialogTest, OnlyDisplayedFrequenciesHaveColumnsOfBoxes) {
    auto project = start().ActiveProject();
    // Gives the four shown frequencies 55, 255, 455 and 655 MHz, leaving 0 MHz to the fifth.
    for (int i = 0; i < 4; ++i)
        project->Frequencies()->Item(i)->SetMHz(55 + 200 * i);
    auto fifth = project->Frequencies()->Item(4);
    fifth->SetMHz(0);
    fifth->SetLabel("");
    fifth->SetDisplay(false);
    // The box for this level stays hidden, and the 7 must still be there after OK.
    project->Settings()->SetStartLevelDefault(4, automation::Currency::FromInteger(7));
    auto& d = opened(3);
    // Tells whether frequency f has its column, taking the label on page 3 as the yardstick and
    // holding the label and boxes of the same column to it. Page 3 must be showing on entry, since
    // the label is read first; the last ShowTab(3) restores that for the next call.
    const auto shown = [&](int f) {
        const std::string n = std::to_string(f);
        const bool label = child<QWidget>(d, ("lblFreq" + n).c_str())->isVisible();
        // The second label is five further on: frequency 1 has lblFreq1 on page 3 and lblFreq6 on
        // page 4.
        for (const std::string& family :
             {"lblFreq" + std::to_string(f + 5), "txtStartLev" + n, "txtMinPort" + n,
              "txtMaxPort" + n, "txtTap" + n, "txtTapMargin" + n}) {
            // rfind with position 0 tests for a prefix. The start level boxes are on page 3, the
            // other names in this list on page 4.
            d.ShowTab(family.rfind("txtStartLev", 0) == 0 ? 3 : 4);
            EXPECT_EQ(child<QWidget>(d, family.c_str())->isVisible(), label) << family;
        }
        d.ShowTab(3);
        return label;
    };
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(shown(f), f < 4) << f;
    picture(d, "frmSettings-Settings-four");

    // The columns are laid out when a page is shown, so the test goes to the grid, unticks Display
    // there and comes back to page 3.
    d.ShowTab(2);
    freq(d)->setData(freq(d)->index(1, 4), Qt::Unchecked, Qt::CheckStateRole);
    d.ShowTab(3);
    EXPECT_FALSE(shown(1));
    // The neighbour keeps its column, so one unticked row does not take others with it.
    EXPECT_TRUE(shown(0));
    child<QPushButton>(d, "cmdAction0")->click();
    EXPECT_FALSE(project->Frequencies()->Item(1)->Display());
    EXPECT_EQ(project->Settings()->StartLevelDefault(4), automation::Currency::FromInteger(7));
}

// Has no checks of its own: it fills the project with a plausible plan and takes one picture per
// page, four forward frequencies and a fifth, labelled "Ret", that is not forward.
TEST_F(QtSettingsDialogTest, EveryPageAsAPicture) {
    coupler(31, 1);
    const int plan[5] = {55, 250, 550, 750, 5};
    for (int i = 0; i < 5; ++i) {
        auto f = start().ActiveProject()->Frequencies()->Item(i);
        f->SetMHz(plan[i]);
        f->SetLabel(i == 4 ? "Ret" : std::to_string(plan[i]));
        f->SetForward(i != 4);
    }
    auto& d = opened(1);
    // Indexed by tab - 1, so the order of the names must follow the page numbers.
    static const char* const kNames[4] = {"General", "Frequencies", "Settings", "TapSelection"};
    for (int tab = 1; tab <= 4; ++tab) {
        d.ShowTab(tab);
        picture(d, std::string("frmSettings-") + kNames[tab - 1]);
    }
}

}  // namespace
}  // namespace orvdesk
