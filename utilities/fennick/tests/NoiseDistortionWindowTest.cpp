/*
 * Drives the noise and distortion calculator window as a user would, by key events, menu actions
 * and focus changes, and checks what its labels and boxes show against what its Calculator()
 * holds. Dialogs are answered from a script: a test queues answers with the Answer... calls first,
 * then triggers the action that consumes them in the same order. Reports go to a PDF file whose
 * pages can be counted. Most checks read both sides, the text on screen and the slot value,
 * because the two may differ while a field is being edited.
 */
#include <ORVUtilities.h>
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <windows/NoiseDistortionWindow.h>

#include <engines/DistortionFile.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "PromptTestSupport.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

using kallow::MessageAnswer;
using testing::PdfPromptService;
using Kind = kallow::ScriptedPromptService::Kind;

// GoogleTest builds a new fixture object for each test, so no test sees the window, the queued
// answers or the folder object of another. Tests that need a second window within one run call
// open() again.
class NoiseDistortionWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The prompts go in before the window exists, so that no dialog can reach a real user,
        // even from the window's construction.
        prompts_ = testing::InstallPdfPrompts(folder_.Path() + "/report.pdf");
        open();
    }
    void TearDown() override {
        // The window goes first, while the scripted prompts are still installed to answer anything
        // it might ask on its way out. After the Install call prompts_ must no longer be used, for
        // the service owned the object.
        window_.reset();
        kallow::PromptService::Install(nullptr);
    }

    // On a second call the new window is built completely before the assignment destroys the old
    // one, so for a moment both exist and the new one has already read its settings.
    void open() { window_ = std::make_unique<NoiseDistortionWindow>(); }
    // The lookup goes by object name and gives null for an unknown one. The callers use the result
    // unchecked, so renaming a widget in the window makes these tests crash rather than fail with
    // a message.
    QLineEdit* box(const QString& name) { return window_->findChild<QLineEdit*>(name); }
    QLineEdit* entry(int index) { return box(QString("txtEntry%1").arg(index)); }
    QString label(const char* name) { return window_->findChild<QLabel*>(name)->text(); }
    // Triggering an action needs no open menu. As the tests use them, mnuFile0 is New, mnuFile1
    // Open, mnuFile2 the save that asks for a name, mnuFile3 Print, mnuFile5 Exit and mnuEdit2
    // Paste.
    void trigger(const QString& action) { window_->findChild<QAction*>(action)->trigger(); }
    // Buttons count from 1 and slots from 0: chooseSlot(7) shows what Calculator().Slot(6) holds.
    void chooseSlot(int button) { trigger(QString("tbrDevice%1").arg(button)); }
    // The user replacing a field's text key by key, then leaving the field.
    void type(QLineEdit* field, const QString& keys) {
        // With everything selected, the first key replaces the old text. Each key is a change of
        // its own, so typing "26" passes through "2". No focus event is sent here: a test that
        // wants the value checked and formatted calls leave() afterwards.
        field->selectAll();
        QTest::keyClicks(field, keys);
    }
    void leave(QLineEdit* field) {
        // The event is sent straight to the field, so its leaving code runs even when the window
        // is not shown and no widget has the real focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // A device as the report's example has it: 46/44 out, gain 26, NF 8, 57/60/62, 4 in cascade.
    void enterExampleDevice() {
        // The order is that of txtEntry0 to txtEntry6; the fifth value, 57, is the one the slot
        // keeps as XModSpec.
        const char* const values[] = {"46", "44", "26", "8", "57", "60", "62"};
        for (int i = 0; i < 7; ++i) {
            type(entry(i), values[i]);
        }
        type(box("Cascade"), "4");
    }
    bool dirty() const { return window_->Calculator().Dirty(); }
    QString file(const char* name) const { return folder_.Path() + "/" + name; }
    std::vector<kallow::ScriptedPromptService::Prompt> messages() const {
        // A filtered copy: file dialogs, the printer dialog, help and about are left out, so sizes
        // and indexes taken from it count message boxes alone.
        return testing::MessagePrompts(*prompts_);
    }
    static int pdfPages(const QString& path) { return testing::PdfPages(path); }

    // Declared before window_, so it is destroyed after it.
    testing::WindowTestFolder folder_;
    // Not owned: the prompt service holds the object, and this pointer is for queueing answers and
    // reading what was shown.
    PdfPromptService* prompts_ = nullptr;
    std::unique_ptr<NoiseDistortionWindow> window_;
};

TEST_F(NoiseDistortionWindowTest, EditingASlotRefreshesItsResultsAndTheTotals) {
    // A new window starts on the first slot with no file, and filling its fields at load must not
    // count as a change.
    EXPECT_EQ(label("DeviceName"), "Fiber Link");
    EXPECT_EQ(label("SNDFile"), "Untitled.dst");
    EXPECT_FALSE(dirty());
    enterExampleDevice();
    // Inputs are output less gain: 46 - 26 = 20 and 44 - 26 = 18. XMODS is 57 + 2 * (46 - 44) =
    // 61.
    EXPECT_EQ(label("InputM"), "20.00");
    EXPECT_EQ(label("InputS"), "18.00");
    EXPECT_EQ(label("CNM"), "71.00");
    EXPECT_EQ(label("XMODS"), "61.00");
    // Four in cascade cost 10 * log10(4) = 6.02 here, so 71.00 becomes 64.98, and 20 * log10(4) =
    // 12.04 for XMOD, so 61.00 becomes 48.96. The results are shown negative. With one device in
    // use the system totals equal that device's cascade values.
    EXPECT_EQ(label("CasCNM"), "-64.98");
    EXPECT_EQ(label("CasCSOS"), "-57.98");
    EXPECT_EQ(label("SysCNM"), "-64.98");
    EXPECT_EQ(label("SysXMODS"), "-48.96");
    EXPECT_TRUE(dirty());
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 4);
}

// What is typed stays as typed; leaving the field refuses a text that is not one number with a
// word, and the slot keeps the value the field was entered with, whatever part of the text was
// taken while it was typed.
TEST_F(NoiseDistortionWindowTest, FieldsKeepWhatIsTypedAndLeavingRefusesWhatIsNotOneNumber) {
    type(entry(2), "26.5");
    leave(entry(2));
    EXPECT_EQ(entry(2)->text(), "26.50");
    // On the way the text passes through "41" and "41.5", which are numbers and may reach the
    // slot. That is why the slot's Gain is checked after leaving as well as the text: both must be
    // back at 26.5.
    type(entry(2), "41.5 41");
    EXPECT_EQ(entry(2)->text(), "41.5 41");
    leave(entry(2));
    EXPECT_EQ(entry(2)->text(), "26.50");
    EXPECT_EQ(window_->Calculator().Slot(0).Gain, 26.5);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().back().text,
              "\"41.5 41\" is not one number from 0 to 9999.99. The field keeps 26.50.");
    // Too large a number is accepted as text and refused on leaving. The field goes back to 0.00,
    // the value it had on entry, not to the nearest limit.
    type(entry(3), "12345678");
    EXPECT_EQ(entry(3)->text(), "12345678") << "no length limit cuts it";
    leave(entry(3));
    EXPECT_EQ(entry(3)->text(), "0.00");
    EXPECT_EQ(messages().size(), 2u);
    // The count works the other way round from the value fields: its length limit stops the third
    // digit while typing, so nothing is left to refuse.
    type(box("Cascade"), "123");
    EXPECT_EQ(box("Cascade")->text(), "12");
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 12);
}

TEST_F(NoiseDistortionWindowTest, CtrlASelectsAFieldsWholeTextSoTypingReplacesIt) {
    window_->show();
    // setFocus() gives a field the real keyboard focus once its window is active, so the test
    // stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    const struct {
        const char* field;
        const char* typed;
    } cases[] = {{"txtEntry2", "26"}, {"Cascade", "5"}, {"CSOLogNum", "12"}};
    for (const auto& c : cases) {
        QLineEdit* field = box(c.field);
        field->setFocus();
        // The caret at the start, as a click there leaves it.
        field->deselect();
        field->home(false);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Checked before typing, so that a failure tells a selection that did not happen from
        // typing that went wrong.
        EXPECT_EQ(field->selectedText(), field->text()) << c.field;
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.typed) << c.field;
    }
    EXPECT_DOUBLE_EQ(window_->Calculator().Slot(0).Gain, 26.0);
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 5);
}

TEST_F(NoiseDistortionWindowTest, TheScrollBarStepsFromItsOwnPositionAndReaches100) {
    type(box("Cascade"), "5");
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 5);
    auto* scroll = window_->findChild<QScrollBar*>("scrCascade");
    // The bar does not follow the typed 5: one step gives 1, not 4 or 6. It also runs upside down,
    // since a step towards its minimum raises the count.
    scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the upper arrow
    EXPECT_EQ(box("Cascade")->text(), "1");
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 1);
    // The minimum stands for the largest count. 100 has three digits, which typing cannot enter
    // because the box stops at two.
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);  // the top end
    EXPECT_EQ(box("Cascade")->text(), "100");
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 100);
}

TEST_F(NoiseDistortionWindowTest, ChoosingASlotShowsItsFieldsAndMarksChangesOnlyWhenTheyDiffer) {
    // Switching slots rewrites the fields, and that alone must not mark the data as changed when
    // old and new contents are equal.
    chooseSlot(6);
    chooseSlot(7);
    EXPECT_FALSE(dirty()) << "two empty slots";
    EXPECT_EQ(label("DeviceName"), "Device #3");
    type(box("Model"), "LE-77");
    type(entry(0), "40");
    // DistSave() is called directly instead of through the menu, so its result can be asserted.
    // The file name has to be queued before the call.
    prompts_->AnswerFile(file("slots.dst"));
    ASSERT_TRUE(window_->DistSave());
    EXPECT_FALSE(dirty());
    // No value is edited here. Showing slot 1 after slot 7 replaces "LE-77" and 40.00 with other
    // contents, and that difference is enough to set the flag.
    chooseSlot(1);
    EXPECT_TRUE(dirty()) << "the model text and the fields changed with the slot";
    EXPECT_EQ(label("DeviceName"), "Fiber Link");
    EXPECT_EQ(box("Model")->text(), "");
    EXPECT_EQ(entry(0)->text(), "0.00");
    chooseSlot(7);
    EXPECT_EQ(box("Model")->text(), "LE-77");
    EXPECT_EQ(entry(0)->text(), "40.00");
    EXPECT_EQ(window_->Calculator().Slot(6).OutputSpec, 40);
}

TEST_F(NoiseDistortionWindowTest, MicrovoltsShowLevels60HigherAndStoreThemInDBmV) {
    // Changing the unit alters the display, not the stored levels, so it does not make the data
    // dirty.
    window_->findChild<QRadioButton*>("optDB1")->click();
    EXPECT_FALSE(dirty());
    // The slot gets 106 - 60 = 46, and going back to the first unit shows 46.00 again. Code that
    // reads a slot need not know which unit is chosen.
    type(entry(0), "106");
    EXPECT_EQ(window_->Calculator().Slot(0).OutputSpec, 46);
    window_->findChild<QRadioButton*>("optDB0")->click();
    EXPECT_EQ(entry(0)->text(), "46.00");
}

TEST_F(NoiseDistortionWindowTest, AnEmptiedFieldKeepsTheLastNumberAndLaterEditsStillCount) {
    type(entry(2), "26");
    leave(entry(2));
    // clear() changes the text without leaving the field: the slot must stay at 26 while the box
    // is empty. The refusal with its message is expected at the leave() that follows.
    entry(2)->clear();
    EXPECT_EQ(window_->Calculator().Slot(0).Gain, 26);
    leave(entry(2));
    EXPECT_EQ(entry(2)->text(), "26.00");
    EXPECT_EQ(messages().size(), 1u);
    // The log is searched for the change handler's entry, since the single message box counted
    // above does not tell whether the handler met an error.
    const auto sources = folder_.LoggedSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Fennicks.frmSNDCalc.txtEntry_Change"),
              sources.end());
    // A handler that failed once must still work for the next edit, here in another field.
    type(entry(3), "8");
    EXPECT_EQ(window_->Calculator().Slot(0).NoiseFigure, 8);
}

// The box holds 25 characters, whatever the letters and the locale, the slot and the file keep
// them whole, and a 26th is refused.
TEST_F(NoiseDistortionWindowTest, AModelTextHolds25CharactersAndRefusesMore) {
    // Each text has 25 characters, but as UTF-8 the second takes 28 bytes and the third 29, so a
    // limit counted in bytes would cut them. The third also has letters that Windows-1252 lacks.
    const char* const texts[] = {"ABCDEFGHIJKLMNOPQRSTUVWXY",
                                 "Verst\u00E4rker K\u00F6ln-M\u00FClheim 1",
                                 "Wzmacniacz \u0141\u00F3d\u017A-Ba\u0142uty 12"};
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8"}) {
        const zemtra::testing::ProgramLocale program(locale);
        // A locale that the machine does not have is passed over without failing the test.
        if (!program.Installed())
            continue;
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(locale) + ": " + text);
            // QTest types ASCII only: each character comes as the key event that carries it.
            box("Model")->selectAll();
            // The added "Z" is the 26th character and must be the one refused.
            for (const QChar character : QString::fromUtf8(text) + "Z") {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
                QApplication::sendEvent(box("Model"), &key);
            }
            EXPECT_EQ(box("Model")->text(), QString::fromUtf8(text));
            EXPECT_EQ(window_->Calculator().Slot(0).ModelName, text);

            // Saving first clears the dirty flag, so New and Open below ask nothing about changes
            // and the one queued file name goes to the Open dialog. The same file is overwritten
            // on each round.
            prompts_->AnswerFile(file("models.dst"));
            ASSERT_TRUE(window_->DistSave());
            trigger("mnuFile0");
            EXPECT_EQ(box("Model")->text(), "");
            prompts_->AnswerFile(file("models.dst"));
            trigger("mnuFile1");
            EXPECT_EQ(box("Model")->text(), QString::fromUtf8(text));
        }
    }
}

TEST_F(NoiseDistortionWindowTest, SettingsAreReadAtLoadAndWrittenAtClose) {
    // 1500 twips are 100 pixels, so one pixel is 15 twips; the positions checked after closing use
    // the same ratio.
    EXPECT_EQ(window_->pos(), QPoint(100, 100)) << "1500 twips by default";
    zemtra::ZemtraSettings settings;
    // The number ends at the comma, so "12,5" is read as 12 and shown as 12.0.
    settings.WriteText(7, "CSO Log", "12,5");
    settings.WriteNumber(7, "Units uV", 1);
    settings.WriteNumber(7, "Left", 0);
    // Settings are read when a window is built, so the values written above need a new window to
    // show. Left is the one coordinate written, yet both x and y are expected at 0.
    open();
    EXPECT_EQ(window_->pos(), QPoint(0, 0));
    EXPECT_EQ(box("CSOLogNum")->text(), "12.0");
    EXPECT_EQ(window_->Calculator().CSOLog(), 12);
    EXPECT_TRUE(window_->findChild<QRadioButton*>("optDB1")->isChecked());
    EXPECT_FALSE(dirty());

    type(box("CSOLogNum"), "15.5");
    window_->move(300, 150);
    prompts_->AnswerMessage(MessageAnswer::No);
    EXPECT_TRUE(window_->close());
    // close() is what writes the settings. The checked unit is stored as -1, though 1 was accepted
    // when reading, and 300 and 150 pixels become 300 * 15 = 4500 and 150 * 15 = 2250 twips.
    EXPECT_EQ(settings.ReadText(7, "CSO Log", ""), "15.5");
    EXPECT_EQ(settings.ReadNumber(7, "Units uV", 0), -1);
    EXPECT_EQ(settings.ReadNumber(7, "Left", 0), 4500);
    EXPECT_EQ(settings.ReadNumber(7, "Top", 0), 2250);
}

TEST_F(NoiseDistortionWindowTest, SaveAndOpenGiveBackTheSameBudget) {
    enterExampleDevice();
    type(box("Model"), "MB-100");
    // The name is given without an extension, and the save adds ".DST" in capitals, which matters
    // where file names are case-sensitive. The label shows the name without it.
    prompts_->AnswerFile(file("plan"));
    trigger("mnuFile2");
    EXPECT_TRUE(QFileInfo::exists(file("plan.DST")));
    EXPECT_EQ(label("SNDFile"), "plan");
    EXPECT_FALSE(dirty());

    // New empties the window, so the values read back after Open must come from the file and not
    // from what was left in the fields.
    trigger("mnuFile0");
    EXPECT_EQ(label("SNDFile"), "Untitled.dst");
    EXPECT_EQ(entry(0)->text(), "0.00");
    EXPECT_TRUE(messages().empty()) << "nothing unsaved, nothing asked";

    prompts_->AnswerFile(file("plan.DST"));
    trigger("mnuFile1");
    EXPECT_EQ(label("SNDFile"), "plan");
    EXPECT_EQ(box("Model")->text(), "MB-100");
    EXPECT_EQ(entry(1)->text(), "44.00");
    EXPECT_EQ(box("Cascade")->text(), "4");
    EXPECT_EQ(label("CasCNM"), "-64.98");
    EXPECT_FALSE(dirty());
}

// A file of the older programs holds its model texts in Windows-1252, some of whose texts read as
// UTF-8 as well ("Ø±" as an Arabic letter), and may hold the five bytes that code page leaves
// unused: each slot shows its text as typed there, and saving writes every text back byte for
// byte.
TEST_F(NoiseDistortionWindowTest, ModelTextsOfAnOlderProgramsFileShowAsTypedAndSaveBackUnchanged) {
    // Some literals are split because a hex escape takes every hex digit that follows: "\xB1"
    // directly before "1", or "\x81" before "B", would be read as one longer escape.
    const std::string models[] = {
        "AMP \xD8\xB1"
        "1",
        "Typ \xDC\xB0 5",
        "Caf\xE9\x99\xAE",
        "K\xF6ln \xC4-1",
        "A\x81"
        "B\x8D"
        "C",
        "\x8F\x90\x9D"};
    const QString shown[] = {"AMP \u00D8\u00B11",  "Typ \u00DC\u00B0 5", "Caf\u00E9\u2122\u00AE",
                             "K\u00F6ln \u00C4-1", "A\u0081B\u008DC",    "\u008F\u0090\u009D"};
    constexpr int kModels = 6;
    std::string bytes;
    // A text is stored as a two-byte length, low byte first, and then its bytes. The high byte is
    // fixed at 0, so this helper is good for texts of up to 255 bytes.
    const auto text = [&bytes](const std::string& value) {
        bytes += static_cast<char>(value.size());
        bytes += '\0';
        bytes += value;
    };
    const auto zeros = [&bytes](std::size_t count) { bytes.append(count, '\0'); };
    // The file starts with the version text and the factor as a raw 8-byte double in the machine's
    // own byte order. Eight slots follow, each a model text and 22 * 8 + 4 = 180 further bytes,
    // here zero.
    text(DistortionFile::Current);
    const double factor = 10;
    bytes.append(reinterpret_cast<const char*>(&factor), sizeof factor);
    for (int slot = 0; slot < 8; ++slot) {
        text(slot < kModels ? models[slot] : std::string());
        zeros(22 * 8 + 4);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the window opens it.
    std::ofstream(file("older.dst").toStdString(), std::ios::binary) << bytes;

    prompts_->AnswerFile(file("older.dst"));
    trigger("mnuFile1");
    for (int slot = 0; slot < kModels; ++slot) {
        chooseSlot(slot + 1);
        EXPECT_EQ(box("Model")->text(), shown[slot]) << "slot " << slot + 1;
    }
    chooseSlot(1);
    testing::GrabWindow(window_.get(), "frmSNDCalcOlderModelTexts");
    prompts_->AnswerFile(file("saved.dst"));
    trigger("mnuFile2");
    std::ifstream in(file("saved.dst").toStdString(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Skips the header: the length bytes, the version text and the 8-byte factor. From there each
    // slot is found by adding up block sizes; the first model has 7 bytes, so its block takes 2 +
    // 7 + 180 = 189.
    std::size_t at = 2 + std::strlen(DistortionFile::Current) + 8;
    for (int slot = 0; slot < kModels; ++slot) {
        // Stops the test on a file that is too short, where substr() would throw for a start past
        // the end.
        ASSERT_GE(saved.size(), at + 2 + models[slot].size());
        EXPECT_EQ(saved.substr(at + 2, models[slot].size()), models[slot]) << "slot " << slot + 1;
        at += 2 + models[slot].size() + 22 * 8 + 4;
    }
}

// New and Open drop unsaved changes only when the user says so; closing never asks, for the
// program's Quit closes the window inside a client's call.
TEST_F(NoiseDistortionWindowTest, NewAndOpenAskAboutUnsavedChangesAndClosingNeverAsks) {
    type(entry(0), "46");

    // Cancel gives up New itself: one question, no file dialog, and the data stays.
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    trigger("mnuFile0");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "New");
    EXPECT_EQ(messages()[0].text, "Save changes to the current distortions file?");

    // Yes leads to the save dialog. Cancelling that must also stop New, or the change would be
    // lost after the user asked to keep it.
    prompts_->AnswerMessage(MessageAnswer::Yes);
    prompts_->AnswerCancel();  // the save dialog
    trigger("mnuFile0");

    prompts_->AnswerMessage(MessageAnswer::Yes);
    // The folder does not exist, so writing fails. Open must then stop before its own file dialog,
    // for which no answer is queued.
    prompts_->AnswerFile(file("missing/plan.dst"));  // cannot be written
    trigger("mnuFile1");
    EXPECT_EQ(messages().back().title, "Error During Save");
    EXPECT_EQ(window_->Calculator().Slot(0).OutputSpec, 46) << "a failed save stops Open";
    EXPECT_TRUE(dirty());

    prompts_->AnswerMessage(MessageAnswer::No);
    trigger("mnuFile0");
    EXPECT_EQ(window_->Calculator().Slot(0).OutputSpec, 0);
    EXPECT_FALSE(dirty());
    // Shows that each queued answer was asked for, so none of the steps above skipped a dialog.
    EXPECT_TRUE(prompts_->ScriptUsedUp());

    type(entry(0), "47");
    // Counted first because the earlier steps have already shown messages; closing with unsaved
    // data must add none.
    const std::size_t asked = messages().size();
    EXPECT_TRUE(window_->close()) << "closing is never refused";
    EXPECT_EQ(messages().size(), asked) << "closing never asks";
}

// A paste takes what the same characters typed would: all of a value, a count's digits up to its
// length, whether by Ctrl+V, by the Edit menu's Paste (Ctrl+W) or by the box's own menu,
// and it replaces the box's text whether all of it was selected or a click placed the caret.
TEST_F(NoiseDistortionWindowTest, PastedTextObeysTheTypingRules) {
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // The last column is the text expected in the box straight after pasting, before the field is
    // left. So "123" becomes "12" in the count, while text that is not one number stays whole.
    const struct {
        const char* what;
        const char* clipboard;
        const char* field;
        const char* text;
    } cases[] = {
        {"a number", "1234.5", "txtEntry0", "1234.5"},
        {"letters and a sign, kept to be refused", "-1a2.5b", "txtEntry2", "-1a2.5b"},
        {"two numbers, kept to be refused", "1.2 3", "txtEntry3", "1.2 3"},
        {"a number among others", "12.34", "txtEntry4", "12.34"},
        {"a count of three digits", "123", "Cascade", "12"},
        {"a line end", "7\r\n", "CSOLogNum", "7"},
    };
    const auto paste = [&](int how, QLineEdit* field) {
        if (how == 0) {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (how == 1) {
            trigger("mnuEdit2");
        } else {
            // The timer is set before the event is sent, because the box's menu has to be open
            // when it fires, and it must have run by the time sendEvent() returns: the text is
            // checked right after. Paste is found by its object name, so the wording of the menu
            // does not matter.
            QTimer::singleShot(0, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                for (QAction* action : menu->actions()) {
                    if (action->objectName() == "edit-paste") {
                        action->trigger();
                    }
                }
                menu->close();
            });
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                   field->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(field, &menu);
        }
    };
    for (int how = 0; how < 3; ++how) {
        for (const bool caret : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + " by paste " + std::to_string(how) +
                             (caret ? " at a caret" : " over the selection"));
                QLineEdit* field = box(c.field);
                QApplication::clipboard()->setText(c.clipboard);
                field->setFocus();
                // A known text that no case expects, so a paste that does nothing or merely adds
                // to it is noticed.
                field->setText("9");
                if (caret) {
                    field->setCursorPosition(1);  // "0.00" + "12.75" once made 120.00
                } else {
                    field->selectAll();
                }
                paste(how, field);
                if (how == 2 && QGuiApplication::platformName() == "offscreen") {
                    // Without a window manager the menu takes the window's activation with it, and
                    // the field is formatted as on leaving it ("12.5" becomes "12.50").
                    EXPECT_TRUE(field->text().startsWith(c.text)) << field->text().toStdString();
                } else {
                    EXPECT_EQ(field->text(), c.text);
                }
            }
        }
    }
    // Pasted text must reach the slot as typed text does. The fields checked are those whose
    // pasted text is valid.
    EXPECT_EQ(window_->Calculator().Slot(0).OutputSpec, 1234.5);
    EXPECT_FLOAT_EQ(static_cast<float>(window_->Calculator().Slot(0).XModSpec), 12.34f);
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 12);
}

TEST_F(NoiseDistortionWindowTest, AFileThatCannotBeReadLeavesTheBudgetUntouched) {
    enterExampleDevice();
    prompts_->AnswerFile(file("good.dst"));
    trigger("mnuFile2");
    // The same file cut inside its third slot block.
    QFile::copy(file("good.dst"), file("cut.dst"));
    // An empty model's slot takes 2 + 22 * 8 + 4 = 182 bytes, so these 463 bytes hold two whole
    // slots and part of the third. Reading gets well into the data before it fails, which shows
    // that nothing is taken over until the whole file has been read.
    QFile::resize(file("cut.dst"), 10 + 25 + 8 + 182 * 2 + 6 + 50);
    {
        // The block closes the file before it is opened below. The length 24 is given explicitly
        // because the data has a zero byte: two length bytes and 22 characters.
        std::ofstream other(file("other.dst").toStdString(), std::ios::binary);
        other.write("\x16\x00orvane distortion file", 24);
    }
    // An unsaved 50 differs from the 46 in good.dst, so the checks can tell untouched data from
    // data reloaded from the file.
    type(entry(0), "50");
    for (const char* name : {"cut.dst", "other.dst", "absent.dst"}) {
        // Each round asks twice, first about the unsaved change and then for the file. Answering
        // No does not drop the data yet: when the file cannot be read, the budget, the file label
        // and the dirty flag stay as they were.
        prompts_->AnswerMessage(MessageAnswer::No);
        prompts_->AnswerFile(file(name));
        trigger("mnuFile1");
        EXPECT_EQ(messages().back().title, "Open Error") << name;
        EXPECT_EQ(window_->Calculator().Slot(0).OutputSpec, 50) << name;
        EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 4) << name;
        EXPECT_EQ(label("SNDFile"), "good") << name;
        EXPECT_TRUE(dirty()) << name;
    }
    // Each round shows two messages, the question and the error, so index 3 is the error for
    // other.dst, the second file.
    EXPECT_EQ(messages()[3].text, "The specified distortions file is not a valid Orvane file.");
}

TEST_F(NoiseDistortionWindowTest, PrintSendsTheReportToThePrinterChosen) {
    prompts_->AnswerPrinter(false);
    trigger("mnuFile3");
    EXPECT_FALSE(QFileInfo::exists(prompts_->pdf)) << "cancelled: nothing printed";

    prompts_->AnswerPrinter(true);
    trigger("mnuFile3");
    // With no device in use the report still prints, as a single page.
    EXPECT_EQ(pdfPages(prompts_->pdf), 1);

    // Five devices in use: the fifth starts a new page (and the three pairs before it may run
    // over the printer's page on their own).
    for (int button = 1; button <= 5; ++button) {
        chooseSlot(button);
        enterExampleDevice();
    }
    prompts_->AnswerPrinter(true);
    trigger("mnuFile3");
    EXPECT_GE(pdfPages(prompts_->pdf), 2);
    EXPECT_TRUE(messages().empty());
}

TEST_F(NoiseDistortionWindowTest, AReportThatCannotBePrintedIsReported) {
    // The path is read when the printer dialog is answered, so it can be changed between two
    // prints of one test.
    prompts_->pdf = file("missing/report.pdf");
    prompts_->AnswerPrinter(true);
    trigger("mnuFile3");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Printing Error");
    EXPECT_TRUE(messages()[0].text.contains("nothing was printed"));

    // A factor of 0 cannot divide the second-order total of a device in use.
    prompts_->pdf = file("report.pdf");
    // A count above zero puts the device in use; the zero factor then makes the report fail while
    // it is being worked out.
    type(box("Cascade"), "2");
    type(box("CSOLogNum"), "0");
    prompts_->AnswerPrinter(true);
    trigger("mnuFile3");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].title, "Printing Error");
    EXPECT_EQ(messages()[1].text, "Division by zero");
    // A report that fails must not leave a partly written file behind.
    EXPECT_FALSE(QFileInfo::exists(prompts_->pdf));
    EXPECT_EQ(window_->Calculator().Slot(0).CascadeCount, 2) << "the data is untouched";
}

TEST_F(NoiseDistortionWindowTest, EditMenuAndHelpMenu) {
    EXPECT_EQ(window_->findChild<QAction*>("mnuEdit2")->shortcut(), QKeySequence("Ctrl+W"));
    QApplication::clipboard()->setText("12");
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    entry(4)->setFocus();
    entry(4)->selectAll();
    // Paste from the menu names no field and works on the one with the focus, so this tells a
    // focus problem from a paste problem.
    ASSERT_EQ(QApplication::focusWidget(), entry(4));
    trigger("mnuEdit2");
    EXPECT_EQ(entry(4)->text(), "12");
    EXPECT_EQ(window_->Calculator().Slot(0).XModSpec, 12);

    trigger("mnuHelp0");
    trigger("mnuHelp2");
    const auto& prompts = prompts_->Prompts();
    // Prompts() lists every kind of dialog, so the count also shows that pasting opened none.
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].kind, Kind::Help);
    EXPECT_EQ(prompts[1].kind, Kind::About);
    EXPECT_EQ(prompts[1].title, "SND Calc");
    EXPECT_EQ(prompts[1].text, "2.5.207");
}

TEST_F(NoiseDistortionWindowTest, Tool3ShowsTheCalculatorAndExitClosesItWithoutAQuestion) {
    auto& server = UtilitiesServer::Instance();
    // This window is made by the server and is separate from the fixture's window_, but it uses
    // the same scripted prompts. Its type has to be registered before Show() is called.
    RegisterToolWindows(server);
    ORVUtilities().Show(orvUtilityNoiseDistortionCalc);
    auto* window =
        qobject_cast<NoiseDistortionWindow*>(server.Window(orvUtilityNoiseDistortionCalc));
    ASSERT_NE(window, nullptr);
    window->findChild<QAction*>("tbrDevice2")->trigger();
    window->grab().save("/tmp/frmSNDCalc.png");
    window->findChild<QAction*>("mnuFile5")->trigger();
    // Deferred deletion waits for an event loop, which does not run here, so the delete events are
    // delivered by hand. From here on the pointer above must not be used, and the server is
    // expected to have forgotten the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(server.Window(orvUtilityNoiseDistortionCalc), nullptr);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace fennick
