// The start dialog, the tip of the day and the two import windows, driven by their controls on
// the offscreen platform, and the controller's New and Open roads through them.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <kallow/PromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>

#include "DAImportFixture.h"
#include "DesignerNumberForm.h"
#include "ShellFixture.h"
#include "shell/Options.h"
#include "shell/StringTable.h"
#include "windows/frame/DAImportDialog.h"
#include "windows/frame/DAImportedDataWindow.h"
#include "windows/frame/HelpKey.h"
#include "windows/frame/StartupOptionsDialog.h"
#include "windows/frame/TipOfTheDayDialog.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;

// Finds a control by object name and type, so a control of another class counts as not found. The
// failure is recorded with the name and null still goes back: if a test stops right after this
// message, a renamed control is the first thing to look for.
template <typename T = QWidget>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Sends a mouse event rather than calling the slot, so a disabled button stays unpressed, as it
// would for the designer.
void click(QWidget& window, const char* name) {
    QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
}

// Saves a picture of the window when ORVDESK_PNG_DIR names a folder, to look at once.
void snapshot(QWidget& window, const char* name) {
    if (const char* folder = std::getenv("ORVDESK_PNG_DIR"))
        window.grab().save(QString::fromLatin1(folder) + '/' + name + ".png");
}

// Runs `step` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget&)> step) {
    // Call this before the call that opens the dialog, since that one does not return until the
    // dialog closes. The timer fires inside the dialog's own event loop; if no modal window is up
    // yet, it is set again for the next turn. The step is copied, but what it captures by
    // reference must live until then.
    QTimer::singleShot(0, [step] {
        if (QWidget* modal = QApplication::activeModalWidget())
            step(*modal);
        else
            whenModal(step);
    });
}

// The data folder that the build writes: the sample design and the help pages.
class DataFolder {
  public:
    // Replaces a value that is already set; at the end the variable is removed, not put back.
    DataFolder() { ::setenv("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR, 1); }
    ~DataFolder() { ::unsetenv("ORVANE_DATA_DIR"); }
};

class StartupWindowsTest : public doubles::ShellFixture {
  protected:
    // The tests compare texts such as 1,024KB and 1.50, so the marks must not depend on the
    // machine's locale.
    StartupWindowsTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~StartupWindowsTest() override { QLocale::setDefault(QLocale::system()); }
    DataFolder data;
};

// --- Start dialog -------------------------------------------------------------------------------

TEST_F(StartupWindowsTest, OkIsDisabledOnAnEmptyRecentTabOnly) {
    Start();
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.show();
    auto* tabs = child<QTabBar>(dialog, "TabStrip1");
    // In this dialog cmdAction0 is OK, cmdAction1 leaves without a start and cmdAction2 opens the
    // help.
    auto* ok = child<QPushButton>(dialog, "cmdAction0");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "Recent");
    // The pages are New, Existing and Recent, at 0, 1 and 2. No recent file has been added, so OK
    // goes off here and has to come back on when the page is left.
    tabs->setCurrentIndex(2);
    EXPECT_FALSE(ok->isEnabled());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(ok->isEnabled());
    snapshot(dialog, "frmStartup-existing");
    tabs->setCurrentIndex(0);
    snapshot(dialog, "frmStartup");
}

TEST_F(StartupWindowsTest, CtrlTabStepsThroughThePagesAndF1OpensTheDialogsHelp) {
    Start();
    // The service is owned by Install(); the plain pointer is kept to read the prompts and is good
    // only until another service is installed.
    auto* prompts = new kallow::ScriptedPromptService;
    kallow::PromptService::Install(std::unique_ptr<kallow::PromptService>(prompts));
    HelpKey f1;
    // F1 is caught by this filter on the whole application, so it has to be in place before the
    // key is pressed.
    qApp->installEventFilter(&f1);
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.show();
    dialog.activateWindow();
    // Keys go to the focus widget, and there is none until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* tabs = child<QTabBar>(dialog, "TabStrip1");
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const struct {
        QKeyCombination keys;
        int page;
    } steps[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                 {Qt::CTRL | Qt::Key_Tab, 2},
                 {Qt::CTRL | Qt::Key_Tab, 0},  // round to the first
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 2}};
    for (const auto& step : steps) {
        // The focus widget is asked for anew at each step, since a page that is turned away can
        // take the focus with it. Shift with Tab is sent as Backtab, the key that Qt reports for
        // it.
        QTest::keyClick(QApplication::focusWidget(), step.keys.key(),
                        step.keys.keyboardModifiers());
        EXPECT_EQ(tabs->currentIndex(), step.page);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    // Only the end of the text is compared, because the front depends on where the data folder
    // lies.
    EXPECT_TRUE(prompts->Prompts()[0].text.endsWith("help/9117.html"))
        << prompts->Prompts()[0].text.toStdString();
    dialog.hide();
    // The scripted service is given up here, so prompts must not be read any more.
    kallow::PromptService::Install(nullptr);
}

TEST_F(StartupWindowsTest, FileListShowsSizesAttributesAndSortsByText) {
    Start();
    const fs::path files = folder / "files";
    // A folder whose name fits the file pattern: it must not turn up among the eight files.
    fs::create_directories(files / "Old.dsgn");
    const std::pair<const char*, qint64> sizes[] = {
        {"empty.dsgn", 0},      {"a.dsgn", 1023},    {"b.dsgn", 1536},
        {"c.dsgn", 12 * 1024},  {"d.dsgn", 1048576}, {"e.dsgn", qint64(5) << 30},
        {".hidden.dsgn", 2048}, {"ro.dsgn", 10}};
    for (const auto& [name, size] : sizes) {
        QFile file(QString::fromStdString((files / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));  // sparse: no 5 GiB written
    }
    // The write permission is taken away only after the loop has opened and sized the file, which
    // needs it.
    fs::permissions(files / "ro.dsgn", fs::perms::owner_read | fs::perms::group_read);

    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.SetFolder(QString::fromStdString(files.string()));
    dialog.show();
    child<QTabBar>(dialog, "TabStrip1")->setCurrentIndex(1);
    auto* list = child<QTreeWidget>(dialog, "lvwMain");
    ASSERT_EQ(list->topLevelItemCount(), 8) << "the folder Old.dsgn is not listed";
    // The rows are looked up by name, since their order depends on the sorting. The item of b.dsgn
    // is used again after the header clicks, so sorting has to move the items and not make new
    // ones.
    std::map<QString, QTreeWidgetItem*> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows[list->topLevelItem(i)->text(0)] = list->topLevelItem(i);
    const std::pair<const char*, const char*> shown[] = {
        {"empty.dsgn", "1KB"}, {"a.dsgn", "1KB"},     {"b.dsgn", "2KB"},
        {"c.dsgn", "12KB"},    {"d.dsgn", "1,024KB"}, {"e.dsgn", "5,242,880KB"}};
    for (const auto& [name, size] : shown)
        EXPECT_EQ(rows.at(name)->text(1), size) << name;
    EXPECT_EQ(rows.at("ro.dsgn")->text(4), "R");
    EXPECT_EQ(rows.at(".hidden.dsgn")->text(4), "H");
    EXPECT_EQ(rows.at("a.dsgn")->text(4), "");

    const auto column = [&](int c) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(c);
        return texts;
    };
    // Builds the expected order with QString's plain comparison, by character code and without
    // regard to the locale.
    const auto sorted = [](QStringList texts, bool ascending) {
        std::sort(texts.begin(), texts.end());
        if (!ascending)
            std::reverse(texts.begin(), texts.end());
        return texts;
    };
    // Sizes sort as text: 12KB before 2KB.
    EXPECT_EQ(column(1), sorted(column(1), true));
    EXPECT_LT(column(1).indexOf("12KB"), column(1).indexOf("2KB"));
    auto* header = list->header();
    // The position is counted in the header's viewport and lies a few pixels inside the left edge
    // of the section.
    const auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, 5));
    };
    // The list opens sorted by size, so the first click on that column turns it to descending. The
    // click on the name column then keeps descending, the rule that the SortOrder test checks
    // without a window.
    clickHeader(1);
    EXPECT_EQ(column(1), sorted(column(1), false));
    clickHeader(0);
    EXPECT_EQ(column(0), sorted(column(0), false));

    // A click puts the name into the box, a double-click opens it.
    QTreeWidgetItem* b = rows.at("b.dsgn");
    // Measured only now, because the header clicks have moved the row.
    const QRect place = list->visualItemRect(b);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(child<QLineEdit>(dialog, "txtFilename")->text(), "b.dsgn");
    snapshot(dialog, "frmStartup-files");
    // The double-click alone has to do what OK does: set the operation and the full name, and
    // close the dialog.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(dialog.StartOp(), 3);
    EXPECT_EQ(dialog.Filename(), (files / "b.dsgn").string());
    EXPECT_FALSE(dialog.isVisible());
}

// On the Existing tab Enter on a folder opens that folder and nothing else; the arrow keys then
// choose a file as a click does, and Enter opens it.
TEST_F(StartupWindowsTest, EnterOnAFolderOpensItAndAFileChosenByTheArrowKeysOpens) {
    Start();
    const fs::path top = folder / "designs";
    fs::create_directories(top / "Jobs");
    for (const fs::path& file :
         {top / "top.dsgn", top / "Jobs" / "north.dsgn", top / "Jobs" / "south.dsgn"})
        std::ofstream(file) << "x";
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.SetFolder(QString::fromStdString(top.string()));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    child<QTabBar>(dialog, "TabStrip1")->setCurrentIndex(1);

    auto* folders = child<QListWidget>(dialog, "Dir1");
    // Compares only the end of the text, so it does not matter what the list puts in front of a
    // folder's name.
    const auto jobs = folders->findItems("Jobs", Qt::MatchEndsWith);
    ASSERT_EQ(jobs.size(), 1);
    folders->setFocus();
    folders->setCurrentItem(jobs.front());
    // Enter must stop at the list. If it went on to the OK button, the empty file name would bring
    // up the message for a missing file, which the checks below rule out.
    QTest::keyClick(folders, Qt::Key_Return);
    EXPECT_EQ(dialog.Folder().toStdString(), (top / "Jobs").string());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ui.prompts.empty()) << ui.prompts.back().text;
    EXPECT_EQ(dialog.StartOp(), 0);

    auto* files = child<QTreeWidget>(dialog, "lvwMain");
    // The file list has followed the folder: the two files of Jobs are there and top.dsgn is not.
    ASSERT_EQ(files->topLevelItemCount(), 2);
    files->setFocus();
    QString chosen;
    // Both files hold one byte and show the same size, so their order in the list is not taken for
    // granted. The name is read from the current row after each key and compared with the box.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(files, key);
        ASSERT_NE(files->currentItem(), nullptr);
        chosen = files->currentItem()->text(0);
        EXPECT_EQ(child<QLineEdit>(dialog, "txtFilename")->text(), chosen);
    }
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_TRUE(ui.prompts.empty()) << ui.prompts.back().text;
    EXPECT_EQ(dialog.StartOp(), 3);
    EXPECT_EQ(dialog.Filename(), (top / "Jobs").string() + '/' + chosen.toStdString());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(StartupWindowsTest, DontShowAgainIsWrittenBeforeTheFileCheck) {
    Start();
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.show();
    child<QTabBar>(dialog, "TabStrip1")->setCurrentIndex(1);
    child<QLineEdit>(dialog, "txtFilename")->setText("gone.dsgn");
    child<QCheckBox>(dialog, "chkShowFuture")->setChecked(true);
    // One click does three things in turn: the tick is stored, the missing file is reported, and
    // the dialog stays open with no operation set.
    click(dialog, "cmdAction0");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.StartOp(), 0);
    ASSERT_FALSE(ui.prompts.empty());
    EXPECT_EQ(ui.prompts.back().text, "File does not exist.");
    EXPECT_EQ(ui.prompts.back().title, "Orvane");
    // Read from the stored settings and then through the options, which have to agree.
    EXPECT_EQ(settings->ReadNumber(1, "Program Startup", 0, true), 1);
    EXPECT_EQ(app->Options().StartupOption(), orvdStartupNewProject);
}

TEST_F(StartupWindowsTest, TemplateIsFoundUnderTheDataFolderWhateverTheCurrentFolder) {
    Start();
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process. It is moved to a place without the sample,
    // so that a lookup relative to it would fail, and put back before the results are checked.
    fs::current_path(folder);
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, "txtNew")->text(), "Samples/Sample.dsgn");
    EXPECT_TRUE(child<QRadioButton>(dialog, "optNew0")->isChecked());
    // Nothing is typed or chosen: the dialog comes up on the New page with the sample as its
    // template, so OK alone is enough.
    click(dialog, "cmdAction0");
    fs::current_path(before);
    EXPECT_EQ(dialog.StartOp(), 2);
    EXPECT_EQ(dialog.Filename(), std::string(ORVDESK_TEST_DATA_DIR) + "/Samples/Sample.dsgn");
    // The sample's settings: four frequencies in use, the unused fifth one not shown anywhere.
    auto project = app->ActiveProject();
    project->LoadSettings(dialog.Filename());
    // Places 0 to 3 are displayed and place 4 is not.
    for (std::int16_t f = 0; f < 5; ++f)
        EXPECT_EQ(project->Settings()->DisplayFrequency(f), f < 4) << f;
}

TEST_F(StartupWindowsTest, NewCommandModeHasNoBannerNorBoxAndHelpOpensItsPage) {
    Start();
    auto* prompts = new kallow::ScriptedPromptService;
    kallow::PromptService::Install(std::unique_ptr<kallow::PromptService>(prompts));
    StartupOptionsDialog dialog;
    dialog.SetAppObject(app.get());
    // Called before show(), so that the dialog comes up without the banner and the box.
    dialog.NonStartupMode();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "New");
    // Asked while the dialog is shown, since a child of a hidden window is never visible and the
    // check would prove nothing.
    EXPECT_FALSE(child(dialog, "Image1")->isVisible());
    EXPECT_FALSE(child(dialog, "chkShowFuture")->isVisible());
    click(dialog, "cmdAction2");
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    EXPECT_TRUE(prompts->Prompts()[0].text.endsWith("help/9117.html"))
        << prompts->Prompts()[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    snapshot(dialog, "frmStartup-new");
    click(dialog, "cmdAction1");
    // An operation of 0 and an empty name are what the caller gets when the designer leaves the
    // dialog without a choice.
    EXPECT_EQ(dialog.StartOp(), 0);
    EXPECT_EQ(dialog.Filename(), "");
    kallow::PromptService::Install(nullptr);
}

// --- Tip of the day -----------------------------------------------------------------------------

TEST_F(StartupWindowsTest, TipShowsTheStoredTipStepsOnAndStoresTheSwitch) {
    Start();
    settings->WriteNumber(1, "TotD Index", 921, true);
    {
        // The inner block ends the dialog before the settings are read, so whatever it stores on
        // closing or at its end is in them.
        TipOfTheDayDialog tip;
        tip.SetAppObject(app.get());
        tip.show();
        auto* text = child<QLabel>(tip, "lblTipText");
        EXPECT_EQ(text->text().toStdString(), StringTable::Text(921));
        EXPECT_TRUE(child<QCheckBox>(tip, "chkLoadTipsAtStartup")->isChecked());
        click(tip, "cmdNextTip");
        // The numbers run round: after 921 comes 902.
        EXPECT_EQ(text->text().toStdString(), StringTable::Text(902));
        snapshot(tip, "frmTip");
        child<QCheckBox>(tip, "chkLoadTipsAtStartup")->setChecked(false);
        click(tip, "cmdOK");
        EXPECT_FALSE(tip.isVisible());
    }
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(settings->ReadNumber(1, "Tip of the Day", -1, true), 0);
    EXPECT_FALSE(app->Options().TipOfTheDay());
    // Tip 902 was the last one shown, and the number stored for the next time is one further.
    EXPECT_EQ(settings->ReadNumber(1, "TotD Index", 0, true), 903);
}

// --- Import options -----------------------------------------------------------------------------

TEST_F(StartupWindowsTest, ImportOptionsReadTheDefaultsAndStoreTheBoxesAtUnload) {
    Start();
    {
        // Ended by the inner block as well, because the boxes are stored when the dialog is
        // unloaded.
        DAImportDialog options;
        options.SetAppObject(app.get());
        options.show();
        EXPECT_EQ(options.windowTitle(), "Ruzaza Dazuvuzuz Import");
        const char* defaults[] = {"750", "54", "40", "5"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(options.FreqText(i), defaults[i]);
        EXPECT_FALSE(options.DisplayRawData());
        EXPECT_TRUE(child<QPushButton>(options, "cmdAction0")->isDefault());
        snapshot(options, "frmDAGetOptions");
        // Typing: no minus sign gets in, and one decimal mark does, so that the digits after it
        // stay after it.
        auto* box = child<QLineEdit>(options, "txtFreq0");
        box->clear();
        // Key by key: the minus is refused, "1.5" gets in, the letter is refused, the 0 gets in,
        // and the second point is refused, which leaves 1.50.
        QTest::keyClicks(box, "-1.5a0.");
        EXPECT_EQ(box->text(), "1.50");
        // Pasted or set text is stored by its leading number.
        const char* texts[] = {"", "12abc", "5.5", "4.5"};
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(options, ("txtFreq" + std::to_string(i)).c_str())->setText(texts[i]);
        // Leaving by this button marks the import as cancelled, yet the four boxes are stored all
        // the same.
        click(options, "cmdAction1");
        EXPECT_TRUE(options.Cancel());
    }
    // An empty box gives 0 and "12abc" gives 12. Halves go to the even neighbour: 5.5 becomes 6,
    // but 4.5 becomes 4.
    const std::pair<const char*, int> stored[] = {
        {"DA Freq0", 0}, {"DA Freq1", 12}, {"DA Freq2", 6}, {"DA Freq3", 4}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(settings->ReadNumber(1, key, -1, true), value) << key;
}

// --- Raw data -----------------------------------------------------------------------------------

TEST_F(StartupWindowsTest, RawDataWindowShowsAPageATabInAFixedFont) {
    brannoc::testing::TempFolder files;
    brannoc::testing::DASpecSet().HTHPartNum("HTH-1").WriteTo(files.Path(), "NORTH");
    auto da = std::make_shared<brannoc::DAProject>();
    // The project file names the NORTH set, which has to lie in the same folder before Load() is
    // called.
    da->Load(files.Write("MAIN.901", brannoc::testing::DABinaryProject("NORTH")));

    DAImportedDataWindow window;
    window.Show();
    auto* text = child<QPlainTextEdit>(window, "Text2");
    // The window can be shown before it has any data; this text stands there until Display()
    // brings the project.
    EXPECT_EQ(text->toPlainText(), "  Generating reports, please wait...");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
    // The project travels in a Variant as its base class Object, hence the cast.
    window.Display(automation::Variant(std::static_pointer_cast<automation::Object>(da)));
    EXPECT_TRUE(text->toPlainText().startsWith("Project Name ___"));
    auto* tabs = child<QTabBar>(window, "TabStrip1");
    // Each index differs from the one before, because setting the current index again would give
    // no signal and leave the page as it was.
    for (int tab : {4, 1, 0}) {
        tabs->setCurrentIndex(tab);
        // Page() counts from 1 and the tabs from 0. Its lines end in a carriage return and line
        // feed, while the text box gives back line feeds alone, so the ends are made equal first.
        QString page = QString::fromStdString(window.Page(tab + 1));
        page.replace("\r\n", "\n");
        // Compared inside EXPECT_TRUE so that a failure prints the tab number and not two whole
        // pages.
        EXPECT_TRUE(text->toPlainText() == page) << tab;
    }
    // Ctrl+Tab turns the pages forward, Ctrl+Shift+Tab back, round the ends.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The keys are sent to the text box, so the pages have to turn even while it has the focus.
    text->setFocus();
    tabs->setCurrentIndex(4);
    QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::keyClick(text, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
    QTest::keyClick(text, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(text->toPlainText().startsWith("Project Name ___")) << "the page follows";
    snapshot(window, "frmDAImport");
    // The window must hold its smallest size against a request far below it.
    window.resize(10, 10);
    EXPECT_GE(window.width(), 100);
    EXPECT_GE(window.height(), 75);
}

// --- Through the controller ---------------------------------------------------------------------

// The recording windows, but the real start and import windows.
class QtStartRegistry : public doubles::RecordingRegistry {
  public:
    // These four makers give real windows; the main window and the rest still come from the
    // recording doubles of the base class.
    std::unique_ptr<StartupForm> NewStartupForm() override { return NewQtStartupForm(); }
    std::unique_ptr<ModalForm> NewTipForm() override { return NewQtTipForm(); }
    std::unique_ptr<DAGetOptionsForm> NewDAGetOptionsForm() override {
        return NewQtDAGetOptionsForm();
    }
    std::unique_ptr<DAImportForm> NewDAImportForm() override { return NewQtDAImportForm(); }
};

class StartupRoadTest : public StartupWindowsTest {
  protected:
    // The controller goes before the registry whose doubles it still calls while it ends.
    ~StartupRoadTest() override { app.reset(); }
    // Takes the place of Start(): it makes the controller on the registry with the real windows,
    // so a test calls this one and not both.
    AppClass& StartQt() {
        app =
            std::make_unique<AppClass>(AppClass::Services{&qtForms, &ui, settings.get(), nullptr});
        return *app;
    }
    QtStartRegistry qtForms;
};

TEST_F(StartupRoadTest, NewFromTheTemplateOptionBuildsAProjectFromTheSample) {
    auto& a = StartQt();
    // Set up before PromptNew(), which waits in the modal dialog until this step presses OK.
    whenModal([](QWidget& dialog) { click(dialog, "cmdAction0"); });
    a.PromptNew();
    EXPECT_GT(a.ActiveProject()->Devices()->Count(), 10);
    EXPECT_EQ(a.ActiveProject()->Settings()->Frequency(0), 750);
}

TEST_F(StartupRoadTest, ARecentFileChosenInTheDialogOpens) {
    auto& a = StartQt();
    a.NewProject("");
    const std::string file = Path("Recent.dsgn");
    a.ActiveProject()->Save(file);
    // A second new project takes the place of the saved one, so that the file name checked at the
    // end can only come from opening the file again.
    a.NewProject("");
    a.AddToRecent(file);
    whenModal([](QWidget& dialog) {
        // No row is clicked: the Recent page has to come up with an entry already chosen for OK to
        // take.
        child<QTabBar>(dialog, "TabStrip1")->setCurrentIndex(2);
        click(dialog, "cmdAction0");
    });
    a.PromptNew();
    EXPECT_EQ(a.ActiveProject()->File(), file);
}

TEST_F(StartupRoadTest, ImportTakesTheTypedFrequenciesAndOpensTheRawData) {
    auto& a = StartQt();
    brannoc::testing::TempFolder files;
    brannoc::testing::DASpecSet().WriteTo(files.Path(), "NORTH");
    const std::string project = files.Write("MAIN.901", brannoc::testing::DABinaryProject("NORTH"));
    whenModal([](QWidget& dialog) {
        const char* mhz[] = {"600", "50", "42", "6"};
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(dialog, ("txtFreq" + std::to_string(i)).c_str())->setText(mhz[i]);
        child<QCheckBox>(dialog, "chkDisplayRawData")->setChecked(true);
        click(dialog, "cmdAction0");
    });
    a.fProjectLoad(project, false);
    const int expected[] = {600, 50, 42, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.ActiveProject()->Frequencies()->Item(i)->MHz(), expected[i]) << i;
    // The typed frequency is also stored, and the options window will offer it at the next import.
    EXPECT_EQ(settings->ReadNumber(1, "DA Freq0", 0, true), 600);
    DAImportedDataWindow* raw = nullptr;
    // The controller hands out no pointer to the raw data window, so it is looked for among the
    // application's top windows. Hidden ones are passed over, since they can be left from earlier
    // use.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<DAImportedDataWindow*>(top); window && window->isVisible())
            raw = window;
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(child<QPlainTextEdit>(*raw, "Text2")->toPlainText().startsWith("Project Name"));
}

// Each import that asks for its raw data has a window of its own, which stays until the designer
// closes it: a later import neither closes nor reuses it.
TEST_F(StartupRoadTest, EveryImportWithRawDataKeepsItsOwnWindowUntilItIsClosed) {
    auto& a = StartQt();
    brannoc::testing::TempFolder files;
    brannoc::testing::DASpecSet().WriteTo(files.Path(), "NORTH");
    const std::string project = files.Write("MAIN.901", brannoc::testing::DABinaryProject("NORTH"));
    const auto importWithRawData = [&] {
        // Set up anew for each import, as a step runs for one dialog only.
        whenModal([](QWidget& dialog) {
            child<QCheckBox>(dialog, "chkDisplayRawData")->setChecked(true);
            click(dialog, "cmdAction0");
        });
        a.fProjectLoad(project, false);
    };
    const auto shown = [] {
        // QPointer turns null when its window is destroyed, so the test can hold on to a window
        // across later imports and tell a closed one from a deleted one.
        std::vector<QPointer<DAImportedDataWindow>> windows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<DAImportedDataWindow*>(top);
                window && window->isVisible())
                windows.emplace_back(window);
        return windows;
    };
    importWithRawData();
    ASSERT_EQ(shown().size(), 1u);
    const QPointer<DAImportedDataWindow> first = shown().front();
    importWithRawData();
    ASSERT_EQ(shown().size(), 2u) << "the second import closed the first one's window";
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_TRUE(child<QPlainTextEdit>(*first, "Text2")->toPlainText().startsWith("Project Name"));
    first->close();
    ASSERT_EQ(shown().size(), 1u);
    // With the first window closed, the only one still shown is that of the second import.
    const QPointer<DAImportedDataWindow> second = shown().front();
    importWithRawData();
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_TRUE(second && second->isVisible());
    // Asked only after one more import has run the event loop, because a window that is deleted
    // with a delay goes no earlier than that.
    EXPECT_TRUE(first.isNull()) << "a closed window is kept";
}

// Under German a typed "42,5" is forty-two and a half, as the designer's form writes numbers: the
// box keeps what was typed, and OK refuses it as no whole number of MHz, where it was imported as
// 425 MHz. The frequency typed after the refusal is the one imported and remembered.
TEST_F(StartupRoadTest, AFrequencyTypedWithTheDesignersDecimalMarkIsRefusedNeverMultiplied) {
    // Made before the controller and its dialogs, and kept to the end of the test, so that all the
    // typing and reading happens under the German number form.
    const testing::DesignerNumberForm numbers("de_DE.UTF-8");
    ASSERT_TRUE(numbers.Installed()) << "locale de_DE.UTF-8 is not installed";
    auto* prompts = new kallow::ScriptedPromptService;
    kallow::PromptService::Install(std::unique_ptr<kallow::PromptService>(prompts));
    auto& a = StartQt();
    brannoc::testing::TempFolder files;
    brannoc::testing::DASpecSet().WriteTo(files.Path(), "NORTH");
    const std::string project = files.Write("MAIN.901", brannoc::testing::DABinaryProject("NORTH"));
    // The scripted service hands the dialog to this function instead of running it, so it is shown
    // here by hand; the clicks and the visibility check need that. The function runs during
    // fProjectLoad() below.
    prompts->AnswerDialog([&](QDialog& dialog) {
        dialog.show();
        auto* box = child<QLineEdit>(dialog, "txtFreq2");
        box->selectAll();
        QTest::keyClicks(box, "42,5");
        EXPECT_EQ(box->text(), "42,5");
        click(dialog, "cmdAction0");
        // The newest prompt has to be the refusal. This check guards the text compared next, and
        // on failure it leaves only this function, not the whole test.
        ASSERT_EQ(prompts->Prompts().back().kind, kallow::ScriptedPromptService::Kind::Message);
        EXPECT_EQ(prompts->Prompts().back().text,
                  "\"RHigh\" must be a whole number of MHz from 0 to 1000000.");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays for the number to be mended";

        // Selects the refused text so that the new digits replace it and are not added to it.
        box->selectAll();
        QTest::keyClicks(box, "42");
        click(dialog, "cmdAction0");
    });
    a.fProjectLoad(project, false);
    kallow::PromptService::Install(nullptr);
    // The third box, txtFreq2, belongs to frequency 2 in the project and to DA Freq2 in the
    // settings.
    EXPECT_EQ(a.ActiveProject()->Frequencies()->Item(2)->MHz(), 42);
    EXPECT_EQ(settings->ReadNumber(1, "DA Freq2", 0, true), 42);
}

}  // namespace
}  // namespace orvdesk
