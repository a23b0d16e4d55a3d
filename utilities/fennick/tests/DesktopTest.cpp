// The windows on a real X server with a window manager (scripts/with-xvfb.sh starts both): keys
// typed with xdotool take the path a user's keys take, through the shortcut map and the focus,
// and the clipboard is the X server's. Each window is also rendered to a PNG for a person to
// look at (ORVANE_SCREENSHOT_DIR, or the temporary folder).
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <engines/NumberFormat.h>
#include <engines/tests/MapStatFixtures.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/StatsWindow.h>
#include <maptools/StreetListWindow.h>
#include <maptools/TitleBlockUpdateDialog.h>
#include <windows/CalculatorWindow.h>
#include <windows/CellCopyGrid.h>
#include <windows/GISToolsWindow.h>
#include <windows/NoiseDistortionWindow.h>

#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <map>

#include "FakeCadWindows.h"
#include "PromptTestSupport.h"
#include "ToolWindowDesktop.h"
#include "WindowTestEnvironment.h"
#include "XdotoolKeys.h"

namespace fennick {
namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testing::WhyNoRealDesktop({"xdotool", "xclip"}); !why.empty()) {
            GTEST_SKIP() << why;
        }
        RegisterToolWindows(UtilitiesServer::Instance());
    }
    void TearDown() override {
        for (const int tool :
             {orvUtilityCalculator, orvUtilityFrequencyChart, orvUtilityNoiseDistortionCalc,
              orvUtilityMapStat, orvUtilityStreetList}) {
            UtilitiesServer::Instance().HideTool(tool);
        }
        WindowTestEnvironment::Settle();
        NumberFormat::UseSeparators('.', ',');  // also where a test under a locale stopped early
    }

    static QWidget* open(int tool) {
        QWidget* window = testing::OpenTool(tool);
        if (window != nullptr) {
            QTest::qWait(100);  // the window manager's frame and the first paint
        }
        return window;
    }

    // Keys as a user types them, through the X server to whichever window has the focus.
    static void type(const QString& keys) { orvane::testing::TypeKeys(keys); }

    // The X clipboard as another program reads it; this process serves it meanwhile.
    static QString xClipboard() {
        QProcess xclip;
        xclip.start("xclip", {"-o", "-selection", "clipboard"});
        waitFor([&] { return xclip.state() == QProcess::NotRunning; });
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    static void screenshot(QWidget* window, const QString& name) {
        const QString folder =
            qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath() + "/orvane-screens");
        QDir().mkpath(folder);
        const QPixmap picture = window->screen()->grabWindow(window->winId());
        EXPECT_TRUE(picture.save(folder + "/" + name + ".png")) << folder.toStdString();
    }

    WindowTestEnvironment environment_;
};

TEST_F(DesktopTest, ChartCellsCopyWithCtrlCAndWithEditCopy) {
    QWidget* window = open(orvUtilityFrequencyChart);
    ASSERT_NE(window, nullptr);
    auto* grid = window->findChild<QTableWidget*>("ssGrdFreq");
    ASSERT_NE(grid, nullptr);
    int row = 0;
    while (row < grid->rowCount() && grid->item(row, 0)->text() != "2") {
        ++row;
    }
    ASSERT_LT(row + 1, grid->rowCount());
    const QString expected = "2\t 54-60\t55.25\n3\t 60-66\t61.25";

    const struct {
        const char* how;
        QString keys;
    } ways[] = {{"Ctrl+C", "ctrl+c"}, {"Edit > Copy", "alt+e c"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        grid->setFocus();
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row + 1, 2), true);
        QApplication::clipboard()->setText("nothing copied yet");
        ASSERT_TRUE(waitFor([] { return xClipboard() == "nothing copied yet"; }));
        type(way.keys);
        EXPECT_TRUE(waitFor([&] { return QApplication::clipboard()->text() == expected; }))
            << QApplication::clipboard()->text().toStdString();
        EXPECT_EQ(xClipboard(), expected);
    }
    screenshot(window, "frmFreqChart");
}

TEST_F(DesktopTest, MapStatViewsFollowTheirKeysAndTheListCopiesWithCtrlC) {
    QTemporaryDir data;
    testing::BomFixture bom;
    bom.quantities = {{"AIR", "2"}, {"APT", "5"}, {"ANC", "3"}};
    bom.Write((data.path() + "/North.bom").toStdString());
    QWidget* window = open(orvUtilityMapStat);
    ASSERT_NE(window, nullptr);
    auto* frame = static_cast<MapStatsWindow*>(window);
    environment_.Prompts().AnswerFile(data.path() + "/North.bom");
    type("ctrl+o");
    ASSERT_TRUE(waitFor([frame] { return frame->ActiveStats() != nullptr; }));
    StatsWindow* stats = frame->ActiveStats();
    type("shift+F1");
    ASSERT_TRUE(waitFor([stats] { return stats->Grid().rowCount() == 2; }));
    EXPECT_EQ(stats->PressedButton(), 1);

    const struct {
        const char* how;
        QString keys;
    } ways[] = {{"Ctrl+C", "ctrl+c"}, {"Edit > Copy", "alt+e c"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        stats->Grid().setFocus();
        stats->Grid().selectAll();
        QApplication::clipboard()->setText("nothing copied yet");
        ASSERT_TRUE(waitFor([] { return xClipboard() == "nothing copied yet"; }));
        type(way.keys);
        EXPECT_TRUE(waitFor([] {
            return QApplication::clipboard()->text() == "Airport\t2\nApartment\t5";
        })) << QApplication::clipboard()->text().toStdString();
    }
    screenshot(window, "frmBOM");
}

TEST_F(DesktopTest, StreetListFindsWithCtrlFAndF3AndCopiesWithCtrlC) {
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath("Streets"));
    QFile cache(data.path() + "/Streets/Street2.lst");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    // ELM on A; OAK ST on A, B; OAK AVE on C.
    cache.write(
        QByteArray("\x03\x00\x03\x00"
                   "ELM\x01\x00"
                   "A\x06\x00"
                   "OAK ST\x04\x00"
                   "A, B\x07\x00"
                   "OAK AVE\x01\x00"
                   "C",
                   36));
    cache.close();
    ::setenv("ORVANE_DATA_DIR", (data.path() + "/").toLocal8Bit().constData(), 1);
    QWidget* window = open(orvUtilityStreetList);
    ASSERT_NE(window, nullptr);
    auto* list = static_cast<StreetListWindow*>(window);
    CellCopyGrid& grid = list->Grid();
    ASSERT_EQ(grid.rowCount(), 3);

    environment_.Prompts().AnswerDialog([](QDialog& box) {
        box.findChild<QLineEdit*>("Text1")->setText("oak");
        box.findChild<QPushButton*>("cmdFind")->click();
    });
    type("ctrl+f");
    EXPECT_TRUE(waitFor([&] { return grid.currentRow() == 1; })) << grid.currentRow();
    EXPECT_EQ(QApplication::focusWidget(), &grid) << "the search leaves the focus on the list";
    type("F3");
    EXPECT_TRUE(waitFor([&] { return grid.currentRow() == 2; })) << grid.currentRow();
    type("F3");
    EXPECT_TRUE(waitFor([&] { return grid.currentRow() == 1; })) << "round to the top";

    grid.setFocus();
    grid.clearSelection();
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
    QApplication::clipboard()->setText("nothing copied yet");
    ASSERT_TRUE(waitFor([] { return xClipboard() == "nothing copied yet"; }));
    type("ctrl+c");
    const QString expected = "OAK ST\tA, B\nOAK AVE\tC";
    EXPECT_TRUE(waitFor([&] { return QApplication::clipboard()->text() == expected; }))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(xClipboard(), expected);
    screenshot(window, "frmStreetList");
    UtilitiesServer::Instance().HideTool(orvUtilityStreetList);
    WindowTestEnvironment::Settle();
    ::unsetenv("ORVANE_DATA_DIR");
}

// The box of the title block update: Enter presses "Continue", Escape "Cancel", both typed on
// the X server into the box that has the focus.
TEST_F(DesktopTest, CadInterfaceContinuesOnEnterAndCancelsOnEscape) {
    QTemporaryDir data;
    testing::BomFixture().Write((data.path() + "/MAP12.bom").toStdString());
    auto* frame = static_cast<MapStatsWindow*>(open(orvUtilityMapStat));
    ASSERT_NE(frame, nullptr);
    auto cad = std::make_shared<testing::FakeCadWindows>();
    cad->windows = {{1, "AutoCAD LT - [MAP12.dwg]"}};
    frame->SetCadWindows(cad);
    environment_.Prompts().AnswerFile(data.path() + "/MAP12.bom");
    frame->findChild<QAction*>("mnuFileOpen")->trigger();
    ASSERT_NE(frame->ActiveStats(), nullptr);

    const struct {
        const char* key;
        int result;
        int sent;
    } presses[] = {{"Return", QDialog::Accepted, 51}, {"Escape", QDialog::Rejected, 0}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.key);
        cad->log.clear();
        cad->windows = {{99, "Edit Attributes"}, {1, "AutoCAD LT - [MAP12.dwg]"}};
        environment_.Prompts().AnswerDialog([&](QDialog& box) {
            box.show();
            box.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
            ASSERT_TRUE(waitFor([&] { return cad->Count("command 1 _DDATTE") == 1; }));
            QTest::qWait(100);
            if (press.result == QDialog::Accepted) {
                // Bottom right, give or take the window manager's border.
                const QRect screen = box.screen()->geometry();
                const int bottom =
                    screen.bottom() - 360 / UtilitiesServer::Instance().ScreenTwipsY();
                // The window manager may frame the box a moment after it is placed.
                waitFor([&] { return std::abs(box.frameGeometry().bottom() - bottom) <= 2; });
                EXPECT_NEAR(box.frameGeometry().right(), screen.right(), 2);
                EXPECT_NEAR(box.frameGeometry().bottom(), bottom, 2);
                screenshot(&box, "frmAcad");
            }
            type(press.key);
            EXPECT_TRUE(waitFor([&] { return !box.isVisible(); }));
            EXPECT_EQ(box.result(), press.result);
        });
        frame->findChild<QAction*>("mnuEditUpdate")->trigger();
        EXPECT_EQ(cad->Count("enter 99") + cad->Count("confirm 99"), press.sent);
    }
}

TEST_F(DesktopTest, CalculatorShowsItsTapeAndEveryLabelWhole) {
    // The full window: the first opening is compact.
    zemtra::ZemtraSettings().WriteNumber(8, "Compact", 0, true);
    QWidget* window = open(orvUtilityCalculator);
    ASSERT_NE(window, nullptr);
    auto* tape = window->findChild<QTableWidget*>("grdTape");
    ASSERT_NE(tape, nullptr);
    const QList<QTableWidgetItem*> reset = tape->findItems("0. -C-", Qt::MatchExactly);
    ASSERT_EQ(reset.size(), 1);
    EXPECT_TRUE(tape->viewport()->rect().contains(tape->visualItemRect(reset[0])))
        << "the first tape line lies outside the visible rows";
    screenshot(window, "frmCalculatorAtOpen");

    auto* combo = window->findChild<QComboBox*>("Combo1");
    ASSERT_NE(combo, nullptr);
    const int miles = combo->findText("Miles");
    combo->setCurrentIndex(miles);
    emit combo->activated(miles);
    type("1 2 3 4 5 6 period 7 8");
    QTest::qWait(100);
    screenshot(window, "frmCalculator");
    for (int i = 0; i < 8; ++i) {
        const auto* label = window->findChild<QLabel*>(QString("lblConv%1").arg(i));
        const auto* button = window->findChild<QPushButton*>(QString("cmdConv%1").arg(i));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 6)
            << button->text().toStdString();
    }
    combo->showPopup();
    QTest::qWait(200);
    screenshot(combo->view()->window(), "frmCalculatorUnits");
    EXPECT_LT(combo->view()->window()->height(), window->screen()->availableGeometry().height() / 2)
        << "the unit list fills the screen";
    combo->hidePopup();

    // A small result keeps its digits on the readout and the tape.
    type("Escape 1 slash 1 0 0 0 0 0 Return");
    auto* readout = window->findChild<QLabel*>("Readout");
    ASSERT_NE(readout, nullptr);
    const QString small = QString::fromStdString(NumberFormat::Shown("0.00001"));
    EXPECT_TRUE(waitFor([&] { return readout->text().trimmed() == small; }, 2000))
        << readout->text().toStdString();
    EXPECT_EQ(tape->findItems(small + "  = ", Qt::MatchExactly).size(), 1);
    screenshot(window, "frmCalculatorSmallResult");
}

// The first opening is compact: still wide enough for the window manager to show the caption
// whole beside the frame's buttons, with no key cut through by the window's edge.
TEST_F(DesktopTest, TheCompactCalculatorShowsItsCaptionWhole) {
    zemtra::ZemtraSettings().WriteNumber(8, "Compact", -1, true);
    auto* window = qobject_cast<CalculatorWindow*>(open(orvUtilityCalculator));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Compact());
    QFont title = QApplication::font();
    title.setBold(true);
    // The window manager's caption bar holds the icon and up to three buttons beside the title,
    // each about as wide as the bar is high.
    const int titleBar = window->geometry().top() - window->frameGeometry().top();
    EXPECT_GE(window->width(),
              QFontMetrics(title).horizontalAdvance(window->windowTitle()) + 4 * titleBar)
        << "a caption bar " << titleBar << " pixels high";
    for (const auto* key : window->findChildren<QPushButton*>()) {
        const QRect shown = key->geometry() & window->centralWidget()->rect();
        EXPECT_TRUE(shown.isEmpty() || shown == key->geometry() || !key->isVisible())
            << key->objectName().toStdString() << " is cut by the window's edge";
    }
    // With the window manager's frame, for a person to see the caption.
    const QString folder =
        qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath() + "/orvane-screens");
    QDir().mkpath(folder);
    window->screen()
        ->grabWindow(0)
        .copy(window->frameGeometry().adjusted(-4, -4, 4, 4))
        .save(folder + "/frmCalculatorCompact.png");
}

// 5, the micro key, the locale's decimal mark and 5 at a person's pace, through the X server in
// English and under a comma-decimal locale: the mark goes on with the scaled entry, a letter the
// pad has no key for leaves it as it is, and no box comes up.
TEST_F(DesktopTest, TheCalculatorsEntryTakesTheLocalesMarkAfterAPrefix) {
    const struct {
        const char* locale;
        const char* mark;  // xdotool's name of the locale's decimal key
    } locales[] = {{"C", "period"}, {"de_DE.UTF-8", "comma"}};
    if (!zemtra::testing::ProgramLocale("de_DE.UTF-8").Installed()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    }
    // A key every 150 ms, each taken while the next is still to come.
    const auto act = [](const QStringList& arguments) {
        QProcess xdotool;
        xdotool.start("xdotool", arguments);
        ASSERT_TRUE(waitFor([&] { return xdotool.state() == QProcess::NotRunning; }));
        ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
    };
    const auto typeSlowly = [&](const QString& keys) {
        act(QStringList{"key", "--clearmodifiers", "--delay", "150"} + keys.split(' '));
    };
    zemtra::ZemtraSettings().WriteNumber(8, "Compact", 0, true);  // the prefix keys in sight
    for (const auto& locale : locales) {
        SCOPED_TRACE(locale.locale);
        const zemtra::testing::ProgramLocale program(locale.locale);
        ASSERT_TRUE(NumberFormat::FollowLocale(locale.locale));
        QWidget* window = open(orvUtilityCalculator);
        ASSERT_NE(window, nullptr);
        const auto* readout = window->findChild<QLabel*>("Readout");
        const auto* micro = window->findChild<QPushButton*>("Operator312");
        ASSERT_NE(micro, nullptr);
        const auto shows = [&](const char* kept) {
            const QString expected = QString::fromStdString(NumberFormat::Shown(kept));
            return waitFor([&] { return readout->text() == expected; }, 10000);
        };
        typeSlowly("Escape 5");
        EXPECT_TRUE(shows("5.")) << readout->text().toStdString();
        const QPoint at = micro->mapToGlobal(micro->rect().center());
        act({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        EXPECT_TRUE(shows("0.000005")) << readout->text().toStdString();
        typeSlowly(QString(locale.mark) + " 5");
        EXPECT_TRUE(shows("0.0000055")) << readout->text().toStdString();
        // The letter does nothing, and the entry goes on with the digit after it.
        typeSlowly("E 1");
        EXPECT_TRUE(shows("0.00000551")) << readout->text().toStdString();
        EXPECT_TRUE(testing::MessagePrompts(environment_.Prompts()).empty());
        UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
        WindowTestEnvironment::Settle();
    }
}

TEST_F(DesktopTest, NoiseAndDistortionShowsEveryLabelWhole) {
    QWidget* window = open(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(window, nullptr);
    screenshot(window, "frmSNDCalc");
    for (int slot = 1; slot <= 8; ++slot) {
        const auto* button = window->findChild<QAction*>(QString("tbrDevice%1").arg(slot));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->toolTip().isEmpty()) << "slot " << slot;
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << label->objectName().toStdString() << " \"" << label->text().toStdString() << '"';
        }
    }
}

// The Edit menu's Paste key, Ctrl+W, and Ctrl+V in a field that has the focus replace its text
// as typing would: whole, for leaving the field to judge.
TEST_F(DesktopTest, PastingIntoANoiseAndDistortionFieldReplacesItsTextByTheTypingRules) {
    QWidget* window = open(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(window, nullptr);
    auto* field = window->findChild<QLineEdit*>("txtEntry4");
    ASSERT_NE(field, nullptr);
    const struct {
        const char* keys;
        const char* clipboard;
        const char* text;
    } cases[] = {
        {"ctrl+w", "12", "12"}, {"ctrl+v", "123456789", "123456789"}, {"ctrl+w", "5x.5", "5x.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QApplication::clipboard()->setText(c.clipboard);
        // A click gives the field the focus, which selects its whole text.
        window->findChild<QLineEdit*>("txtEntry3")->setFocus();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        ASSERT_TRUE(
            waitFor([&] { return field->hasFocus() && field->selectedText() == field->text(); }));
        type(c.keys);
        EXPECT_TRUE(waitFor([&] { return field->text() == c.text; }, 2000))
            << field->text().toStdString();
    }
}

// Every way of pasting into a noise and distortion field keeps the typing rules, and replaces the
// field's text also where a click only placed the caret: the keys,
// the Edit menu by the mouse, the middle button and the field's own menu by a right click.
TEST_F(DesktopTest, EveryPasteRouteKeepsTheTypingRulesAndReplacesTheText) {
    QWidget* window = open(orvUtilityNoiseDistortionCalc);
    ASSERT_NE(window, nullptr);
    auto* field = window->findChild<QLineEdit*>("txtEntry4");  // Cross Modulation
    ASSERT_NE(field, nullptr);
    const auto clickAt = [](QPoint at, int button) {
        QProcess xdotool;
        xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                  "click", QString::number(button)});
        ASSERT_TRUE(xdotool.waitForFinished(30000));
    };
    const QPoint inField = field->mapToGlobal(QPoint(5, field->height() / 2));
    // The first click gives the field the focus (which selects its text), a later one places
    // the caret.
    window->findChild<QLineEdit*>("txtEntry3")->setFocus();
    clickAt(inField, 1);
    ASSERT_TRUE(waitFor([&] { return field->hasFocus() && field->hasSelectedText(); }));

    QMenu* edit = window->findChild<QMenu*>("mnuEdit");
    ASSERT_NE(edit, nullptr);
    const std::map<std::string, std::function<void()>> routes{
        {"ctrl+v", [&] { type("ctrl+v"); }},
        {"shift+Insert", [&] { type("shift+Insert"); }},
        {"ctrl+w", [&] { type("ctrl+w"); }},
        {"Edit > Paste",
         [&] {
             auto* bar = static_cast<QMainWindow*>(window)->menuBar();
             clickAt(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).center()), 1);
             ASSERT_TRUE(waitFor([&] { return edit->isVisible(); }));
             QAction* paste = window->findChild<QAction*>("mnuEdit2");
             clickAt(edit->mapToGlobal(edit->actionGeometry(paste).center()), 1);
         }},
        {"middle button",
         [&] {
             QApplication::clipboard()->setText(QApplication::clipboard()->text(),
                                                QClipboard::Selection);
             clickAt(inField, 2);
         }},
        {"own menu",
         [&] {
             // The menu runs its own event loop: its Paste is clicked from inside it.
             auto* chooser = new QTimer(field);
             QObject::connect(chooser, &QTimer::timeout, [chooser] {
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 if (menu == nullptr || !menu->isVisible()) {
                     return;
                 }
                 chooser->stop();
                 chooser->deleteLater();
                 QAction* paste = menu->findChild<QAction*>("edit-paste");
                 ASSERT_NE(paste, nullptr) << "no Paste in the field's menu";
                 const QPoint at = menu->mapToGlobal(menu->actionGeometry(paste).center());
                 QProcess::startDetached("xdotool", {"mousemove", QString::number(at.x()),
                                                     QString::number(at.y()), "click", "1"});
             });
             chooser->start(50);
             clickAt(inField, 3);
         }},
    };
    const struct {
        const char* clipboard;
        const char* text;
    } pastes[] = {{"123456789", "123456789"}, {"12.3.4x-5", "12.3.4x-5"}, {"7.25\n", "7.25"}};
    for (const auto& [route, paste] : routes) {
        for (const auto& c : pastes) {
            SCOPED_TRACE(route + " of " + c.clipboard);
            field->setText("0.00");
            QTest::qWait(600);  // no double click with the click before
            clickAt(inField, 1);
            ASSERT_TRUE(waitFor([&] {
                return field->hasFocus() && !field->hasSelectedText() &&
                       field->cursorPosition() == 0;
            })) << "the click placed no caret";
            QApplication::clipboard()->setText(c.clipboard);
            paste();
            EXPECT_TRUE(waitFor([&] { return field->text() == c.text; }, 3000))
                << field->text().toStdString();
        }
    }
    screenshot(window, "frmSNDCalcPasted");
}

// The ids of the top-level X windows whose title is `title`.
QStringList windowsNamed(const QString& title) {
    return orvane::testing::XdotoolAnswer({"search", "--onlyvisible", "--name", "^" + title + "$"})
        .split('\n', Qt::SkipEmptyParts);
}

// The program's Quit closes an edited noise and distortion window without a question: the call
// returns at once and the process ends; the unsaved change is lost, as closing that window says.
TEST_F(DesktopTest, QuitWithAnEditedNoiseAndDistortionWindowReturnsAtOnce) {
    QTemporaryDir folder;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVANE_CONFIG_DIR", folder.path());
    environment.insert("ORVANE_LOG_FILE", folder.filePath("fennick.log"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(FENNICK_PROGRAM, {"--automation"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto serving = [] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "Fennick.ORVUtilities");
    };
    ASSERT_TRUE(waitFor(serving, 10000)) << "the program never served its classes";

    const QString title = "Noise & Distortion Calc";
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "quitter");
        QDBusInterface utilities("Fennick.ORVUtilities", "/ORVUtilities", "Fennick.ORVUtilities",
                                 bus);
        ASSERT_NE(utilities.call("Show", 3).type(), QDBusMessage::ErrorMessage);
        ASSERT_TRUE(waitFor([&] { return windowsNamed(title).size() == 1; }));
        // An unsaved change: a model number typed into the window.
        const QString window = windowsNamed(title).first();
        QProcess::execute("xdotool", {"windowactivate", "--sync", window});
        QProcess::execute("xdotool", {"mousemove", "--window", window, "200", "85", "click", "1"});
        type("7");

        utilities.setTimeout(10000);
        QElapsedTimer clock;
        clock.start();
        const QDBusMessage quit = utilities.call("Quit");
        EXPECT_NE(quit.type(), QDBusMessage::ErrorMessage) << quit.errorMessage().toStdString();
        EXPECT_LT(clock.elapsed(), 2000) << "the call waited";
        EXPECT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }, 2000))
            << "a window stayed: " << windowsNamed(title).size();
    }
    QDBusConnection::disconnectFromBus("quitter");
    EXPECT_TRUE(program.waitForFinished(10000)) << "the process outlived its client and windows";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
    EXPECT_FALSE(serving());
}

TEST_F(DesktopTest, ADamagedStreetCacheHoldsNoCallAndLeavesNoWindowBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("data/Streets"));
    QFile cache(folder.filePath("data/Streets/Street2.lst"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(QByteArray("\x99\x3A", 2));  // 15001 streets: more than a list may hold
    cache.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORVANE_CONFIG_DIR", folder.path());
    environment.insert("ORVANE_LOG_FILE", folder.filePath("fennick.log"));
    environment.insert("ORVANE_DATA_DIR", folder.filePath("data") + "/");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(FENNICK_PROGRAM, {"--automation"});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor(
        [] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                "Fennick.ORVUtilities");
        },
        10000));

    const QString title = "Street List";  // the window and its message both
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "lister");
        QDBusInterface utilities("Fennick.ORVUtilities", "/ORVUtilities", "Fennick.ORVUtilities",
                                 bus);
        utilities.setTimeout(5000);  // far below the time a user takes to answer a message
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            const QDBusMessage shown = utilities.call("Show", 4);
            EXPECT_NE(shown.type(), QDBusMessage::ErrorMessage)
                << shown.errorMessage().toStdString();
            EXPECT_TRUE(waitFor([&] { return windowsNamed(title).size() == 2; }))
                << "the list and the message that its cache is damaged";
            EXPECT_NE(utilities.call("Show", 4).type(), QDBusMessage::ErrorMessage);
            EXPECT_NE(utilities.call("Hide", 4).type(), QDBusMessage::ErrorMessage);
            EXPECT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }))
                << windowsNamed(title).size() << " windows left";
        }
        utilities.call("Release");
    }
    QDBusConnection::disconnectFromBus("lister");
    EXPECT_TRUE(program.waitForFinished(10000)) << "nothing holds the process";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// A tool window stored at or past the screen's edges (on a larger screen, a display since gone)
// comes back with its whole frame on the screen, its caption and every edge in reach: its corner
// just inside the screen left the rest of the window off it.
TEST_F(DesktopTest, AToolWindowStoredAtOrPastTheScreensEdgesComesBackWhollyOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int tx = UtilitiesServer::Instance().ScreenTwipsX();
    const int ty = UtilitiesServer::Instance().ScreenTwipsY();
    const struct {
        int tool;
        int section;
        const char* name;
    } tools[] = {
        {orvUtilityCalculator, 8, "frmCalculator"},
        {UtilitiesServer::kDistanceTool, GISToolsWindow::kSettingsSection, "frmGISTools"},
        {orvUtilityNoiseDistortionCalc, NoiseDistortionWindow::kSettingsSection, "frmNoiseDist"},
    };
    const QPoint places[] = {
        {screen.width() - 18, screen.height()},         // past the bottom edge
        {screen.width() - 1, screen.height() - 1},      // the corner, just inside
        {screen.width() - 1, 1},                        // the right edge
        {1, screen.height() - 1},                       // the bottom edge
        {screen.width() - 200, screen.height() - 150},  // reaching past both edges
    };
    for (const auto& tool : tools) {
        for (const QPoint& place : places) {
            SCOPED_TRACE(std::string(tool.name) + " stored at " + std::to_string(place.x()) + "," +
                         std::to_string(place.y()));
            zemtra::ZemtraSettings().WriteNumber(tool.section, "Left", place.x() * tx);
            zemtra::ZemtraSettings().WriteNumber(tool.section, "Top", place.y() * ty);
            QWidget* window = open(tool.tool);
            ASSERT_NE(window, nullptr);
            // Once the window manager has framed it, the frame lies on the screen.
            const QWindow* handle = window->windowHandle();
            ASSERT_NE(handle, nullptr);
            const bool inside = waitFor([&] {
                return handle->frameMargins().top() > 0 && screen.contains(handle->frameGeometry());
            });
            const QRect frame = handle->frameGeometry();
            EXPECT_TRUE(inside) << "the frame " << frame.x() << "," << frame.y() << " "
                                << frame.width() << "x" << frame.height() << " on a screen of "
                                << screen.width() << "x" << screen.height();
            if (place == places[1]) {
                const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR",
                                                            QDir::tempPath() + "/orvane-screens");
                QDir().mkpath(folder);
                window->screen()->grabWindow(0).save(folder + "/" + tool.name +
                                                     "StoredAtTheCorner.png");
            }
            UtilitiesServer::Instance().HideTool(tool.tool);
            WindowTestEnvironment::Settle();
        }
    }
}

TEST_F(DesktopTest, NewMapStatWindowsLieInsideTheFrame) {
    QTemporaryDir data;
    auto* frame = static_cast<MapStatsWindow*>(open(orvUtilityMapStat));
    ASSERT_NE(frame, nullptr);
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        const QString file = data.filePath(QString(name) + ".bom");
        testing::BomFixture().Write(file.toStdString());
        environment_.Prompts().AnswerFile(file);
        frame->findChild<QAction*>("mnuFileOpen")->trigger();
    }
    const QRect room = frame->Area()->viewport()->rect();
    const auto children = frame->Area()->subWindowList();
    ASSERT_EQ(children.size(), 6);
    for (const QMdiSubWindow* child : children) {
        EXPECT_TRUE(room.contains(child->geometry()))
            << child->windowTitle().toStdString() << " at " << child->x() << "," << child->y()
            << " " << child->width() << "x" << child->height() << " in " << room.width() << "x"
            << room.height();
    }
    QTest::qWait(100);
    screenshot(frame, "frmBOMChildren");
}

TEST_F(DesktopTest, TheStreetListOpensShowingItsListWithTheCompileDialogOverIt) {
    QTemporaryDir data;
    ::setenv("ORVANE_DATA_DIR", (data.path() + "/").toLocal8Bit().constData(), 1);
    auto* list = static_cast<StreetListWindow*>(open(orvUtilityStreetList));
    ASSERT_NE(list, nullptr);
    const CellCopyGrid& grid = list->Grid();
    const int row = grid.verticalHeader()->defaultSectionSize();
    EXPECT_GE(grid.viewport()->height(), 15 * row) << "rows of the list in view";
    EXPECT_GE(grid.viewport()->width(),
              grid.columnWidth(0) + 40 * grid.fontMetrics().averageCharWidth())
        << "the names and the maps beside them";
    EXPECT_TRUE(list->screen()->availableGeometry().contains(list->frameGeometry()));

    QPoint offset;
    environment_.Prompts().AnswerDialog([&](QDialog& box) {
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::qWait(100);  // the window manager's frame
        offset = box.frameGeometry().center() - list->frameGeometry().center();
        screenshot(&box, "frmCompile");
        box.reject();
    });
    list->findChild<QAction*>("mnuFileCompile")->trigger();
    EXPECT_LE(offset.manhattanLength(), 40) << "the compile dialog's centre is " << offset.x()
                                            << "," << offset.y() << " off the list's";
    screenshot(list, "frmStreetListAtOpen");
    UtilitiesServer::Instance().HideTool(orvUtilityStreetList);
    WindowTestEnvironment::Settle();
    ::unsetenv("ORVANE_DATA_DIR");
}

}  // namespace
}  // namespace fennick
