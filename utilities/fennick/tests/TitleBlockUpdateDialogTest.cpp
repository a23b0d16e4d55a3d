/*
 * Tests the Update Titleblock action of the Map Stats window with a fake CAD program in place of a
 * running one. The fixture hands the window a list of fake top windows, and a script plays the
 * user in the box that the action shows. The fake logs each window brought forward, command and
 * value in order, and the tests read that log together with the messages shown. Windows, stored
 * settings and answers are set up before the action is triggered, because it runs the script
 * before it returns. The last tests call the title functions directly, without the box.
 */
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <cad/AcadWindows.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/StatsWindow.h>
#include <maptools/TitleBlockUpdateDialog.h>

#include <engines/tests/MapStatFixtures.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>

#include "FakeCadWindows.h"
#include "PromptTestSupport.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

using kallow::MessageAnswer;
using testing::BomFixture;
using testing::FakeCadWindows;

// Far above the ids that hostWindows gives out from 1, so log lines for the attribute dialog
// cannot be mistaken for those of a main window.
constexpr CadWindowId kDialog = 99;

// The Map Stats window with a fake CAD program; the box is played by a script that shows it,
// lets its activation run and then acts as the user.
class TitleBlockUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        auto prompts = std::make_unique<kallow::ScriptedPromptService>();
        prompts_ = prompts.get();
        kallow::PromptService::Install(std::move(prompts));
        RegisterToolWindows(UtilitiesServer::Instance());
        UtilitiesServer::Instance().ShowTool(orvUtilityMapStat);
        frame =
            qobject_cast<MapStatsWindow*>(UtilitiesServer::Instance().Window(orvUtilityMapStat));
        ASSERT_NE(frame, nullptr);
        // The fake is shared with the window, so a test can change its list or read its log while
        // the box is up. It has to be set before an update is triggered.
        frame->SetCadWindows(cad);
    }
    void TearDown() override {
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }

    // Writes the statistics file, queues its path as the answer to the file prompt and then opens
    // it through the menu. The file name matters, since the update compares its stem with the
    // drawing name. With the default fixture the record has no quantities.
    void open(const std::string& name, const BomFixture& bom = BomFixture()) {
        const std::string path = (data_.path() + "/").toStdString() + name;
        bom.Write(path);
        prompts_->AnswerFile(QString::fromStdString(path));
        frame->findChild<QAction*>("mnuFileOpen")->trigger();
        ASSERT_NE(frame->ActiveStats(), nullptr);
    }
    static void store(const std::string& key, const std::string& value) {
        zemtra::ZemtraSettings().WriteText(4, key, value);
    }
    // Replaces the whole list, front window first. Ids follow the order, so {"AutoCAD", "AutoCAD
    // LT - [MAP7.dwg]"} become 1 and 2.
    void hostWindows(const std::vector<std::string>& titles) {
        cad->windows.clear();
        CadWindowId id = 0;
        for (const std::string& title : titles) {
            cad->windows.push_back({++id, title});
        }
    }
    // The user picks the title block: the attribute dialog comes up in front.
    void pickBlock(const std::string& title = "Edit Attributes") {
        cad->windows.insert(cad->windows.begin(), CadTopWindow{kDialog, title});
    }
    static void settle() {
        // Several short waits rather than one, so that events posted while handling earlier ones
        // also get their turn before the user acts.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(1);
        }
    }
    // Plays the box once the menu shows it; `user` runs after its activation, while it is up.
    void answerBox(std::function<void(TitleBlockUpdateDialog&)> user) {
        // The lambda keeps its own copy of the user's part, because it runs later, inside
        // update(). What that part captures by reference must live until then.
        prompts_->AnswerDialog([this, user](QDialog& dialog) {
            boxShown_ = true;
            // Read before the box is shown, so it tells that the frame was hidden by the menu
            // action and not by the box's activation.
            frameHiddenDuringBox_ = frame->isHidden();
            dialog.show();
            settle();
            // The box may close itself during activation, for instance when the CAD program has
            // gone; the user's part is then skipped.
            if (dialog.isVisible() && user) {
                user(static_cast<TitleBlockUpdateDialog&>(dialog));
            }
            dialog.hide();
        });
    }
    static void click(QDialog& box, const char* button) {
        box.findChild<QPushButton*>(button)->click();
    }
    void update() { frame->findChild<QAction*>("mnuEditUpdate")->trigger(); }
    std::vector<kallow::ScriptedPromptService::Prompt> messages() const {
        return testing::MessagePrompts(*prompts_);
    }
    QStringList messageTitles() const {
        QStringList titles;
        for (const auto& prompt : messages()) {
            titles << prompt.title;
        }
        return titles;
    }
    // The pieces that reached the attribute dialog.
    int sentValues() const {
        // The last value is logged as "confirm" and those before it as "enter", so a full run
        // gives 50 + 1 = 51.
        return cad->Count("enter " + std::to_string(kDialog)) +
               cad->Count("confirm " + std::to_string(kDialog));
    }

    testing::WindowTestFolder config_;
    QTemporaryDir data_;
    kallow::ScriptedPromptService* prompts_ = nullptr;
    std::shared_ptr<FakeCadWindows> cad = std::make_shared<FakeCadWindows>();
    MapStatsWindow* frame = nullptr;
    // Both flags start false, so a box that never comes up is told apart from one that was shown.
    bool boxShown_ = false;
    bool frameHiddenDuringBox_ = false;
};

// ContinueTwice presses Continue a second time while the first press is still sending its values.
enum class Act { Continue, Cancel, ContinueTwice };

// One row of the table below: what the CAD program shows, what the user does, and what must
// follow. The question is both an expectation and a switch, because an answer to the mismatch is
// queued only when it is not empty.
struct UpdateCase {
    const char* what;
    std::vector<std::string> windows;  // front first, ids from 1
    const char* map;                   // the statistics file's name
    const char* dialogTitle;           // stored; nullptr keeps the default
    Act act;
    MessageAnswer mismatch;
    QStringList messages;   // the titles of the messages, in order
    QString question;       // the mismatch question, empty when none is asked
    CadWindowId commandTo;  // the main window the command goes to; 0 when the box never shows
    int values;             // values that reach the attribute dialog
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << c.what;
}

class UpdateCases : public TitleBlockUpdateTest,
                    public ::testing::WithParamInterface<UpdateCase> {};

const QString kAsk =
    "The active drawing name, \"%1\", does not match the Stat file name, \"%2\", "
    "proceed anyway?";

// Plays one case from the menu to the closed box. Which checks apply follows from the row:
// commandTo 0 means no box and an empty log, and values 0 means that nothing reached the attribute
// dialog.
TEST_P(UpdateCases, FindsTheDrawingAsksOnAnotherNameAndFillsTheBlock) {
    const UpdateCase& c = GetParam();
    hostWindows(c.windows);
    if (c.dialogTitle != nullptr) {
        store("DDATTE Window Title", c.dialogTitle);
    }
    // This is the first value to go out. It is compared character for character below, so signs
    // such as + or % have to arrive as plain text.
    store("Titlteblock System", "North +^%~(){}[]");
    open(std::string(c.map) + ".bom");
    if (!c.question.isEmpty()) {
        prompts_->AnswerMessage(c.mismatch);
    }
    answerBox([&](TitleBlockUpdateDialog& box) {
        if (c.act == Act::Cancel) {
            click(box, "cmdCancel");
            return;
        }
        pickBlock("Edit Attributes");
        // The fake calls this in the middle of a value, which puts the second press inside the
        // running first one. The count must still be 51; a second run would push it higher.
        if (c.act == Act::ContinueTwice) {
            cad->duringEnter = [&box] { click(box, "cmdContinue"); };
        }
        click(box, "cmdContinue");
        EXPECT_EQ(box.result(), QDialog::Accepted);
        // Busy has to be cleared once the run is over, or a later press would be ignored.
        EXPECT_FALSE(box.Busy());
    });
    update();

    EXPECT_EQ(messageTitles(), c.messages);
    const auto asked = messages();
    if (!c.question.isEmpty()) {
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front().text, c.question);
    }
    EXPECT_EQ(boxShown_, c.commandTo != 0);
    if (c.commandTo != 0) {
        ASSERT_GE(cad->log.size(), 2u);
        // The main window is brought forward before the command is typed, so that the command
        // reaches the drawing that was found.
        EXPECT_EQ(cad->log[0], "forward " + std::to_string(c.commandTo));
        EXPECT_EQ(cad->log[1], "command " + std::to_string(c.commandTo) + " _DDATTE");
        EXPECT_TRUE(frameHiddenDuringBox_);
    } else {
        EXPECT_TRUE(cad->log.empty());
    }
    EXPECT_EQ(sentValues(), c.values);
    if (c.values > 0) {
        // After the command come the dialog brought forward and then the values. The record is
        // empty, so the last value, sent with the confirmation, is 0.
        EXPECT_EQ(cad->log[2], "forward 99");
        EXPECT_EQ(cad->log[3], "enter 99 North +^%~(){}[]");
        EXPECT_EQ(cad->log.back(), "confirm 99 0");
        EXPECT_EQ(cad->Count("enter 99"), 50);
    }
    EXPECT_TRUE(frame->isVisible()) << "the frame is back";
}

// The rows cover the search, the comparison and the sending. A title must begin with "AutoCAD" in
// exactly that case and hold a bracketed name, so "autocad LT - [MAP12.dwg]" is passed over and a
// drawing behind a bare "AutoCAD" is found as window 2. Names compare without regard to case, and
// .dwg and .dxf are both cut off. In the long title the "]" is character 114, beyond the 100 read,
// so the name counts as empty and the question is asked. Answering No ends the update before the
// box.
INSTANTIATE_TEST_SUITE_P(
    Titles, UpdateCases,
    ::testing::Values(
        UpdateCase{"NoHost",
                   {},
                   "MAP12",
                   nullptr,
                   Act::Continue,
                   MessageAnswer::Yes,
                   {"AutoCAD Not Open"},
                   {},
                   0,
                   0},
        UpdateCase{"AutoCadWithoutADrawing",
                   {"AutoCAD LT", "autocad LT - [MAP12.dwg]"},
                   "MAP12",
                   nullptr,
                   Act::Continue,
                   MessageAnswer::Yes,
                   {"AutoCAD Not Open"},
                   {},
                   0,
                   0},
        UpdateCase{"DrawingBehindAnAutoCadWithout",
                   {"AutoCAD", "AutoCAD LT - [MAP7.dwg]"},
                   "MAP7",
                   nullptr,
                   Act::Continue,
                   MessageAnswer::Yes,
                   {},
                   {},
                   2,
                   51},
        UpdateCase{"NameInOtherCaseAsksNothingAndCancelSendsNothing",
                   {"AutoCAD LT - [map12.DWG]"},
                   "MAP12",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {},
                   {},
                   1,
                   0},
        // The stand-in CAD host's drawings are DXF files.
        UpdateCase{"DxfDrawingOfTheSameNameAsksNothing",
                   {"AutoCAD LT - [map.dxf]"},
                   "map",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {},
                   {},
                   1,
                   0},
        UpdateCase{"DxfDrawingInOtherCaseAsksNothing",
                   {"AutoCAD - [MAP.DXF]"},
                   "map",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {},
                   {},
                   1,
                   0},
        UpdateCase{"AnotherDxfDrawingAsks",
                   {"AutoCAD LT - [other.dxf]"},
                   "map",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {"Drawing Name Mismatch"},
                   kAsk.arg("other", "map"),
                   1,
                   0},
        UpdateCase{"AnotherNameAsksAndNoEnds",
                   {"AutoCAD LT - [MAP13.dwg]"},
                   "MAP12",
                   nullptr,
                   Act::Continue,
                   MessageAnswer::No,
                   {"Drawing Name Mismatch"},
                   kAsk.arg("MAP13", "MAP12"),
                   0,
                   0},
        UpdateCase{"BracketsWithOnlyTheExtensionGiveAnEmptyName",
                   {"AutoCAD - [.dwg]"},
                   "MAP12",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {"Drawing Name Mismatch"},
                   kAsk.arg("", "MAP12"),
                   1,
                   0},
        // The name cannot be cut from such a title; the update asks as for any other name.
        UpdateCase{"ClosingBracketBeyondTheFirstHundredCharacters",
                   {"AutoCAD LT - [" + std::string(90, 'x') + "MAP12.dwg]"},
                   "MAP12",
                   nullptr,
                   Act::Cancel,
                   MessageAnswer::Yes,
                   {"Drawing Name Mismatch"},
                   kAsk.arg("", "MAP12"),
                   1,
                   0},
        UpdateCase{"StoredDialogTitleInOtherCase",
                   {"AutoCAD LT - [MAP12.dwg]"},
                   "MAP12",
                   "edit ATTRIBUTES",
                   Act::Continue,
                   MessageAnswer::Yes,
                   {},
                   {},
                   1,
                   51},
        UpdateCase{"SecondContinueDuringARunSendsNothingMore",
                   {"AutoCAD LT - [MAP12.dwg]"},
                   "MAP12",
                   nullptr,
                   Act::ContinueTwice,
                   MessageAnswer::Yes,
                   {},
                   {},
                   1,
                   51}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.what; });

// Continue without the dialog must be a harmless step that can be repeated. The same box is used
// for both presses, so the test also shows that the window list is searched afresh on the second
// one.
TEST_F(TitleBlockUpdateTest, WithoutTheAttributeDialogNothingIsTypedAndContinueWorksOnceItIsUp) {
    hostWindows({"AutoCAD LT - [MAP12.dwg]"});
    open("MAP12.bom");
    answerBox([&](TitleBlockUpdateDialog& box) {
        cad->windows.push_back({kDialog, "Edit Attribute"});  // a shorter title is no match
        click(box, "cmdContinue");
        EXPECT_TRUE(box.isVisible()) << "the box waits for the pick";
        EXPECT_FALSE(box.Busy());
        EXPECT_EQ(sentValues(), 0);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "CAD Interface");
        EXPECT_TRUE(messages()[0].text.contains("\"Edit Attributes\" is not open"));

        // The stored title has to match only the beginning, so a longer title is accepted where
        // one letter too few was not.
        cad->windows.back().title = "Edit Attributes - ORV_TitleBlk";
        click(box, "cmdContinue");
        EXPECT_EQ(box.result(), QDialog::Accepted);
    });
    update();
    // The total over both presses is exactly one run, so nothing was sent by the first.
    EXPECT_EQ(sentValues(), 51);
}

TEST_F(TitleBlockUpdateTest, AutoCadGoneBeforeTheBoxComesUpClosesItWithoutTypingTheCommand) {
    hostWindows({"AutoCAD LT - [MAP12.dwg]"});
    open("MAP12.bom");
    // Queued directly and not through answerBox, because the window list has to be emptied before
    // show() while answerBox lets the user act only after the activation.
    prompts_->AnswerDialog([this](QDialog& box) {
        cad->windows.clear();  // closed between the menu's look and the box
        box.show();
        settle();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Rejected);
    });
    update();
    EXPECT_EQ(messageTitles(), QStringList{"AutoCAD Not Open"});
    // An empty log means that no window was brought forward either, not just that the command was
    // left out.
    EXPECT_TRUE(cad->log.empty());
    EXPECT_TRUE(frame->isVisible());
}

// One value that cannot be made: the record's quantities, the stored offset and the map name that
// lead to it, and the beginning of the message expected.
struct BadValues {
    const char* what;
    std::map<std::string, std::string> quantities;
    const char* offset;
    const char* map;
    const char* why;
};

void PrintTo(const BadValues& c, std::ostream* out) {
    *out << c.what;
}

class BadValueCases : public TitleBlockUpdateTest,
                      public ::testing::WithParamInterface<BadValues> {};

// The values are all made before the first goes out; after the failure the box is free again.
TEST_P(BadValueCases, SendNothingSayWhyAndLeaveContinueWorking) {
    const BadValues& c = GetParam();
    hostWindows({std::string("AutoCAD LT - [") + c.map + ".dwg]"});
    // A neighbour's offset calls for a number on both sides: with "-1" the map name "North" fails,
    // and with map "12" the offset "left" fails.
    store("Titlteblock Adjacent3", c.offset);
    BomFixture bom;
    bom.quantities = c.quantities;
    open(std::string(c.map) + ".bom", bom);
    answerBox([&](TitleBlockUpdateDialog& box) {
        pickBlock();
        click(box, "cmdContinue");
        // The dialog is open and would have taken values, so zero here shows that the failure came
        // before the first was sent.
        EXPECT_EQ(sentValues(), 0);
        EXPECT_TRUE(box.isVisible());
        EXPECT_FALSE(box.Busy());
        ASSERT_EQ(messages().size(), 1u) << messages().front().text.toStdString();
        EXPECT_TRUE(messages()[0].text.startsWith(c.why)) << messages()[0].text.toStdString();

        // Clearing the offset removes the need for a number, so even "North" goes through on the
        // next press. That works because the settings are read again on each Continue.
        store("Titlteblock Adjacent3", "");
        // The overflow comes from the record, which clearing the offset does not change, so a
        // second press could not succeed.
        if (!c.quantities.empty()) {
            return;  // the record stays as it is
        }
        click(box, "cmdContinue");
        EXPECT_EQ(box.result(), QDialog::Accepted);
        EXPECT_EQ(sentValues(), 51);
    });
    update();
    // The failure is shown to the user and also logged under the button's handler.
    const auto logged = config_.LoggedSources();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Fennicks.frmAcad.cmdContinue_Click"),
              logged.end());
}

// In the last row each quantity fits a signed 32-bit integer, but the sum of ANC and BUA,
// 4000000000, exceeds 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueCases,
    ::testing::Values(
        BadValues{"MapNameNoNumber", {}, "-1", "North", "The map name \"North\" is not a number."},
        BadValues{"OffsetNoNumber", {}, "left", "12", "The map offset \"left\" is not a number."},
        BadValues{"OverflowingSum",
                  {{"ANC", "2000000000"}, {"BUA", "2000000000"}},
                  "",
                  "12",
                  "Overflow"}),
    [](const ::testing::TestParamInfo<BadValues>& info) { return info.param.what; });

TEST_F(TitleBlockUpdateTest, TheBoxSitsBottomRightOnTopAndSaysWhatToDo) {
    hostWindows({"AutoCAD LT - [MAP12.dwg]"});
    open("MAP12.bom");
    answerBox([](TitleBlockUpdateDialog& box) {
        // The geometry is that of the whole screen, not the area left free by panels.
        const QRect screen = box.screen()->geometry();
        // The outer edges, frame included.
        EXPECT_EQ(box.frameGeometry().right(), screen.right());
        // The gap at the bottom is 360 twips turned into pixels; at 15 twips a pixel that is 24.
        // The right edge has no gap.
        EXPECT_EQ(box.frameGeometry().bottom() + 360 / UtilitiesServer::Instance().ScreenTwipsY(),
                  screen.bottom());
        EXPECT_EQ(box.windowTitle(), "CAD Interface");
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The mask leaves just the window type, which is compared as a whole because Qt::Tool
        // shares bits with other types.
        EXPECT_EQ(box.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(box.findChild<QPushButton*>("cmdContinue")->isDefault());
        // The picture is for people to look at, and the test does not depend on its being saved.
        // The folder comes from the environment, or else lies under the temporary directory.
        const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR",
                                                    QDir::tempPath() + "/fennick-screenshots");
        QDir().mkpath(folder);
        box.grab().save(folder + "/mapstat_cadinterface.png");
        // Escape has to act as Cancel: the box is rejected and, as checked after the update, no
        // value is sent.
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.result(), QDialog::Rejected);
    });
    update();
    EXPECT_EQ(sentValues(), 0);
}

TEST_F(TitleBlockUpdateTest, ErrorsOfTheWindowListPassUpUnderTheFindersName) {
    // From here on the fake's window list throws. The finder must pass the error on with its own
    // name as the source and the description unchanged.
    cad->failing = true;
    try {
        FindAcadWHandle(*cad);
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Source(), "Fennicks.basORVUtils.FindAcadWHandle (Passed)");
        EXPECT_EQ(error.Description(), "The bus is down.");
    }
    open("MAP12.bom");
    update();
    // The same error met through the menu is caught there: no box and no message, just an entry in
    // the log under the menu's handler. Opening the file beforehand works, as it does not need the
    // window list.
    EXPECT_FALSE(boxShown_);
    EXPECT_TRUE(messages().empty());
    const auto logged = config_.LoggedSources();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Fennicks.frmBOM.mnuEditUpdate_Click"),
              logged.end());
}

TEST(AcadTitles, MainWindowAndDrawingNameAsTheTitleGivesThem) {
    FakeCadWindows cad;
    // The "]" must lie within the 254 characters read.
    cad.windows = {{1, "AutoCAD - " + std::string(250, 'x') + "[A.dwg]"}, {2, "AutoCAD - [B]"}};
    EXPECT_EQ(FindAcadWHandle(cad), 2);

    struct Name {
        std::string title;
        std::string name;
    };
    // One extension is cut, in either case and only at the very end. "Plan.dxf.dwg" thus keeps
    // ".dxf", "A.DWG.bak" stays whole, and a folder with ".dwg" in its name is left alone.
    const Name names[] = {{"AutoCAD LT - [MAP7.dwg]", "MAP7"},
                          {"AutoCAD - [map12.DWG]", "map12"},
                          {"AutoCAD - [.dwg]", ""},
                          {"AutoCAD - [Plan.dxf]", "Plan"},
                          {"AutoCAD - [plan.DxF]", "plan"},
                          {"AutoCAD - [Plan.dxf.dwg]", "Plan.dxf"},
                          {"AutoCAD - [Plan.bak]", "Plan.bak"},
                          {"AutoCAD - [12.dxf.bak]", "12.dxf.bak"},
                          {"AutoCAD - [A.DWG.bak]", "A.DWG.bak"},
                          {"AutoCAD - [maps.dwg.old\\12.dwg]", "maps.dwg.old\\12"}};
    for (const Name& n : names) {
        EXPECT_EQ(DrawingNameOfTitle(n.title, "test"), n.name) << n.title;
    }
    // A "]" beyond the first 100 characters is an error of the caller's.
    try {
        // Here the "]" is character 116. The second argument is the caller's name, which must come
        // back as the source of the error.
        DrawingNameOfTitle("AutoCAD - [" + std::string(100, 'x') + ".dwg]", "Fennicks.frmBOM.Name");
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& error) {
        EXPECT_EQ(error.Number(), automation::platform_error::InvalidProcedureCall);
        EXPECT_EQ(error.Source(), "Fennicks.frmBOM.Name");
    }
    // An empty stored dialog title matches no window rather than the first of all.
    EXPECT_EQ(FindAttEditWHandle(cad, ""), 0);
    // The match ignores case and needs only the beginning of the title, so this finds "AutoCAD -
    // [B]".
    EXPECT_EQ(FindAttEditWHandle(cad, "autocad - [b"), 2);
}

}  // namespace
}  // namespace fennick
