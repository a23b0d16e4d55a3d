/*
 * Drives the map statistics window through its named actions, menus and child widgets, and checks
 * the lists, charts, files, messages and printed pages that come out. Prompts are answered by a
 * script: a test queues the answers first, then triggers the command, which takes them in that
 * order while it runs. The fixture gives every test a fresh data folder, default text attributes
 * and an opened frame, and hides the tool again afterwards. Windows live in slots, 1 to 10 for
 * opened files and 0 for the compiled totals, and ten windows fill the frame. Closing is followed
 * by Settle(), so that pending events have run before the state is read.
 */
#include <ORVUtilities.h>
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <maptools/CompileTotalsDialog.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/PrintProgressDialog.h>
#include <maptools/StatsChartView.h>
#include <maptools/StatsWindow.h>
#include <maptools/TextAttributesDialog.h>
#include <windows/CellCopyGrid.h>

#include <engines/MapStatRecord.h>
#include <engines/TextAttributes.h>
#include <engines/tests/MapStatFixtures.h>
#include <zemtra/ZemtraSettings.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <memory>

#include "PromptTestSupport.h"
#include "WindowTestFolder.h"

namespace fennick {
namespace {

using kallow::MessageAnswer;
using testing::BomFixture;
using testing::PdfPromptService;

// The helpers work on frame and on its active list, so rows() and chart() need an open statistics
// window: active() is used there without a null check.
class MapStatsWindowTest : public ::testing::Test {
  protected:
    // The order matters. The data folder and the prompts are in place before the frame is shown,
    // and the text attributes are reset first because Current() is shared by the whole process: a
    // font changed by an earlier test would otherwise carry over.
    void SetUp() override {
        ::setenv("ORVANE_DATA_DIR", (data_.path() + "/").toLocal8Bit().constData(), 1);
        prompts_ = testing::InstallPdfPrompts(data_.filePath("list.pdf"));
        RegisterToolWindows(UtilitiesServer::Instance());
        TextAttributes::Current() = TextAttributes();
        show();
    }
    // The window goes first and its pending events run while the scripted prompts are still
    // installed. Only then are the prompts and the data folder setting withdrawn, so nothing the
    // closing window does can meet a missing service.
    void TearDown() override {
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        kallow::PromptService::Install(nullptr);
        ::unsetenv("ORVANE_DATA_DIR");
    }

    // A failed ASSERT leaves only this function, not the test that called it. From SetUp that is
    // enough, as the test body is then skipped, but a test that calls show() itself would run on
    // with a null frame.
    void show() {
        UtilitiesServer::Instance().ShowTool(orvUtilityMapStat);
        frame =
            qobject_cast<MapStatsWindow*>(UtilitiesServer::Instance().Window(orvUtilityMapStat));
        ASSERT_NE(frame, nullptr);
    }
    // Closing and showing again stands for a restart of the tool. show() assigns frame anew, so
    // actions, menus and list pointers taken before this call must not be used after it.
    void reopen() {
        UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
        WindowTestEnvironment::Settle();
        show();
    }
    // Looks the action up by its object name anywhere below the frame. An unknown name gives null,
    // and trigger() uses the result as it is, so names here have to match those set in the window.
    QAction* action(const QString& name) const { return frame->findChild<QAction*>(name); }
    void trigger(const QString& name) const { action(name)->trigger(); }
    // Emits the signal a menu sends before it opens, without putting the menu on screen. Whatever
    // the window does on that signal, such as setting check marks and enabling entries, runs at
    // once and needs no popup loop.
    void openMenu(const char* name) const { emit frame->findChild<QMenu*>(name)->aboutToShow(); }
    std::string path(const std::string& name) const {
        return (data_.path() + "/").toStdString() + name;
    }
    // Writes a map statistics file into the data folder and opens it through the menu.
    void open(const std::string& name, const BomFixture& bom = BomFixture()) {
        // The file has to exist and the answer has to be queued before the trigger, because the
        // command asks for its file name and loads it before trigger() returns. The file stays in
        // the data folder, where a later compile can find it.
        bom.Write(path(name));
        prompts_->AnswerFile(QString::fromStdString(path(name)));
        trigger("mnuFileOpen");
    }
    StatsWindow* active() const { return frame->ActiveStats(); }
    QStringList rows() const { return testing::GridRows(active()->Grid()); }
    std::vector<kallow::ScriptedPromptService::Prompt> messages() const {
        return testing::MessagePrompts(*prompts_);
    }
    // The cast is unchecked, so Graph(index) must be a chart view. The tests use 1 for homes, 2
    // for plant and 3 for cable. The values are unrounded, unlike the counts in the list.
    std::vector<double> chart(int index) const {
        return static_cast<StatsChartView*>(active()->Graph(index))->Values();
    }
    // The compiler dialog, played by the user: pick every file, then Compile.
    void scriptCompileAll() {
        // Only queues the script. The lambda runs when the compiler dialog comes up, so this call
        // must precede the trigger and follow the answer for any message shown before the dialog.
        prompts_->AnswerDialog([](QDialog& dialog) {
            dialog.findChild<QPushButton*>("btnSelectAll")->click();
            dialog.findChild<QPushButton*>("btnCompile")->click();
        });
    }
    static int pdfPages(const QString& file) { return testing::PdfPages(file); }
    void grab(QWidget* widget, const QString& name) const { testing::GrabWindow(widget, name); }

    // Declared before data_, so it is made first and removed last. The save test expects each save
    // prompt to start in this folder and not in data_.
    testing::WindowTestFolder config_;
    QTemporaryDir data_;
    PdfPromptService* prompts_ = nullptr;
    MapStatsWindow* frame = nullptr;
};

// A drawing with a little of everything: homes, plant and cable in both units, an item of each
// category, a zero and a fraction.
BomFixture sampleBom() {
    BomFixture bom;
    // Twenty quantities and one valued item make 21 rows. The tests lean on that: views 1 to 4
    // take 1, 1, 2 and 1 of them, which leaves 16 for view 5. Adding an item here changes these
    // counts and perhaps a chart.
    bom.quantities = {{"AIR", "2"},      {"ANC", "3"},      {"AMP", "4"},       {"TER", "1.5"},
                      {"US1", "0.4"},    {"AHS", "120"},    {"UHS", "30"},      {"FM-AR", "1000"},
                      {"FM-UG", "200"},  {"FM-CO", "50.5"}, {"MM-AR", "304.8"}, {"MM-UG", "61"},
                      {"MM-CO", "15.4"}, {"TFTG", "700"},   {"DFTG", "500"},    {"LFTG", "900"},
                      {"TLEN", "213.4"}, {"DLEN", "152.4"}, {"LLEN", "274.3"},  {"AHSP", "140"}};
    bom.valued = {{"PAD 3", "2"}};
    return bom;
}

TEST_F(MapStatsWindowTest, AnOpenedFileShowsItsListViewsAndCharts) {
    // Before a file is open, the commands that need a list are disabled. The same ones are checked
    // again after the open, so both directions are covered.
    EXPECT_EQ(frame->windowTitle(), "Orvane Map Stat");
    EXPECT_EQ(frame->StatusText(), "Press [F1] for Help");
    EXPECT_FALSE(action("mnuFileClose")->isEnabled());
    EXPECT_FALSE(frame->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());

    const BomFixture bom = sampleBom();
    open("North.bom", bom);
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->windowTitle(), "North");
    EXPECT_EQ(frame->StatusText(), QString::fromStdString("Data was last compiled: " + bom.date));
    EXPECT_TRUE(action("mnuFileClose")->isEnabled());
    EXPECT_TRUE(action("Toolbar1Button6")->isEnabled());
    // A new window starts in view 6, the one with every category. This is why the later tests can
    // read the complete list without choosing a view.
    EXPECT_EQ(active()->PressedButton(), 6);
    openMenu("mnuEdit");
    EXPECT_TRUE(action("mnuEditUpdate")->isEnabled());
    // The name column keeps a useful width.
    active()->Grid().setColumnWidth(0, 2);
    EXPECT_GT(active()->Grid().columnWidth(0), 2);
    active()->Grid().setColumnWidth(0, 200);
    // Counts are shown as whole numbers with halves going to the even neighbour, as the figures in
    // these tests have it: 1.5 gives 2, 2.5 gives 2 and 15.5 gives 16. An item that rounds to 0,
    // like the 0.4 here, still has its row in the grid.
    const QStringList all = rows();
    EXPECT_EQ(all.size(), 21);
    EXPECT_EQ(all.first(), "Aerial homes=120");
    EXPECT_TRUE(all.contains("Terminator=2"));
    EXPECT_TRUE(all.contains("User - 1=0")) << "0.4 is listed as 0";
    EXPECT_TRUE(all.contains("Aerial homes passed=140"))
        << "homes passed are named apart from the homes, so nobody counts them twice";

    struct View {
        int view;
        QStringList rows;
    };
    const View views[] = {
        {1, {"Airport=2"}},
        {2, {"Anchor-3=3"}},
        {3, {"Amplifier=4", "PAD 3=2"}},
        {4, {"Terminator=2"}},
    };
    // Each category view must hold exactly its own rows. PAD 3, a valued item with no code of its
    // own, is expected among the rows of view 3.
    for (const View& v : views) {
        trigger(QString("mnuWPush%1").arg(v.view));
        EXPECT_EQ(rows(), v.rows) << v.view;
        EXPECT_TRUE(active()->Grid().isVisibleTo(active()));
    }
    trigger("mnuWPush5");
    EXPECT_EQ(rows().size(), 16);

    trigger("mnuWPush7");
    EXPECT_FALSE(active()->Grid().isVisibleTo(active()));
    EXPECT_TRUE(active()->Graph(1)->isVisibleTo(active()));
    EXPECT_EQ(rows().size(), 0) << "the charts list nothing";
    EXPECT_FALSE(frame->findChild<QMenu*>("mnuEdit")->menuAction()->isEnabled());
    // Aerial homes 120 and underground homes 30 are drawn. The 140 homes passed are in the file
    // too, so a third value or a 260 here would mean they had been counted in.
    EXPECT_EQ(chart(1), std::vector<double>({120, 30})) << "homes passed stay off the chart";
    // The second bar adds two items: 200 and 50.5 make 250.5. The sum keeps its half, since charts
    // work on the quantities and not on the rounded counts.
    EXPECT_EQ(chart(2), std::vector<double>({1000, 250.5}));
    EXPECT_EQ(chart(3), std::vector<double>({500, 700, 900}));
    trigger("mnuWPush8");
    // View 8 draws the metric items: 304.8 by itself, then 61 + 15.4 = 76.4. These decimals have
    // no exact binary form, hence the tolerance, while the whole and half values above can be
    // compared exactly.
    EXPECT_NEAR(chart(2)[0], 304.8, 1e-4);
    EXPECT_NEAR(chart(2)[1], 76.4, 1e-4);
    EXPECT_NEAR(chart(3)[1], 213.4, 1e-4);
    // Resizing keeps the charts.
    active()->resize(active()->width() + 40, active()->height() + 30);
    EXPECT_TRUE(active()->Graph(3)->isVisibleTo(active()));
    EXPECT_FALSE(active()->Grid().isVisibleTo(active()));

    trigger("mnuWPush1");
    openMenu("mnuWindow");
    // Checks all eight entries, so that a view left ticked from one of the earlier switches is
    // noticed as well as a missing tick on the current one.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(action(QString("mnuWPush%1").arg(i))->isChecked(), i == 1) << i;
    }
    trigger("mnuWPush6");
    grab(frame, "mapstat_list");
}

TEST_F(MapStatsWindowTest, ShowZerosFollowsTheCheckAndEachWindowKeepsItsOwn) {
    BomFixture bom;
    bom.quantities = {{"AIR", "1"}};
    open("a.bom", bom);
    trigger("mnuWPush1");
    EXPECT_EQ(rows(), QStringList({"Airport=1"}));
    trigger("mnuEditZero");
    EXPECT_TRUE(action("mnuEditZero")->isChecked());
    // The file names one Base item. With zeros on, the other nine appear with a count of 0, after
    // the one that has a quantity.
    EXPECT_EQ(rows().size(), 10) << "every Base item, zeros included";
    EXPECT_EQ(rows().first(), "Airport=1");

    open("b.bom", bom);  // takes the check as its own flag
    EXPECT_TRUE(frame->Record(2).showZeros);
    // The Window menu lists both windows, the active one checked.
    openMenu("mnuWindow");
    QStringList listed;
    // The menu holds other entries besides the windows, so they are picked by their numbered
    // prefix. The star added to a checked entry lets one comparison cover the names, the order and
    // the active window.
    for (QAction* entry : frame->findChild<QMenu*>("mnuWindow")->actions()) {
        if (entry->text().startsWith("&1") || entry->text().startsWith("&2")) {
            listed << entry->text() + (entry->isChecked() ? "*" : "");
        }
    }
    EXPECT_EQ(listed, QStringList({"&1 a", "&2 b*"}));
    // The check now belongs to b, the active window, so switching it off must clear record 2 and
    // leave record 1 with its zeros on.
    trigger("mnuEditZero");
    EXPECT_FALSE(frame->Record(2).showZeros);
    EXPECT_TRUE(frame->Record(1).showZeros);
}

TEST_F(MapStatsWindowTest, TenWindowsFillEverySlotAndClosingOneFreesIt) {
    // Nine windows still leave room for one. The command must stay enabled after each of them and
    // go out only with the tenth.
    for (int i = 1; i <= 9; ++i) {
        open("m" + std::to_string(i) + ".bom");
        EXPECT_TRUE(action("mnuFileOpen")->isEnabled()) << i;
    }
    open("m10.bom");
    EXPECT_EQ(frame->OpenWindowCount(), 10);
    EXPECT_FALSE(action("mnuFileOpen")->isEnabled());
    EXPECT_FALSE(action("Toolbar1Button1")->isEnabled());

    // Close acts on the active window, which is the tenth at this point, so slot 4 has to be made
    // active first. A slot in the middle shows that the next file takes the gap and not a number
    // after the last.
    frame->Area()->setActiveSubWindow(frame->StatWindow(4));
    trigger("mnuFileClose");
    WindowTestEnvironment::Settle();
    EXPECT_EQ(frame->OpenWindowCount(), 9);
    EXPECT_TRUE(action("mnuFileOpen")->isEnabled());
    EXPECT_FALSE(frame->SlotInUse(4));
    open("again.bom");
    EXPECT_EQ(active()->Slot(), 4) << "the lowest free slot is used again";

    // Cancel in the open dialog changes nothing.
    frame->Area()->setActiveSubWindow(frame->StatWindow(4));
    trigger("mnuFileClose");
    WindowTestEnvironment::Settle();
    prompts_->AnswerCancel();
    trigger("mnuFileOpen");
    EXPECT_EQ(frame->OpenWindowCount(), 9);
    EXPECT_TRUE(messages().empty());

    // Closing them all resets the commands and the status text.
    for (int slot = 1; slot <= 10; ++slot) {
        if (frame->StatWindow(slot)) {
            frame->StatWindow(slot)->close();
        }
    }
    WindowTestEnvironment::Settle();
    EXPECT_EQ(frame->OpenWindowCount(), 0);
    EXPECT_FALSE(action("mnuFilePrint")->isEnabled());
    // This text ends in a full stop, while the one shown before the first file does not. They are
    // two different texts, and both are checked as they stand.
    EXPECT_EQ(frame->StatusText(), "Press [F1] for Help.");
}

TEST_F(MapStatsWindowTest, FilesOfAnotherKindAreRefusedWithAMessage) {
    BomFixture::WriteBytes(path("notes.bom"), "Some notes\r\n");
    std::string big = "Orvane Map Stat File\r\nd\r\n";
    // Counting up to and including MaxEntries writes one entry more than the limit. The file has a
    // valid heading and valid pairs, so its length is the one thing that can get it refused.
    for (int i = 0; i <= MapStatRecord::MaxEntries; ++i) {
        big += "US1\r\n1\r\n";
    }
    BomFixture::WriteBytes(path("big.bom"), big);
    // Three ways to fail: a wrong heading, too many entries, and a file that was never written.
    // Each must give one message and open no window. The text is compared by its start, so more
    // detail may follow it.
    for (const char* name : {"notes.bom", "big.bom", "missing.bom"}) {
        prompts_->AnswerFile(QString::fromStdString(path(name)));
        trigger("mnuFileOpen");
    }
    ASSERT_EQ(messages().size(), 3u);
    for (const auto& shown : messages()) {
        EXPECT_EQ(shown.title, "Orvane Map Stat");
        EXPECT_TRUE(
            shown.text.startsWith("The specified file is not a valid Orvane Map Stat file."));
    }
    EXPECT_EQ(frame->OpenWindowCount(), 0);
    EXPECT_FALSE(action("mnuFileClose")->isEnabled());
}

TEST_F(MapStatsWindowTest, CompiledTotalsOpenAtOnceAsTheGreyTotalsWindow) {
    BomFixture a;
    a.quantities = {{"AIR", "2"}, {"AHS", "10"}};
    a.Write(path("a.bom"));
    BomFixture b;
    b.quantities = {{"AIR", "3"}, {"AHS", "5.5"}};
    b.Write(path("b.bom"));
    // A valid file one folder down, in a folder the tool itself uses. The compiler must not list
    // it, or its quantities would be added to the totals.
    QDir(data_.path()).mkdir("BOM");
    a.Write(path("BOM/below.bom"));

    prompts_->AnswerDialog([this](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("File1");
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->text();
        }
        EXPECT_EQ(names, QStringList({"a.bom", "b.bom"})) << "only the data folder itself";
        dialog.findChild<QPushButton*>("btnSelectAll")->click();
        grab(&dialog, "mapstat_total");
        dialog.findChild<QPushButton*>("btnCompile")->click();
    });
    const auto folder = std::filesystem::current_path();
    trigger("mnuCompile");
    EXPECT_EQ(std::filesystem::current_path(), folder) << "the current folder is left alone";
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->Slot(), 0);
    EXPECT_EQ(active()->windowTitle(), "TOTALS");
    EXPECT_EQ(frame->OpenWindowCount(), 1);
    EXPECT_FALSE(action("mnuTotals")->isEnabled());
    EXPECT_EQ(active()->widget()->palette().color(QPalette::Window), QColor(192, 192, 192));
    // Airport is 2 + 3 = 5, and Aerial homes is 10 + 5.5 = 15.5, shown as 16. The chart checked
    // next gets 15.5, so the totals keep the fraction and rounding happens only for the list.
    EXPECT_EQ(rows(), QStringList({"Airport=5", "Aerial homes=16"})) << "two rows keep file order";
    trigger("mnuWPush7");
    EXPECT_EQ(chart(1), std::vector<double>({15.5, 0}));
    grab(frame, "mapstat_totals");

    // Open Totals again replaces the window; closing it gives the command back.
    trigger("mnuTotals");
    WindowTestEnvironment::Settle();
    EXPECT_EQ(frame->OpenWindowCount(), 1);
    active()->close();
    WindowTestEnvironment::Settle();
    EXPECT_TRUE(action("mnuTotals")->isEnabled());

    // Cancel in the compiler opens nothing.
    prompts_->AnswerDialog(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>("btnCancel")->click(); });
    trigger("mnuCompile");
    EXPECT_EQ(frame->OpenWindowCount(), 0);
}

TEST_F(MapStatsWindowTest, OpenTotalsWithoutAFileOffersACompileAndCountsTheWindowOnce) {
    // Gives the compiler one file to work on. No totals file exists yet, which is what brings up
    // the question.
    BomFixture().Write(path("a.bom"));
    prompts_->AnswerMessage(MessageAnswer::Cancel);
    trigger("mnuTotals");
    EXPECT_EQ(frame->OpenWindowCount(), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Open Totals");
    EXPECT_EQ(messages()[0].text, "No totals file found.  Compile totals now?");

    // Answers in the order they are needed: first the question, then the compiler dialog that
    // follows an Ok. The compiled totals then open by themselves, and the waiting Open Totals
    // command must not add a second window.
    prompts_->AnswerMessage(MessageAnswer::Ok);
    scriptCompileAll();
    trigger("mnuTotals");
    EXPECT_EQ(frame->OpenWindowCount(), 1);
    EXPECT_TRUE(frame->SlotInUse(0));
    EXPECT_EQ(frame->Area()->subWindowList().size(), 1);
    // With the totals already open, a direct call reports false and asks nothing, so the count
    // stays at the two messages from before.
    EXPECT_FALSE(frame->OpenTotals());
    EXPECT_EQ(messages().size(), 2u);

    // Nine files more fill the frame.
    for (int i = 1; i <= 9; ++i) {
        // The totals window takes one of the ten places, so nine files are enough to disable Open.
        open("m" + std::to_string(i) + ".bom");
    }
    EXPECT_FALSE(action("mnuFileOpen")->isEnabled());
}

TEST_F(MapStatsWindowTest, ATotalsFileThatCannotBeReadOpensNothingAndSaysWhy) {
    // The totals file exists but has the wrong heading. That must lead to the error message, not
    // to the offer to compile that a missing file brings.
    BomFixture::WriteBytes(path("BOM.TOT"), "Not totals\r\n");
    trigger("mnuTotals");
    EXPECT_EQ(frame->OpenWindowCount(), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "The specified file is not a valid Orvane Map Stat file.");
    EXPECT_TRUE(action("mnuTotals")->isEnabled());
    EXPECT_FALSE(frame->OpenTotals());
}

TEST_F(MapStatsWindowTest, SaveTextSaveDelimitedAndCopyTakeTheActiveList) {
    BomFixture bom;
    bom.quantities = {{"AIR", "2.5"}, {"ANC", "3"}, {"US1", "0.4"}, {"APT", "1"}, {"CEM", "7"}};
    bom.valued = {{"12\" riser", "1"}};
    open("West.bom", bom);
    trigger("mnuWPush1");

    // Text export writes the view on screen, so Anchor-3 is absent: name, tab, count and CRLF,
    // with 2.5 written as 2. This is the first of five save prompts in the test. The cancelled one
    // and the two that fail count as well, which is why five start folders are expected at the
    // end.
    prompts_->AnswerFile(QString::fromStdString(path("BOM.TXT")));
    trigger("mnuFileSave");
    EXPECT_EQ(testing::ReadBytes(path("BOM.TXT")), "Airport\t2\r\nApartment\t1\r\nCemetery\t7\r\n");
    trigger("mnuWPush6");
    prompts_->AnswerFile(QString::fromStdString(path("BOM.DEL")));
    trigger("mnuFileDelim");
    // Names are quoted, and a quote inside a name is doubled, so 12" riser becomes "12"" riser".
    // User - 1 is left out, as its 0.4 rounds to 0, and the valued item comes last.
    EXPECT_EQ(testing::ReadBytes(path("BOM.DEL")),
              "\"Airport\",2\r\n\"Anchor-3\",3\r\n\"Apartment\",1\r\n\"Cemetery\",7\r\n"
              "\"12\"\" riser\",1\r\n");
    // Cancel touches nothing.
    prompts_->AnswerCancel();
    trigger("mnuFileDelim");
    EXPECT_TRUE(messages().empty());
    // A folder that cannot take the file is reported.
    prompts_->AnswerFile(QString::fromStdString(path("nowhere/BOM.DEL")));
    trigger("mnuFileDelim");
    prompts_->AnswerFile(QString::fromStdString(path("nowhere/BOM.TXT")));
    trigger("mnuFileSave");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text,
              QString::fromStdString("The file " + path("nowhere/BOM.DEL") +
                                     " cannot be created: the folder " + path("nowhere") +
                                     " does not exist. Nothing was changed."));
    EXPECT_EQ(messages()[1].text,
              QString::fromStdString("Error saving " + path("nowhere/BOM.TXT") + ".\nThe file " +
                                     path("nowhere/BOM.TXT") + " cannot be created: the folder " +
                                     path("nowhere") + " does not exist. Nothing was changed."));
    // Every save starts in the user's own folder, never in the data folder an installation keeps
    // read-only.
    EXPECT_EQ(prompts_->saveFolders, QStringList(5, config_.Path()));

    // The grid has its own order: row 0 is the riser that came last in the export. The clipboard
    // is cleared first, so text left from before cannot pass for a copy.
    active()->Grid().selectRow(0);
    QApplication::clipboard()->clear();
    trigger("mnuEditCopy");
    EXPECT_EQ(QApplication::clipboard()->text(), "12\" riser\t1");
}

TEST_F(MapStatsWindowTest, PrintSendsPagesWithTheHeaderAndCancelBeforeTheTimerPrintsNothing) {
    BomFixture bom;
    for (int i = 0; i < 120; ++i) {
        bom.valued.emplace_back("PAD " + std::to_string(i), "1");
    }
    open("Long.bom", bom);
    const ListPageModel model = frame->PrintModel();
    ASSERT_EQ(model.header.size(), 4u);
    // The next check asks only how the second line begins, because more follows the date. rfind
    // with position 0 gives 0 just when the line starts with the text.
    EXPECT_EQ(model.header[0], "Orvane Map Stat File");
    // The system's short date, as every printout of the program is headed.
    EXPECT_EQ(model.header[1].rfind("Printed: " +
                                        QLocale::system()
                                            .toString(QDate::currentDate(), QLocale::ShortFormat)
                                            .toStdString() +
                                        " ",
                                    0),
              0u)
        << model.header[1];
    EXPECT_EQ(model.header[2], "Long Data was last compiled: " + bom.date);
    EXPECT_EQ(model.rows.size(), 120u);

    prompts_->AnswerPrinter(true);
    // Cancel is clicked without running the box, so its timer never ticks and no page is sent. The
    // scripts below call exec(), whose event loop lets the timer print.
    prompts_->AnswerDialog([](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Map Stat");
        box.findChild<QPushButton*>("btnCancel")->click();
    });
    trigger("mnuFilePrint");
    EXPECT_FALSE(QFile::exists(prompts_->pdf));

    prompts_->AnswerPrinter(true);
    prompts_->AnswerDialog([this](QDialog& box) {
        grab(&box, "mapstat_print");
        box.exec();
    });
    trigger("mnuFilePrint");
    EXPECT_GE(pdfPages(prompts_->pdf), 2);

    // An empty view still prints one page with its header and footer.
    trigger("mnuWPush7");
    // The file of the previous run is removed before each new job. Otherwise the old document
    // could be counted as the new one, or make a cancelled job look as if it had printed.
    QFile::remove(prompts_->pdf);
    prompts_->AnswerPrinter(true);
    prompts_->AnswerDialog([](QDialog& box) { box.exec(); });
    trigger("mnuFilePrint");
    EXPECT_EQ(pdfPages(prompts_->pdf), 1);

    // Cancel after the first page stops the job and leaves no document behind.
    trigger("mnuWPush6");
    QFile::remove(prompts_->pdf);
    prompts_->AnswerPrinter(true);
    prompts_->AnswerDialog([](QDialog& box) {
        // Cancel lands right after the tick that printed the first page.
        auto* cancel = box.findChild<QPushButton*>("btnCancel");
        // Qt calls slots in the order they were connected. This one is added after the box was
        // built, so the click comes behind the box's own work for that tick.
        QObject::connect(&static_cast<PrintProgressDialog&>(box).Timer1(), &QTimer::timeout, cancel,
                         [cancel] { cancel->click(); });
        box.exec();
    });
    trigger("mnuFilePrint");
    EXPECT_FALSE(QFile::exists(prompts_->pdf));
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapStatsWindowTest, ALargerListFontWidensTheNameColumnInsteadOfCuttingNames) {
    frame->resize(1000, 700);
    // Has to be set before the file is opened, so that the list is built with it. Font 0 is the
    // one for the name column. The next SetUp puts the defaults back.
    TextAttributes::Current().Font(0).size = 22;
    BomFixture bom;
    bom.quantities = {{"AIR", "1"}, {"COMM", "3"}, {"INST", "12345"}};
    open("North.bom", bom);
    const CellCopyGrid& grid = active()->Grid();
    ASSERT_EQ(grid.rowCount(), 3);
    // Measures each name in the font of its own cell and asks for more than 4 pixels to spare, so
    // that a name that just touches the edge counts as cut.
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QTableWidgetItem* name = grid.item(r, 0);
        EXPECT_LT(QFontMetrics(name->font()).horizontalAdvance(name->text()),
                  grid.columnWidth(0) - 4)
            << name->text().toStdString() << " is cut";
    }
    // 12345 is the widest count in this file. The name column may grow only as far as leaves room
    // for it inside the visible part of the grid.
    const QFontMetrics counts(grid.item(0, 1)->font());
    EXPECT_LE(grid.columnWidth(0) + counts.horizontalAdvance("12345"), grid.viewport()->width())
        << "the counts keep their room";
    grab(frame, "mapstat_largefont");
}

// A quantity too large to count is skipped: the rest of the file shows, and the user is told
// which line counts as 0.
TEST_F(MapStatsWindowTest, AQuantityTooLargeIsNamedByItsLineAndTheRestShows) {
    BomFixture bom;
    // 1E39 is a well-formed number, but above the largest single-precision value of about 3.4E38.
    // The message must name the file, the line and the text as written, so the user can find it.
    bom.quantities = {{"AIR", "2"}, {"COMM", "1E39"}};
    open("huge.bom", bom);
    ASSERT_NE(active(), nullptr);
    EXPECT_TRUE(rows().join("\n").contains("2")) << rows().join("|").toStdString();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].text.contains("huge.bom")) << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains("Line ")) << messages()[0].text.toStdString();
    EXPECT_TRUE(messages()[0].text.contains("1E39")) << messages()[0].text.toStdString();
}

// The copies chosen in the print dialog all reach a PDF file, which makes none of its own.
TEST_F(MapStatsWindowTest, PrintMakesTheCopiesAskedFor) {
    open("a.bom", sampleBom());
    // The 21 rows of the sample fit on one page, so the number of pages equals the number of
    // copies: 3 copies give 3 pages.
    for (const int copies : {1, 3}) {
        QFile::remove(prompts_->pdf);
        prompts_->copies = copies;
        prompts_->AnswerPrinter(true);
        prompts_->AnswerDialog([](QDialog& box) { box.exec(); });
        trigger("mnuFilePrint");
        EXPECT_EQ(pdfPages(prompts_->pdf), copies);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(MapStatsWindowTest, ChosenFontsReachTheCellsAndSettingsSurviveARestart) {
    open("a.bom", sampleBom());
    kallow::FontChoice font;
    font.name = "DejaVu Serif";
    font.pointSize = 14;
    font.bold = true;
    font.color = QColor(0, 0, 255);
    // The font prompt comes from inside the attributes dialog, when cmdChange0 is clicked, so its
    // answer has to be waiting before that dialog's script runs.
    prompts_->AnswerFont(font);
    prompts_->AnswerDialog([this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Text Attributes");
        dialog.findChild<QPushButton*>("cmdChange0")->click();
        grab(&dialog, "mapstat_textatt");
        dialog.findChild<QPushButton*>("cmdSave")->click();
    });
    trigger("mnuTextAttributes");
    const QTableWidgetItem* name = active()->Grid().item(0, 0);
    EXPECT_EQ(name->font().family(), "DejaVu Serif");
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(active()->Grid().item(0, 1)->foreground().color(), QColor(0, 0, 255))
        << "font 2 stays blue";

    // Cancel after a change keeps the table.
    prompts_->AnswerFont(kallow::FontChoice{});
    prompts_->AnswerDialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("cmdChange0")->click();
        dialog.findChild<QPushButton*>("cmdCancel")->click();
    });
    trigger("mnuTextAttributes");
    EXPECT_EQ(TextAttributes::Current().Font(0).name, "DejaVu Serif");

    trigger("mnuWindowToolbar");
    trigger("mnuWindowGraphStyle2");
    frame->setGeometry(60, 70, 700, 500);
    UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
    WindowTestEnvironment::Settle();
    // Wipes the attributes in memory while the tool is closed. Without this the checks below would
    // pass on values that had never been stored.
    TextAttributes::Current() = TextAttributes();
    show();  // the fonts come back from the store
    EXPECT_EQ(TextAttributes::Current().Font(0).name, "DejaVu Serif");
    EXPECT_EQ(TextAttributes::Current().Font(0).size, 14);
    EXPECT_FALSE(frame->ToolbarVisible());
    EXPECT_FALSE(frame->findChild<QToolBar*>("Toolbar1")->isVisibleTo(frame));
    EXPECT_EQ(frame->ChartStyle(), 14);
    EXPECT_TRUE(action("mnuWindowGraphStyle2")->isChecked());
    EXPECT_EQ(frame->size(), QSize(700, 500));

    // A stored style without an entry checks none and is kept.
    UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
    WindowTestEnvironment::Settle();
    // Written while the tool is closed, so the frame reads it on the next show. 2 is not the style
    // of any of the three entries, which stand for 1, 0 and 14. The reopen below sends it through
    // one more close, which must not replace it.
    zemtra::ZemtraSettings().WriteNumber(MapStatsWindow::kSection, "Chart Style", 2);
    show();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(action(QString("mnuWindowGraphStyle%1").arg(i))->isChecked());
    }
    reopen();
    EXPECT_EQ(zemtra::ZemtraSettings().ReadNumber(MapStatsWindow::kSection, "Chart Style", 0), 2);
}

TEST_F(MapStatsWindowTest, GraphStylesDrawBarsDepthAndPies) {
    open("North.bom", sampleBom());
    frame->resize(900, 600);
    active()->showMaximized();
    trigger("mnuWPush7");
    const char* names[] = {"mapstat_2d", "mapstat_3d", "mapstat_pie"};
    // The chart style behind each menu entry, by its index: entry 0 sets 1, entry 1 sets 0 and
    // entry 2 sets 14. The number in the action's name is not the style.
    const int styles[] = {1, 0, 14};
    for (int i = 0; i < 3; ++i) {
        trigger(QString("mnuWindowGraphStyle%1").arg(i));
        EXPECT_EQ(active()->ChartStyle(), styles[i]);
        EXPECT_EQ(chart(1), std::vector<double>({120, 30})) << names[i];
        grab(frame, names[i]);
    }
}

TEST_F(MapStatsWindowTest, ShowTwiceGivesOneFrameAndQuitClosesItWithItsWindows) {
    ORVUtilities utilities;
    utilities.Show(orvUtilityMapStat);
    EXPECT_EQ(UtilitiesServer::Instance().Window(orvUtilityMapStat), frame);
    open("a.bom");
    // A QPointer turns null when its object is destroyed, so it can be asked after Quit whether
    // the list window has gone. A plain pointer, as frame is here, must not be used any more by
    // then.
    QPointer<StatsWindow> stats = active();
    utilities.Quit();
    WindowTestEnvironment::Settle();
    EXPECT_EQ(UtilitiesServer::Instance().Window(orvUtilityMapStat), nullptr);
    EXPECT_TRUE(stats.isNull());
}

}  // namespace
}  // namespace fennick

namespace fennick {
namespace {

TEST_F(MapStatsWindowTest, TitleblockSettingsStoreNothingUntilTheMapScaleIsANumber) {
    // Answers the message about the scale, which appears while the settings box is still being
    // scripted, so it is queued before the box.
    prompts_->AnswerMessage(MessageAnswer::Ok);
    prompts_->AnswerDialog([](QDialog& box) {
        EXPECT_EQ(box.windowTitle(), "Titleblock Settings");
        box.findChild<QLineEdit*>("txtSystem")->setText("  North  ");
        box.findChild<QLineEdit*>("txtMapScale")->setText("1:250");
        box.findChild<QPushButton*>("cmdOK")->click();
        // A QDialog holds Rejected until it is accepted, so this shows that the first OK did not
        // go through. The text typed in the other field must still be there.
        EXPECT_EQ(box.result(), QDialog::Rejected) << "a scale that is no number keeps it open";
        EXPECT_EQ(box.findChild<QLineEdit*>("txtSystem")->text(), "  North  ");
        box.findChild<QLineEdit*>("txtMapScale")->setText("12.5");
        box.findChild<QLineEdit*>("txtMap0")->setText("-1");
        box.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(box.result(), QDialog::Accepted);
    });
    trigger("mnuEditTBlockSet");
    ASSERT_FALSE(prompts_->Prompts().empty());
    EXPECT_EQ(prompts_->Prompts().back().text, "The map scale \"1:250\" is not a number.");

    // Opens the box a second time to see what was stored. Spaces around the system name are kept,
    // 12.5 comes back as the whole number 12, and -1 is a value like any other.
    prompts_->AnswerDialog([this](QDialog& box) {
        EXPECT_EQ(box.findChild<QLineEdit*>("txtSystem")->text(), "  North  ");
        EXPECT_EQ(box.findChild<QLineEdit*>("txtMapScale")->text(), "12");
        EXPECT_EQ(box.findChild<QLineEdit*>("txtMap0")->text(), "-1");
        EXPECT_EQ(box.findChild<QLineEdit*>("txtDDATTE")->text(), "Edit Attributes");
        grab(&box, "mapstat_titleblock");
        box.reject();
    });
    trigger("mnuEditTBlockSet");
}

}  // namespace
}  // namespace fennick
