/*
 * Drives the street list window through its menu actions, with scripted answers in place of the
 * user's, and checks the grid, the files it writes and the messages it shows. Street exports or a
 * hand-built cache go into the user's "Streets" folder, show() opens the window on them, and
 * hide() closes it, which is when the cache and settings are written; a test therefore reads those
 * after hide(). Answers must be queued before the command that asks for them, in the order the
 * prompts come. Text attributes and search state are shared by the process and are reset for each
 * test.
 */
#include <ORVUtilities.h>
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <maptools/FindStreetDialog.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/PrintProgressDialog.h>
#include <maptools/StreetListWindow.h>
#include <windows/CellCopyGrid.h>

#include <engines/StreetList.h>
#include <engines/StreetListFiles.h>
#include <engines/TextAttributes.h>
#include <engines/tests/MapStatFixtures.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "PromptTestSupport.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

namespace fs = std::filesystem;
using kallow::MessageAnswer;
using testing::PdfPromptService;
using testing::ReadBytes;
using Kind = kallow::ScriptedPromptService::Kind;

// Two 16-bit little-endian bytes.
std::string number16(int value) {
    // The low byte goes first: 15001 is 0x3A99 and gives 99 3A. Negative values keep their two's
    // complement bits, so -1 gives FF FF, which the damaged-cache test relies on.
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A cache file's bytes for `streets`, built by hand from the file's layout.
std::string cacheBytes(const std::vector<std::pair<std::string, std::string>>& streets) {
    // A count of streets, then for each street its name and its maps, both preceded by their
    // length. {"ELM", "A"} alone gives 01 00, 03 00 ELM, 01 00 A, ten bytes. Building it here,
    // without StreetListFiles, lets the tests catch a mistake made alike in reading and writing.
    std::string bytes = number16(static_cast<int>(streets.size()));
    for (const auto& [name, maps] : streets) {
        bytes += number16(static_cast<int>(name.size())) + name;
        bytes += number16(static_cast<int>(maps.size())) + maps;
    }
    return bytes;
}

class StreetListWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        // The installed service stays in use until TearDown installs a null one; the tests queue
        // answers and read the prompt history through this pointer.
        prompts_ = testing::InstallPdfPrompts(data_.filePath("list.pdf"));
        RegisterToolWindows(UtilitiesServer::Instance());
        TextAttributes::Current() = TextAttributes();
        StreetListState::Current() = StreetListState();
    }
    void TearDown() override {
        // The windows are closed and their deletions served while the prompts and the data folder
        // are still in place, since closing writes files and may have something to tell.
        hide();
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }

    void show() {
        UtilitiesServer::Instance().ShowTool(orvUtilityStreetList);
        // Fetched anew on every show, because hiding deletes the window and a later Show makes
        // another. A failed assertion here leaves show() only; the calling test runs on.
        frame = qobject_cast<StreetListWindow*>(
            UtilitiesServer::Instance().Window(orvUtilityStreetList));
        ASSERT_NE(frame, nullptr);
    }
    void hide() {
        UtilitiesServer::Instance().HideTool(orvUtilityStreetList);
        // The deletion is deferred, so it is served here before the pointer is dropped. After this
        // the cache and the settings are on disk.
        WindowTestEnvironment::Settle();
        frame = nullptr;
    }
    QAction* action(const QString& name) const { return frame->findChild<QAction*>(name); }
    // The name must exist in the window: a missing action would be a null pointer here.
    void trigger(const QString& name) const { action(name)->trigger(); }
    bool menuEnabled(const char* name) const {
        // A menu is switched on and off through the action that stands for it in the menu bar.
        return frame->findChild<QMenu*>(name)->menuAction()->isEnabled();
    }

    // The CAD bridge's street exports and the cache beside them, in the user's folder.
    fs::path streets() const { return fs::path(config_.Path().toStdString()) / "Streets"; }
    fs::path cache() const { return streets() / "Street2.lst"; }
    std::string path(const std::string& name) const {
        return (fs::path(data_.path().toStdString()) / name).string();
    }
    // Street exports in the "Streets" folder, replacing whatever it held.
    void exports(const std::map<std::string, std::string>& files) const {
        // Creates the folder when needed and removes only the .txt files, so a cache written by an
        // earlier window stays beside the new exports.
        fs::create_directories(streets());
        for (const auto& entry : fs::directory_iterator(streets())) {
            if (entry.path().extension() == ".txt") {
                fs::remove(entry.path());
            }
        }
        for (const auto& [name, bytes] : files) {
            testing::BomFixture::WriteBytes(streets() / name, bytes);
        }
    }
    // Plays the compile dialog: the files named, in the list's order, then Compile.
    void scriptCompile(const QStringList& chosen) {
        // The list is taken by value, because the script runs later, when the command brings up
        // the dialog.
        prompts_->AnswerDialog([chosen](QDialog& dialog) {
            dialog.show();
            auto* list = dialog.findChild<QListWidget*>("File1");
            // Sets the state of every item, so a selection that was there before is undone too.
            // Texts must match the file names as listed; a name that is not in the list is passed
            // over.
            for (int i = 0; i < list->count(); ++i) {
                list->item(i)->setSelected(chosen.contains(list->item(i)->text()));
            }
            dialog.findChild<QPushButton*>("btnCompile")->click();
        });
    }
    // Compiles through the Compile command, saying No to the save question when it comes.
    void compile(const QStringList& chosen) {
        // The save question comes only when the list in the window was compiled rather than
        // loaded. Queuing the No in other cases would leave an answer waiting for some later
        // message.
        if (frame->ListCompiled()) {
            prompts_->AnswerMessage(MessageAnswer::No);
        }
        scriptCompile(chosen);
        trigger("mnuFileCompile");
    }
    // One text for each grid row, written as "name=maps", as in "ELM=A, B".
    QStringList rows() const { return testing::GridRows(frame->Grid()); }
    std::vector<kallow::ScriptedPromptService::Prompt> messages() const {
        return testing::MessagePrompts(*prompts_);
    }
    bool listCommandsEnabled() const {
        // With both all and any tracked, equality means the seven actions and two menus are either
        // all on or all off. One item out of step gives all = false and any = true, and fails the
        // check.
        bool all = true;
        bool any = false;
        for (const char* name : {"mnuFileSave", "mnuFileDelim", "mnuFilePrint", "Toolbar1Button2",
                                 "Toolbar1Button3", "Toolbar1Button5", "Toolbar1Button6"}) {
            all = all && action(name)->isEnabled();
            any = any || action(name)->isEnabled();
        }
        for (const char* menu : {"mnuEdit", "mnuSettings"}) {
            all = all && menuEnabled(menu);
            any = any || menuEnabled(menu);
        }
        EXPECT_EQ(all, any) << "the list commands are enabled together";
        return all;
    }
    static int pdfPages(const QString& file) { return testing::PdfPages(file); }
    void grab(QWidget* widget, const QString& name) const { testing::GrabWindow(widget, name); }

    testing::WindowTestFolder config_;
    QTemporaryDir data_;
    PdfPromptService* prompts_ = nullptr;
    // Null while no window is shown. hide() clears it, so a test that hides the window has to call
    // show() before using it again.
    StreetListWindow* frame = nullptr;
};

// The "Streets" folder is absent here, which is different from an empty one: the window opens with
// no rows, Compile stays available but leads to a dialog that can only be cancelled, and closing
// must not create the folder.
TEST_F(StreetListWindowTest, WithoutAStreetsFolderTheListCommandsStayOffAndNothingIsWritten) {
    show();
    EXPECT_EQ(frame->windowTitle(), "Street List");
    EXPECT_EQ(frame->StatusText(), "Press [F1] for Help.");
    EXPECT_EQ(frame->Grid().rowCount(), 0);
    EXPECT_EQ(frame->Grid().horizontalHeaderItem(0)->text(), "  Street Name");
    EXPECT_EQ(frame->Grid().horizontalHeaderItem(1)->text(), "  Map Names");
    EXPECT_FALSE(listCommandsEnabled());
    EXPECT_FALSE(action("mnuEditFind")->isEnabled()) << "the keys of a disabled menu are off";
    EXPECT_TRUE(action("mnuFileCompile")->isEnabled());
    EXPECT_TRUE(action("mnuFilePrintSetup")->isEnabled());
    EXPECT_EQ(frame->minimumSize(), QSize(250, 150));

    // The compile dialog can only be cancelled.
    prompts_->AnswerDialog([this](QDialog& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Compile Streets");
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btnCompile")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("btnSelectAll")->isEnabled());
        EXPECT_FALSE(dialog.findChild<QListWidget*>("File1")->isEnabled());
        EXPECT_TRUE(dialog.findChild<QPushButton*>("btnCancel")->isEnabled());
        grab(&dialog, "streetlist_compile_nofolder");
        dialog.findChild<QPushButton*>("btnCancel")->click();
    });
    trigger("mnuFileCompile");
    // Exactly one message in the whole run so far, so opening the window without the folder said
    // nothing and only the Compile command did.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Street List");
    EXPECT_EQ(messages()[0].text,
              "The Street List source file directory could not be located. Export Data from CAD "
              "before using this program.");
    EXPECT_FALSE(listCommandsEnabled());

    hide();
    // Checked after hide(), since closing is when the cache would have been written.
    EXPECT_FALSE(fs::exists(streets())) << "no cache is written";
}

// Compiles six sets of exports in one window, each replacing the list of the one before. A map is
// named after its file, without the extension and in capitals: one.txt gives ONE. Items lose their
// first and last character and need at least three: in "'',ab,'X'" the first two items have two
// characters and are skipped, and 'X' gives X. "main st" joins "MAIN ST" and adds its map again,
// hence "M, M".
TEST_F(StreetListWindowTest, CompileEdgeCases) {
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        QStringList chosen;
        // What the grid must show, in order. "MAIN  ST" comes before "MAIN ST" because the second
        // blank sorts before the S.
        QStringList rows;
    } cases[] = {
        {"two lines of one map",
         {{"MAP7.txt", "'MAIN ST'\r\n'OAK ST'\r\n"}},
         {"MAP7.txt"},
         {"MAIN ST=MAP7", "OAK ST=MAP7"}},
        {"maps listed in order whatever the reading order",
         {{"B.txt", "'ELM'"}, {"A.txt", "'ELM'"}, {"C.txt", "'ELM'"}},
         {"A.txt", "B.txt", "C.txt"},
         {"ELM=A, B, C"}},
        {"a single street", {{"one.txt", "'ASH'"}}, {"one.txt"}, {"ASH=ONE"}},
        {"short items skipped, three characters give one",
         {{"m.txt", "'',ab,'X'\r\n"}},
         {"m.txt"},
         {"X=M"}},
        {"blanks keep names apart, case does not",
         {{"m.txt", "'MAIN ST'\n'MAIN  ST'\n'main st'\n"}},
         {"m.txt"},
         {"MAIN  ST=M", "MAIN ST=M, M"}},
        {"a subset drops the streets of the other maps",
         {{"A.txt", "'ELM'"}, {"B.txt", "'OAK'"}},
         {"B.txt"},
         {"OAK=B"}},
    };
    show();
    // Kept to show that compiling reads the exports by path and does not move the process to
    // another folder.
    const fs::path folder = fs::current_path();
    for (const auto& c : cases) {
        exports(c.files);
        // From the second case on, the list in the window is a compiled one, so compile() also
        // answers the save question with No.
        compile(c.chosen);
        EXPECT_EQ(rows(), c.rows) << c.what;
        EXPECT_TRUE(listCommandsEnabled()) << c.what;
    }
    EXPECT_EQ(fs::current_path(), folder) << "the current folder is left alone";
    EXPECT_TRUE(messages().size() >= 1u);
    // No other message may have come up: an overflow or a "no street names" message would fail
    // here.
    for (const auto& shown : messages()) {
        EXPECT_EQ(shown.text, "Save the current street list?");
    }
}

// Compile waits for a file to be chosen, however it is chosen; files that hold no street name
// leave the list as it was, say so and keep the dialog open for other files.
TEST_F(StreetListWindowTest, CompileWaitsForAFileAndACompileThatReadsNothingKeepsTheList) {
    // B.txt holds items of two characters, too short for a name, and C.txt holds nothing. They are
    // two different ways to read no street.
    exports({{"A.txt", "'ELM'"}, {"B.txt", "ab\r\n''\r\n"}, {"C.txt", ""}});
    show();
    compile({"A.txt"});
    ASSERT_EQ(rows(), QStringList({"ELM=A"}));

    // For the save question, which comes first because the list in the window has just been
    // compiled.
    prompts_->AnswerMessage(MessageAnswer::No);
    prompts_->AnswerDialog([this](QDialog& dialog) {
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>("File1");
        auto* compile = dialog.findChild<QPushButton*>("btnCompile");
        EXPECT_FALSE(compile->isEnabled()) << "no file chosen yet";
        grab(&dialog, "streetlist_compile_nothing_chosen");
        // Enter must not close the dialog or start a compile while the button is off.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter with no file compiled";
        list->setFocus();
        // Chooses a file by keyboard, to show that the button follows the selection and not just
        // mouse clicks.
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_FALSE(list->selectedItems().isEmpty());
        EXPECT_TRUE(compile->isEnabled()) << "a file chosen with the keys";
        list->clearSelection();
        EXPECT_FALSE(compile->isEnabled()) << "nothing chosen again";
        dialog.findChild<QPushButton*>("btnSelectAll")->click();
        EXPECT_TRUE(compile->isEnabled()) << "Select All chooses every file";

        for (const char* empty : {"B.txt", "C.txt"}) {
            SCOPED_TRACE(empty);
            list->clearSelection();
            list->findItems(empty, Qt::MatchExactly).first()->setSelected(true);
            // The prompt history keeps growing, so the check is for one more message than before
            // this file.
            const std::size_t before = messages().size();
            QTest::keyClick(&dialog, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            ASSERT_EQ(messages().size(), before + 1);
            EXPECT_EQ(messages().back().title, "Street List");
            EXPECT_EQ(messages().back().text,
                      "No street names were found in the chosen files. The street list is "
                      "unchanged.");
        }
        dialog.findChild<QPushButton*>("btnCancel")->click();
    });
    trigger("mnuFileCompile");
    EXPECT_EQ(rows(), QStringList({"ELM=A"})) << "the list that was there stays";
    // Closing writes the cache from the list still in memory, which shows that the two failed
    // compiles left the list as well as the grid alone.
    hide();
    EXPECT_EQ(StreetListFiles::ReadCache(cache()), (std::vector<Street>{{"ELM", "A"}}));
}

// 15000 streets is the limit: that many compile, and one more is refused as a whole. The names run
// from S100000 to S114999, equal in length, so sorting as text keeps their number order and the
// last row is S114999.
TEST_F(StreetListWindowTest, FifteenThousandCompileAndAnOverflowKeepsTheListGridAndCache) {
    std::string big;
    for (int i = 0; i < 15000; ++i) {
        big += "'S" + std::to_string(100000 + i) + "'\r\n";
    }
    exports({{"BIG.txt", big}, {"ONE.txt", "'ONE MORE'"}});
    show();
    compile({"BIG.txt"});
    ASSERT_EQ(frame->Grid().rowCount(), 15000);
    EXPECT_EQ(frame->Grid().item(14999, 0)->text(), "S114999");
    grab(frame, "streetlist_list");

    // Answers the save question for the compiled list. The dialog then chooses both files, 15000
    // streets and one more name, which makes 15001.
    prompts_->AnswerMessage(MessageAnswer::No);
    prompts_->AnswerDialog([this](QDialog& dialog) {
        dialog.show();
        dialog.findChild<QPushButton*>("btnSelectAll")->click();
        grab(&dialog, "streetlist_compile");
        dialog.findChild<QPushButton*>("btnCompile")->click();
        // The refusal leaves the dialog up for another choice, so the script has to cancel it.
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back().title, "Overflow Error");
        EXPECT_EQ(messages().back().text, "over limit of 15000 streets.");
        dialog.findChild<QPushButton*>("btnCancel")->click();
    });
    trigger("mnuFileCompile");
    EXPECT_EQ(frame->Grid().rowCount(), 15000) << "the previous list stays";
    hide();
    EXPECT_EQ(StreetListFiles::ReadCache(cache()).size(), 15000u);
}

// Loading must take just the counted entries, and closing must write back just those. The byte C9
// in the file is É on screen, so the test also covers the conversion in both directions.
TEST_F(StreetListWindowTest, TheCacheOpensAsRowsAndClosingRewritesItByteForByte) {
    fs::create_directories(streets());
    // An older, longer list's tail follows the last entry; it is no part of the list.
    const std::string list = cacheBytes({{"ELM ST", "A, B"}, {"RUE \xC9T\xC9", "C"}});
    // The count says two, so the bytes after the second street are not read. They are also gone
    // after the rewrite, which compares the file with the list alone.
    testing::BomFixture::WriteBytes(cache(), list + "tail of an older list");
    TextAttributes fonts;
    // Font 1 is the one of the Map Names column. Just its name is changed, so the blue checked
    // below is the default colour, kept through saving and loading. It is saved before show(),
    // because the window reads it on opening.
    fonts.Font(1).name = "DejaVu Serif";
    zemtra::ZemtraSettings settings;
    fonts.Save(settings, StreetListWindow::kSection);
    show();
    EXPECT_EQ(rows(), QStringList({"ELM ST=A, B", "RUE ÉTÉ=C"}));
    EXPECT_TRUE(listCommandsEnabled());
    EXPECT_EQ(frame->Grid().item(1, 1)->font().family(), "DejaVu Serif");
    EXPECT_EQ(frame->Grid().item(1, 1)->foreground().color(), QColor(0, 0, 255));
    hide();
    EXPECT_EQ(ReadBytes(cache()), list) << "written whole, in the code page";

    // A list of no streets still enables the commands and is written back as such.
    testing::BomFixture::WriteBytes(cache(), number16(0));
    show();
    // Zero streets is a valid list, unlike a missing cache, which leaves the commands off. It is
    // written back as the two bytes of its count.
    EXPECT_TRUE(listCommandsEnabled());
    hide();
    EXPECT_EQ(ReadBytes(cache()), number16(0));
}

// Each entry breaks another rule of the layout: a count one above 15000, a count of -1, a name
// length of -2, and a count of 3 with a single street behind it. None may load in part, and
// closing must not replace the file with an empty list.
TEST_F(StreetListWindowTest, ADamagedCacheLoadsNothingSaysSoAndIsKeptUntilACompile) {
    fs::create_directories(streets());
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"a count above the limit", number16(15001)},
        {"a negative count", number16(-1)},
        {"a negative length", number16(1) + number16(-2)},
        {"shorter than its count", cacheBytes({{"ELM", "A"}}).replace(0, 2, number16(3))},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        testing::BomFixture::WriteBytes(cache(), d.bytes);
        const std::size_t before = messages().size();
        show();
        EXPECT_EQ(frame->Grid().rowCount(), 0);
        EXPECT_FALSE(listCommandsEnabled());
        // The message must not be raised inside ShowTool, where it would hold up the client that
        // called Show. It comes from the event loop afterwards.
        EXPECT_EQ(messages().size(), before) << "the Show returns before the user is told";
        QElapsedTimer clock;
        clock.start();
        // Runs the event loop in short steps until the message comes, for five seconds at most.
        while (messages().size() == before && clock.elapsed() < 5000) {
            QTest::qWait(10);
        }
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back().title, "Street List");
        EXPECT_TRUE(messages().back().text.contains("is damaged; it was not loaded."));
        EXPECT_TRUE(messages().back().text.endsWith("kept as it is until a new list is compiled."));
        hide();
        EXPECT_EQ(ReadBytes(cache()), d.bytes) << "kept as it was";
    }
    EXPECT_EQ(config_.LoggedSources().back(), "Fennicks.frmStreetList.Form_Load");

    // A compile gives the window a list of its own, and closing may then replace the damaged file.
    // No save question is expected, as nothing was compiled in this window before.
    exports({{"M.txt", "'ASH'"}});
    show();
    compile({"M.txt"});
    hide();
    EXPECT_EQ(ReadBytes(cache()), cacheBytes({{"ASH", "M"}}));
}

// The cache holds a length in a signed 16-bit number, up to 32767, so a name of 40000 characters
// fits the grid but not the file. The failure appears on closing, where the old cache must
// survive.
TEST_F(StreetListWindowTest, AStreetTooLongForTheCacheKeepsThePreviousFileAndIsLogged) {
    fs::create_directories(streets());
    const std::string previous = cacheBytes({{"ELM", "A"}});
    testing::BomFixture::WriteBytes(cache(), previous);
    exports({{"LONG.txt", "'" + std::string(40000, 'X') + "'"}});
    show();
    compile({"LONG.txt"});
    ASSERT_EQ(frame->Grid().rowCount(), 1);
    hide();
    EXPECT_EQ(ReadBytes(cache()), previous);
    // No partly written file may stay beside the cache after the failure.
    EXPECT_FALSE(fs::exists(streets() / "Street2.lst.part"));
    EXPECT_EQ(config_.LoggedSources().back(), "Fennicks.frmStreetList.Form_QueryUnload");
}

// Walks through the three answers to the save question and the two export formats. The list
// changes once, when Yes leads on to a compile of MAP2 alone; the later steps check that it stays
// that way.
TEST_F(StreetListWindowTest, YesToTheSaveQuestionSavesThenCompilesAndTheExportsAreWhole) {
    exports({{"MAP1.txt", "'MAIN ST','THE \"LOOP\"'"}, {"MAP2.txt", "'MAIN ST'"}});
    show();
    compile({"MAP1.txt", "MAP2.txt"});
    ASSERT_EQ(rows(), QStringList({"MAIN ST=MAP1, MAP2", "THE \"LOOP\"=MAP1"}));

    prompts_->AnswerFile(QString::fromStdString(path("Strtlist.del")));
    trigger("mnuFileDelim");
    // The delimited file puts both fields in quotes, so the comma in "MAP1, MAP2" does not split
    // them, and doubles the quotes inside a name. Lines end in CR LF.
    EXPECT_EQ(ReadBytes(path("Strtlist.del")),
              "\"MAIN ST\",\"MAP1, MAP2\"\r\n\"THE \"\"LOOP\"\"\",\"MAP1\"\r\n");

    // Cancel ends the question; No goes straight to the compile dialog.
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    trigger("mnuFileCompile");
    EXPECT_EQ(messages().back().title, "Save");
    EXPECT_EQ(messages().back().text, "Save the current street list?");

    // Yes: the save dialog, the text file, then the compile dialog.
    prompts_->AnswerMessage(MessageAnswer::Yes);
    prompts_->AnswerFile(QString::fromStdString(path("Strtlist.txt")));
    scriptCompile({"MAP2.txt"});
    trigger("mnuFileCompile");
    // The text file separates name and maps with a tab and leaves quotes as they are. It holds
    // both streets, so it was written before the compile dropped one.
    EXPECT_EQ(ReadBytes(path("Strtlist.txt")), "MAIN ST\tMAP1, MAP2\r\nTHE \"LOOP\"\tMAP1\r\n");
    EXPECT_EQ(rows(), QStringList({"MAIN ST=MAP2"}));
    const auto& prompts = prompts_->Prompts();
    // Guards the index below, which counts back from the end.
    ASSERT_GE(prompts.size(), 3u);
    // The save dialog comes directly before the compile dialog, with no message between them, and
    // suggests a file name.
    EXPECT_EQ(prompts[prompts.size() - 2].kind, Kind::SaveFile);
    EXPECT_EQ(prompts[prompts.size() - 2].text, "Strtlist.txt");
    EXPECT_EQ(prompts.back().kind, Kind::Dialog);

    // A plain Save Text afterwards opens no compile dialog; Cancel in it says nothing.
    const std::size_t before = prompts.size();
    prompts_->AnswerFile(QString::fromStdString(path("again.txt")));
    trigger("mnuFileSave");
    // Exactly one more prompt, the file dialog: the earlier Yes must not make a later plain save
    // go on to a compile.
    EXPECT_EQ(prompts_->Prompts().size(), before + 1);
    EXPECT_EQ(ReadBytes(path("again.txt")), "MAIN ST\tMAP2\r\n");
    const std::size_t shown = messages().size();
    prompts_->AnswerCancel();
    trigger("mnuFileSave");
    prompts_->AnswerCancel();
    trigger("mnuFileDelim");
    EXPECT_EQ(messages().size(), shown);

    // Yes, then Cancel in the save dialog: neither saved nor compiled.
    prompts_->AnswerMessage(MessageAnswer::Yes);
    prompts_->AnswerCancel();
    trigger("mnuFileCompile");
    // The last prompt is not a dialog, so cancelling the save ended the command before the compile
    // dialog could come.
    EXPECT_NE(prompts_->Prompts().back().kind, Kind::Dialog);
    EXPECT_EQ(rows(), QStringList({"MAIN ST=MAP2"}));

    // A folder that cannot take the file is told, with the reason.
    prompts_->AnswerFile(QString::fromStdString(path("nowhere/Strtlist.txt")));
    trigger("mnuFileSave");
    // Two more than before: the save question answered with Yes above, and this error.
    ASSERT_EQ(messages().size(), shown + 2);
    EXPECT_EQ(messages().back().title, "Street List");
    EXPECT_EQ(messages().back().text,
              QString::fromStdString("The file " + path("nowhere/Strtlist.txt") +
                                     " cannot be created: the folder " + path("nowhere") +
                                     " does not exist. Nothing was changed."));
    prompts_->AnswerFile(QString::fromStdString(path("nowhere/Strtlist.del")));
    trigger("mnuFileDelim");
    EXPECT_EQ(messages().back().text,
              QString::fromStdString("The file " + path("nowhere/Strtlist.del") +
                                     " cannot be created: the folder " + path("nowhere") +
                                     " does not exist. Nothing was changed."));
    // Every save starts in the user's own folder, never in the data folder an installation keeps
    // read-only.
    EXPECT_FALSE(prompts_->saveFolders.isEmpty());
    EXPECT_EQ(prompts_->saveFolders, QStringList(prompts_->saveFolders.size(), config_.Path()));
}

// A search starts below the active row, wraps to the top and ends with the active row itself. The
// cache's order is kept, so the rows are 1 MAIN ST, 2 OAK ST, 3 MAIN AVE, 4 ELM. From row 1,
// "main" passes OAK ST and finds row 3; from row 3 it passes ELM, wraps and finds row 1. Both the
// name and the maps are searched.
TEST_F(StreetListWindowTest, FindEdgeCases) {
    fs::create_directories(streets());
    testing::BomFixture::WriteBytes(cache(), cacheBytes({{"MAIN ST", "MAP1"},
                                                         {"OAK ST", "MAP2"},
                                                         {"MAIN AVE", "MAP1, MAP3"},
                                                         {"ELM", "MAP3"}}));
    show();
    CellCopyGrid& grid = frame->Grid();
    // Each step: the active row before (0 for none), the command, what the dialog gets typed
    // (nothing: the dialog is not expected), and the row found afterwards (0: the message).
    const struct {
        const char* what;
        int active;
        const char* command;
        // The steps depend on one another: a Find Next without a text here repeats the search of
        // the step before it.
        std::optional<QString> typed;
        bool matchCase;
        // A step that expects 0 must have a typed text, because the message check below reads it.
        int found;
    } steps[] = {
        {"lower case finds upper case", 0, "mnuEditFind", "main", false, 1},
        {"the search starts below the active row", 1, "mnuFindNext", {}, false, 3},
        {"and wraps to the top", 3, "mnuFindNext", {}, false, 1},
        {"Match Case finds nothing in lower case", 1, "mnuEditFind", "main", true, 0},
        {"after nothing found F3 opens the dialog", 1, "mnuFindNext", "MAP3", false, 3},
        {"a map's name finds its streets", 3, "mnuFindNext", {}, false, 4},
        {"the only match: round to itself", 2, "mnuEditFind", "OAK", false, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.active == 0) {
            // Leaves the grid without a current cell, so that the search begins at the first row.
            grid.setCurrentCell(-1, -1);
        } else {
            // Starts in the second column, so the check for column 0 afterwards shows that the
            // search moved the cell, even where it comes back to the same row.
            grid.setCurrentCell(s.active - 1, 1);
        }
        const std::size_t dialogs =
            std::count_if(prompts_->Prompts().begin(), prompts_->Prompts().end(),
                          [](const auto& p) { return p.kind == Kind::Dialog; });
        const std::size_t shown = messages().size();
        if (s.typed) {
            // Copied for the script, which then holds the values itself instead of pointing into
            // the step.
            const QString typed = *s.typed;
            const bool matchCase = s.matchCase;
            prompts_->AnswerDialog([typed, matchCase](QDialog& box) {
                EXPECT_EQ(box.windowTitle(), "Find");
                box.findChild<QLineEdit*>("Text1")->setText(typed);
                auto* check = box.findChild<QCheckBox*>("chkCase");
                // The box may open with the setting of an earlier search, so it is clicked only
                // when it differs from what the step wants.
                if (check->isChecked() != matchCase) {
                    check->click();
                }
                box.findChild<QPushButton*>("cmdFind")->click();
            });
        }
        trigger(s.command);
        const std::size_t dialogsAfter =
            std::count_if(prompts_->Prompts().begin(), prompts_->Prompts().end(),
                          [](const auto& p) { return p.kind == Kind::Dialog; });
        // Shows whether the command asked for a text: Find Next must go straight to the search
        // when it has one and open the dialog when it has none.
        EXPECT_EQ(dialogsAfter - dialogs, s.typed ? 1u : 0u);
        if (s.found == 0) {
            ASSERT_EQ(messages().size(), shown + 1);
            EXPECT_EQ(messages().back().title, "Find");
            EXPECT_EQ(messages().back().text,
                      "List has been searched. Cannot find \"" + *s.typed + "\"");
            // A failed search forgets its text, which is why the F3 step after it gets the dialog.
            EXPECT_TRUE(StreetListState::Current().findText.empty());
        } else {
            EXPECT_EQ(messages().size(), shown);
            EXPECT_EQ(grid.currentRow(), s.found - 1);
            EXPECT_EQ(grid.currentColumn(), 0);
        }
    }

    // The Find button waits for a text; Cancel keeps what was typed for F3.
    prompts_->AnswerDialog([this](QDialog& box) {
        auto* find = box.findChild<QPushButton*>("cmdFind");
        auto* text = box.findChild<QLineEdit*>("Text1");
        // The command opens the dialog empty, although the last step searched for OAK with
        // success.
        EXPECT_TRUE(text->text().isEmpty());
        EXPECT_FALSE(find->isEnabled());
        text->setText("ELM");
        EXPECT_TRUE(find->isEnabled());
        text->clear();
        EXPECT_FALSE(find->isEnabled());
        text->setText("ELM");
        grab(&box, "streetlist_find");
        box.findChild<QPushButton*>("cmdCancel")->click();
    });
    trigger("mnuEditFind");
    grid.setCurrentCell(0, 0);
    // Runs without a dialog on the text typed before Cancel: from the first row, ELM is found in
    // the fourth, index 3.
    trigger("mnuFindNext");
    EXPECT_EQ(grid.currentRow(), 3);
    // Esc keeps it too.
    prompts_->AnswerDialog([](QDialog& box) {
        box.findChild<QLineEdit*>("Text1")->setText("OAK");
        box.reject();
    });
    trigger("mnuEditFind");
    grid.setCurrentCell(0, 0);
    trigger("mnuFindNext");
    EXPECT_EQ(grid.currentRow(), 1);

    // A dialog opened with a search text shows it selected, ready to search.
    StreetListState::Current().findText = "OAK";
    FindStreetDialog box(frame);
    auto* text = box.findChild<QLineEdit*>("Text1");
    EXPECT_EQ(text->text(), "OAK");
    EXPECT_EQ(text->selectedText(), "OAK");
    EXPECT_TRUE(box.findChild<QPushButton*>("cmdFind")->isEnabled());
}

// Checks the content to be printed through the model, then the printing itself through the number
// of pages in the PDF file that stands in for the printer.
TEST_F(StreetListWindowTest, PrintGoesToThePrinterWithTwoHeaderLinesAndPages) {
    fs::create_directories(streets());
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 300; ++i) {
        many.emplace_back("STREET " + std::to_string(1000 + i), "MAP1, MAP2");
    }
    testing::BomFixture::WriteBytes(cache(), cacheBytes(many));
    show();
    const ListPageModel model = frame->PrintModel();
    EXPECT_EQ(model.jobName, "Street List");
    // The third line is a blank one under the two headings. The second is checked with rfind at
    // position 0, which tests the beginning only; whatever follows the date is left open.
    ASSERT_EQ(model.header.size(), 3u);
    EXPECT_EQ(model.header[0], "Orvane Street List");
    // The system's short date, as every printout of the program is headed.
    EXPECT_EQ(model.header[1].rfind("Printed: " +
                                        QLocale::system()
                                            .toString(QDate::currentDate(), QLocale::ShortFormat)
                                            .toStdString() +
                                        " ",
                                    0),
              0u)
        << model.header[1];
    EXPECT_EQ(model.header[2], "");
    ASSERT_EQ(model.rows.size(), 300u);
    EXPECT_EQ(model.rows[0].first, "STREET 1000");
    EXPECT_EQ(model.rows[0].second, "MAP1, MAP2");

    prompts_->AnswerPrinter(true);
    prompts_->AnswerDialog([this](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Street List");
        EXPECT_EQ(box.findChild<QLabel*>("lblPrint")->text(), "Sending street list to printer...");
        grab(&box, "streetlist_print");
        // The script has to run the progress box itself: the printing goes on while exec() runs,
        // and the box closes when it is done.
        box.exec();
    });
    trigger("mnuFilePrint");
    const int pages = pdfPages(prompts_->pdf);
    // A range and not a number, because the rows on a page depend on the fonts at hand. Fewer than
    // 4 pages would mean lost rows or wrong page breaks.
    EXPECT_GE(pages, 4) << "300 rows at 10 points";
    EXPECT_LE(pages, 8);

    // Cancel in the printer dialog says nothing and prints nothing.
    QFile::remove(prompts_->pdf);
    prompts_->AnswerPrinter(false);
    trigger("mnuFilePrint");
    prompts_->AnswerPrinter(false);
    trigger("mnuFilePrintSetup");
    EXPECT_FALSE(QFile::exists(prompts_->pdf));
    EXPECT_TRUE(messages().empty());

    // A short list prints one page.
    hide();
    testing::BomFixture::WriteBytes(cache(), cacheBytes({{"ELM", "A"}}));
    show();
    prompts_->AnswerPrinter(true);
    prompts_->AnswerDialog([](QDialog& box) { box.exec(); });
    trigger("mnuFilePrint");
    EXPECT_EQ(pdfPages(prompts_->pdf), 1);
}

TEST_F(StreetListWindowTest, ToolbarPlacementAndFontsSurviveARestart) {
    fs::create_directories(streets());
    testing::BomFixture::WriteBytes(cache(), cacheBytes({{"ELM", "A"}}));
    show();
    // Measured with the toolbar still up, for comparison once it is hidden.
    const int top = frame->Grid().geometry().top();
    trigger("mnuWindowToolbar");
    EXPECT_FALSE(frame->findChild<QToolBar*>("Toolbar1")->isVisibleTo(frame));
    frame->resize(frame->size());  // lays the window out again
    QApplication::processEvents();
    EXPECT_LT(frame->Grid().geometry().top(), top) << "the grid moves up";

    // Column 1 never narrower than five characters.
    const int five = frame->Grid().fontMetrics().averageCharWidth() * 5;
    frame->Grid().setColumnWidth(0, 2);
    EXPECT_EQ(frame->Grid().columnWidth(0), five);

    kallow::FontChoice font;
    font.name = "DejaVu Serif";
    font.pointSize = 14;
    font.bold = true;
    font.color = QColor(0, 128, 0);
    // The font answer is used inside the next dialog, when its first Change button is clicked, so
    // both are queued before the command.
    prompts_->AnswerFont(font);
    prompts_->AnswerDialog([this](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("TextSample0")->text(), "Street Name Field");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("TextSample1")->text(), "Map Name Field");
        dialog.findChild<QPushButton*>("cmdChange0")->click();
        grab(&dialog, "streetlist_textatt");
        dialog.findChild<QPushButton*>("cmdSave")->click();
    });
    trigger("mnuSettingsFont");
    EXPECT_EQ(frame->Grid().item(0, 0)->font().family(), "DejaVu Serif");
    EXPECT_EQ(frame->Grid().item(0, 0)->foreground().color(), QColor(0, 128, 0));
    // A size unlike the default, so that finding 640 by 420 again after the restart shows it was
    // stored.
    frame->setGeometry(60, 70, 640, 420);
    hide();

    // Plays the restart: with the shared attributes back at their defaults, the font checked below
    // can only have come from the settings file.
    TextAttributes::Current() = TextAttributes();
    show();
    EXPECT_FALSE(frame->ToolbarVisible());
    EXPECT_FALSE(frame->findChild<QToolBar*>("Toolbar1")->isVisibleTo(frame));
    // The check mark is brought up to date when the menu is about to open, so the signal is sent
    // by hand here.
    emit frame->findChild<QMenu*>("mnuSettings")->aboutToShow();
    EXPECT_FALSE(action("mnuWindowToolbar")->isChecked());
    EXPECT_EQ(frame->size(), QSize(640, 420));
    EXPECT_EQ(TextAttributes::Current().Font(0).name, "DejaVu Serif");
    EXPECT_EQ(TextAttributes::Current().Font(0).size, 14);
    EXPECT_EQ(frame->Grid().item(0, 0)->font().family(), "DejaVu Serif");
    EXPECT_EQ(zemtra::ZemtraSettings().ReadNumber(StreetListWindow::kSection, "Toolbars", 1), 0);
}

// The two windows share one set of current fonts. Opening the street list replaces those Map Stats
// had loaded, and Map Stats stores the current set when it closes, so the street list's font ends
// up in the section of Map Stats.
TEST_F(StreetListWindowTest, OpenedAfterTheMapStatsWindowItsFontsGoToTheMapStatsSection) {
    TextAttributes streetFonts;
    streetFonts.Font(0).name = "DejaVu Sans Mono";
    zemtra::ZemtraSettings settings;
    streetFonts.Save(settings, StreetListWindow::kSection);
    UtilitiesServer::Instance().ShowTool(orvUtilityMapStat);
    EXPECT_EQ(TextAttributes::Current().Font(0).name, "Arial");
    show();
    EXPECT_EQ(TextAttributes::Current().Font(0).name, "DejaVu Sans Mono");
    hide();
    UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
    WindowTestEnvironment::Settle();
    // Loaded into a separate object, so the check reads the stored section and not the shared
    // fonts.
    TextAttributes mapStat;
    mapStat.Load(zemtra::ZemtraSettings(), MapStatsWindow::kSection);
    EXPECT_EQ(mapStat.Font(0).name, "DejaVu Sans Mono");
}

// Goes through ORVUtilities, the client's own interface, and not the fixture's show() and hide().
// The rows come back after a Hide because closing wrote them to the cache and the new window read
// them from there.
TEST_F(StreetListWindowTest, ShowAfterHideShowsTheSameRowsAndCopyTakesTheSelection) {
    exports({{"MAP1.txt", "'ELM','OAK'"}});
    ORVUtilities utilities;
    utilities.Show(orvUtilityStreetList);
    frame =
        qobject_cast<StreetListWindow*>(UtilitiesServer::Instance().Window(orvUtilityStreetList));
    ASSERT_NE(frame, nullptr);
    compile({"MAP1.txt"});
    utilities.Show(orvUtilityStreetList);
    EXPECT_EQ(UtilitiesServer::Instance().Window(orvUtilityStreetList), frame) << "one window";
    utilities.Hide(orvUtilityStreetList);
    // The old window is deleted here, so frame must not be used again until it is fetched after
    // the next Show.
    WindowTestEnvironment::Settle();
    EXPECT_EQ(UtilitiesServer::Instance().Window(orvUtilityStreetList), nullptr);
    utilities.Show(orvUtilityStreetList);
    frame =
        qobject_cast<StreetListWindow*>(UtilitiesServer::Instance().Window(orvUtilityStreetList));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(rows(), QStringList({"ELM=MAP1", "OAK=MAP1"}));
    EXPECT_FALSE(frame->ListCompiled()) << "a loaded list asks no save question";

    frame->Grid().selectRow(1);
    // Emptied first, so the text found afterwards must come from the Copy command. Columns are
    // joined with a tab.
    QApplication::clipboard()->clear();
    trigger("mnuEditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "OAK\tMAP1");
    utilities.Quit();
    WindowTestEnvironment::Settle();
    // Quit has closed the window and its deletion has been served, so the pointer is dropped
    // before anything can use it.
    frame = nullptr;
    EXPECT_EQ(UtilitiesServer::Instance().Window(orvUtilityStreetList), nullptr);
}

}  // namespace
}  // namespace fennick
