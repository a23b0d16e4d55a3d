// The branch sheet as a designer works in it, on a real X server with a window manager
// (scripts/with-xvfb.sh): keys and clicks sent with xdotool take the user's path through the
// window system, the focus and the program's own menus. ctest runs this file once in English
// and once under a comma-decimal locale.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <kallow/DesignerInput.h>
#include <kallow/PrintTarget.h>
#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WindowManagerView.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using testing::hasKeyboard;
using testing::waitFor;

bool onXServer() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable("xdotool").isEmpty();
}

class SheetDesktopTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        if (!onXServer())
            GTEST_SKIP() << "needs a real X server and xdotool: run through scripts/with-xvfb.sh";
        WindowFixture::SetUp();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        settings_->SavePlacement(1, "", {20, 20, 1200, 900, false});
        app().SetVisible(true);
        main_ = dynamic_cast<QtMainWindow*>(app().MainForm());
        ASSERT_NE(main_, nullptr);
        main_->activateWindow();
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(main_); }));
        sheets().CloseAllBranches();
        project_ = app().ActiveProject();
        while (project_->Branches()->Count() > 0)
            project_->Branches()->Remove(project_->Branches()->Item(1));
        plant::Equip(*project_);
        project_->SetDirty(false);
    }
    void TearDown() override {
        if (!onXServer())
            return;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        project_.reset();
        SplashWindow::UnloadSplash();
        app_.reset();
        // The main window deletes itself later; its tool windows' deferred refills must not
        // run after the controller is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::unsetenv("ORVANE_CONFIG_DIR");
        WindowFixture::TearDown();
    }

    QtBranchWindows& sheets() { return dynamic_cast<QtBranchWindows&>(app().BranchWindows()); }

    // A trunk with the given codes, open and focused, its window as large as `size`.
    QtBranchWindow& openTrunk(const std::vector<std::string>& codes, QSize size = {700, 360}) {
        auto trunk = project_->Branches()->Add();
        trunk->SetName("Trunk");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(f < 3 ? 38 : 30));
        for (const auto& code : codes)
            trunk->AddItem(code);
        sheets().SetVisible(trunk, true);
        QtBranchWindow& w = *sheets().Window(trunk);
        w.Form()->resize(size);
        w.SetFocus();
        EXPECT_TRUE(waitFor([&] { return w.Form()->Sheet()->hasFocus(); }));
        return w;
    }

    static void xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start("xdotool", arguments);
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    static void type(const QString& keys) {
        xdotool(QStringList{"key", "--clearmodifiers", "--delay", "60"} + keys.split(' '));
    }
    // A click of `button` (1 left, 3 right) at a point of a widget, through the window system.
    static void click(QWidget* widget, QPoint at, int button) {
        const QPoint screen = widget->mapToGlobal(at);
        xdotool({"mousemove", QString::number(screen.x()), QString::number(screen.y())});
        QTest::qWait(50);
        xdotool({"click", QString::number(button)});
    }
    static QMenu* openMenu() {
        QMenu* menu = nullptr;
        waitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        });
        return menu;
    }
    static void closeMenus() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            QApplication::processEvents();
        }
    }

    QtMainWindow* main_ = nullptr;
    std::shared_ptr<brannoc::Project> project_;
};

// The x range of a shown column in the sheet's body, and of the label over it.
struct Span {
    int left;
    int right;
};
Span columnSpan(QtBranchWindow& w, int column) {
    QTableView* sheet = w.Form()->Sheet();
    const int left = sheet->viewport()->mapTo(w.Form()->Body(), QPoint(0, 0)).x() +
                     sheet->columnViewportPosition(column - 1);
    return {left, left + sheet->columnWidth(column - 1)};
}

TEST_F(SheetDesktopTest, EveryShownColumnIsInViewUnderItsTitleAndStaysThereWhenTheCursorGoesRight) {
    // A sheet too narrow for its columns at their narrowest (the last case) scrolls sideways
    // instead: each column still holds its widest value and its title stays over it.
    struct Case {
        int shownFrequencies;
        bool powering;
        QSize size;
        bool fits;
    } cases[] = {{5, false, {700, 360}, true},
                 {5, true, {700, 360}, true},
                 {3, true, {420, 300}, true},
                 {5, true, {340, 240}, false}};
    for (const auto& c : cases) {
        for (std::int16_t f = 0; f < 5; ++f)
            project_->Settings()->SetDisplayFrequency(f, f < c.shownFrequencies);
        project_->Settings()->SetDisplayPowering(c.powering);
        QtBranchWindow& w = openTrunk({"*10.1", "150.7", "-4"}, c.size);
        QApplication::processEvents();
        QTableView* sheet = w.Form()->Sheet();
        const int viewRight = sheet->viewport()->mapTo(w.Form()->Body(), QPoint(0, 0)).x() +
                              sheet->viewport()->width();
        const auto check = [&](const char* when) {
            for (int col = sheetcol::Level; col <= sheetcol::Current; ++col) {
                if (sheet->isColumnHidden(col - 1))
                    continue;
                const Span span = columnSpan(w, col);
                if (c.fits) {
                    EXPECT_LE(span.right, viewRight)
                        << when << ": column " << col << " of case " << c.shownFrequencies << "/"
                        << c.powering << " at " << c.size.width();
                }
                for (int row = 0; row < sheet->model()->rowCount(); ++row)
                    EXPECT_GE(sheet->columnWidth(col - 1) - 4,
                              QFontMetrics(sheet->font())
                                  .horizontalAdvance(
                                      sheet->model()->index(row, col - 1).data().toString()))
                        << when << ": column " << col << " row " << row + 1;
                QLabel* title = w.Form()->Title(col);
                EXPECT_TRUE(title->isVisible()) << col;
                EXPECT_LE(std::abs(title->x() - span.left), 1)
                    << when << ": title of column " << col << " over " << span.left;
                if (col < sheetcol::Voltage) {
                    QLabel* start = w.Form()->StartLevel(col - sheetcol::Level);
                    EXPECT_LE(std::abs(start->x() - span.left), 1) << when << ": start " << col;
                }
            }
        };
        check("opened");
        // Right arrows to the last column: the view must not scroll the cells from their titles.
        type("Right Right Right Right Right Right Right Right Right Right Right");
        QTest::qWait(100);
        if (c.fits) {
            EXPECT_EQ(sheet->horizontalScrollBar()->value(), 0);
        } else {
            // The cursor's column is brought into view, its title with it.
            const Span last = columnSpan(w, sheet->currentIndex().column() + 1);
            EXPECT_LE(last.right, viewRight);
        }
        check("after moving right");
        if (c.shownFrequencies == 5 && c.powering && c.size.width() == 700) {
            EXPECT_TRUE(w.Form()->grab().save(
                QString::fromStdString(picture("frmSheet-columns-xvfb").string())));
        }
        sheets().CloseAllBranches();
    }
}

TEST_F(SheetDesktopTest, CodesTypedOneAfterAnotherEndUpInTheOrderTyped) {
    for (const bool insertMode : {true, false}) {
        app().Options().SetInsertMode(insertMode);
        QtBranchWindow& w = openTrunk({});
        // Typed ahead in one burst: the program reads the keys only once all were sent.
        xdotool(QStringList{"key", "--delay", "80", "asterisk", "1", "2", "Return", "1", "5", "0",
                            "Return", "minus", "4", "Return"});
        const auto branch = w.Branch();
        ASSERT_TRUE(waitFor([&] { return branch->ItemCount() == 3; }))
            << "insert mode " << insertMode << ": " << branch->ItemCount() << " items";
        std::vector<std::string> codes;
        for (std::int32_t i = 1; i <= 3; ++i)
            codes.push_back(branch->Item(i)->KeyinCode().substr(0, 2));
        EXPECT_EQ(codes, (std::vector<std::string>{"*1", "15", "-4"})) << insertMode;
        EXPECT_EQ(w.ActiveRow(), 4) << "Enter went on to the key-in row";
        // On an item row in insert mode the new code goes before it, and Enter returns to it.
        if (insertMode) {
            w.GotoItem(2);
            xdotool(QStringList{"key", "--delay", "80", "2", "0", "0", "Return"});
            ASSERT_TRUE(waitFor([&] { return branch->ItemCount() == 4; }));
            EXPECT_EQ(branch->Item(2)->KeyinCode().substr(0, 3), "200");
            EXPECT_EQ(w.CurrentItem(), branch->Item(3));
        }
        sheets().CloseAllBranches();
        project_->Branches()->Remove(branch);
    }
}

// With automatic powering on and no supply, every code brings the Powering finding, in a box of
// the program's own. The designer types a run of codes without waiting for it, at several
// speeds and with a pause inside a code, and answers each box about a second after the typing
// has stopped, with Enter, Escape or a click on OK. Every code lands whole and in order, and no
// typed key closes a box.
class PoweringBoxTyping : public SheetDesktopTest {
  protected:
    enum class Answer { Enter, Escape, Click };
    struct Case {
        const char* typed;  // ⏎ is Enter; | a pause of half a second
        int delay;          // between keys, in milliseconds
        Answer answer;
        std::vector<std::string> codes;
    };

    static QMessageBox* poweringBox() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && box->windowTitle() == QLatin1String("Powering"))
                return box;
        }
        return nullptr;
    }

    // The xdotool key names of each run of `typed` between its pauses.
    static std::vector<QStringList> runs(const QString& typed) {
        std::vector<QStringList> out(1);
        for (const QChar c : typed) {
            if (c == QLatin1Char('|'))
                out.emplace_back();
            else if (c == QChar(0x23CE))
                out.back() << "Return";
            else if (c == QLatin1Char('.'))
                out.back() << "period";
            else if (c == QLatin1Char('*'))
                out.back() << "asterisk";
            else if (c == QLatin1Char('-'))
                out.back() << "minus";
            else
                out.back() << QString(c);
        }
        return out;
    }

    void typeThroughBoxes(const Case& c) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.delay) + " ms, answer " +
                     std::to_string(static_cast<int>(c.answer)));
        QtBranchWindow& w = openTrunk({});
        const auto branch = w.Branch();

        std::vector<QStringList> left = runs(QString::fromUtf8(c.typed));
        QProcess typing;
        bool typed = false;
        const std::function<void()> next = [&] {
            if (left.empty()) {
                typed = true;
                return;
            }
            typing.start("xdotool", QStringList{"key", "--delay", QString::number(c.delay)} +
                                        left.front());
            left.erase(left.begin());
        };
        QObject::connect(&typing, &QProcess::finished, [&] {
            if (left.empty())
                typed = true;
            else
                QTimer::singleShot(500, &typing, next);
        });

        // The designer works from a timer, which runs inside the box's own event loop too.
        QProcess answering;
        int boxes = 0;
        qint64 shortestUp = 1'000'000;
        QElapsedTimer up;
        bool answered = false;
        // A box that comes up as the one before it closes is told from it by its identity.
        QPointer<QMessageBox> seen;
        QTimer designer;
        QObject::connect(&designer, &QTimer::timeout, [&] {
            QMessageBox* box = poweringBox();
            if (box != seen.data() && up.isValid()) {
                shortestUp = std::min(shortestUp, up.elapsed());
                up.invalidate();
            }
            seen = box;
            if (box == nullptr)
                return;
            if (!up.isValid()) {
                up.start();
                ++boxes;
                answered = false;
                return;
            }
            if (answered || !typed || up.elapsed() < 1000 ||
                answering.state() != QProcess::NotRunning)
                return;
            answered = true;
            static bool pictured = false;
            if (!pictured) {
                pictured = box->grab().save(
                    QString::fromStdString(picture("Powering-box-xvfb").string()));
            }
            if (c.answer == Answer::Click) {
                QAbstractButton* ok = box->defaultButton();
                const QPoint at = ok->mapToGlobal(ok->rect().center());
                answering.start("xdotool", {"mousemove", QString::number(at.x()),
                                            QString::number(at.y()), "click", "1"});
            } else {
                answering.start("xdotool",
                                {"key", c.answer == Answer::Enter ? "Return" : "Escape"});
            }
        });
        designer.start(20);
        next();

        // Done once the typing is over and no box has been up for a while: the last code's own
        // box comes up and is answered too.
        QElapsedTimer quiet;
        const bool settled = waitFor(
            [&] {
                if (!typed || poweringBox() != nullptr ||
                    answering.state() != QProcess::NotRunning) {
                    quiet.invalidate();
                    return false;
                }
                if (!quiet.isValid())
                    quiet.start();
                return quiet.elapsed() > 700;
            },
            40000);
        designer.stop();
        std::vector<std::string> codes;
        // The model writes a code with the locale's decimal separator.
        for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
            std::string code = branch->Item(i)->KeyinCode();
            std::replace(code.begin(), code.end(), ',', '.');
            codes.push_back(code);
        }
        EXPECT_TRUE(settled) << boxes << " boxes";
        EXPECT_EQ(codes, c.codes);
        EXPECT_GE(boxes, 1);
        EXPECT_GE(shortestUp, 900) << "a typed key closed a box before it was read";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        sheets().CloseAllBranches();
        project_->Branches()->Remove(branch);
    }

    void SetUp() override {
        SheetDesktopTest::SetUp();
        if (IsSkipped())
            return;
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        prompts_ = nullptr;
        project_->SetAutoCalc(true);
        project_->SetAutoPower(true);
    }
};

const std::vector<std::string> kFive{"101.7", "102.7", "103.7", "104.7", "105.7"};

TEST_F(PoweringBoxTyping, CodesTypedAtAnySpeedLandInOrderAndWhole) {
    for (const Case& c : {
             Case{"101⏎102⏎103⏎104⏎105⏎", 0, Answer::Enter, kFive},
             Case{"101⏎102⏎103⏎104⏎105⏎", 30, Answer::Enter, kFive},
             Case{"101⏎102⏎103⏎104⏎105⏎", 200, Answer::Enter, kFive},
             Case{"101⏎10|2⏎103⏎104⏎105⏎", 30, Answer::Enter, kFive},
         })
        typeThroughBoxes(c);
}

TEST_F(PoweringBoxTyping, EscapeAndAClickOnOkAnswerTheBoxAsEnterDoes) {
    for (const Case& c : {
             Case{"101⏎102⏎103⏎104⏎105⏎", 30, Answer::Escape, kFive},
             Case{"101⏎10|2⏎103⏎104⏎105⏎", 0, Answer::Click, kFive},
             Case{"*12⏎150.7⏎-4⏎120.5⏎", 0, Answer::Enter, {"*12.1", "150.7", "-4.426", "120.5"}},
         })
        typeThroughBoxes(c);
}

TEST_F(SheetDesktopTest, RightClicksOpenTheItemAndBranchMenusAndShiftArrowsTheJumpMenu) {
    QtBranchWindow& w = openTrunk({"*10.1", "150.7"});
    QTableView* sheet = w.Form()->Sheet();
    const auto rowPoint = [&](int row) {
        return sheet->visualRect(sheet->model()->index(row - 1, sheetcol::Name - 1)).center();
    };
    struct Case {
        QWidget* over;
        QPoint at;
        const char* band;
        int row;  // 0: the cursor stays
    } cases[] = {
        {sheet->viewport(), rowPoint(2), "Item Menu", 2},
        {sheet->viewport(), rowPoint(3), "Item Menu", 3},
        {w.Form()->Title(sheetcol::Level), QPoint(5, 5), "Branch Menu", 0},
        {w.Form()->findChild<QStatusBar*>("stbBranch"), QPoint(20, 5), "Branch Menu", 0},
    };
    for (const auto& c : cases) {
        click(c.over, c.at, 3);
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << c.band;
        EXPECT_EQ(menu, main_->Bars().Menu(c.band)) << c.band;
        if (c.row != 0) {
            EXPECT_EQ(w.ActiveRow(), c.row);
        }
        closeMenus();
    }
    w.GotoItem(1);
    for (const char* keys : {"shift+Left", "shift+Right"}) {
        w.SetFocus();
        ASSERT_TRUE(waitFor([&] { return sheet->hasFocus(); }));
        type(keys);
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << keys;
        EXPECT_EQ(menu->objectName(), "mnuPopJump") << keys;
        closeMenus();
    }
    EXPECT_TRUE(log().empty());
}

// The recycle bin has no control of its own: typed there, "7*" goes on to the sheet whole.
TEST_F(SheetDesktopTest, CharactersTypedInAToolWindowGoToTheSheetEveryTime) {
    QtBranchWindow& w = openTrunk({"*10.1"});
    const auto editorText = [&]() -> QString {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parentWidget() == w.Form()->Sheet()->viewport() ? editor->text()
                                                                                 : QString();
    };
    const struct {
        orvdAppWindowEnum tool;
        std::vector<std::pair<const char*, const char*>> typed;  // keys, text
    } cases[] = {
        {orvdAppWindowResults, {{"5", "5"}, {"6", "6"}}},
        {orvdAppWindowToolbox, {{"5", "5"}, {"6", "6"}}},
        {orvdAppWindowRecycleBin, {{"7 asterisk", "7*"}}},
    };
    for (const auto& c : cases) {
        app().AppWindows().Item(c.tool).SetVisible(true);
        auto* window = dynamic_cast<QWidget*>(app().AppWindows().Item(c.tool).MyForm());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
        for (const auto& [keys, text] : c.typed) {
            click(window, QPoint(window->width() / 2, window->height() - 8), 1);
            ASSERT_TRUE(waitFor([&] {
                return window->isAncestorOf(QApplication::focusWidget()) ||
                       window == QApplication::focusWidget();
            })) << c.tool
                << " took no focus";
            type(keys);
            EXPECT_TRUE(waitFor([&] { return editorText() == text; }))
                << "window " << c.tool << ", keys " << keys << ": '" << editorText().toStdString()
                << "'";
            if (c.tool == orvdAppWindowRecycleBin) {
                QApplication::focusWidget()->repaint();
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QString::fromStdString(picture("typed-in-the-recycle-bin-xvfb").string()));
            }
            type("Escape");
            waitFor([&] { return editorText().isEmpty(); });
        }
    }
}

// The key-in row shows where the branch ends now: after the last item goes, the level after the
// item now last; after Clear All Items, the branch's start levels. No recalculation follows
// either removal, and the levels expected are the model's.
TEST_F(SheetDesktopTest, TheKeyInRowFollowsTheBranchEndWhenItemsAreRemovedOrCleared) {
    project_->SetAutoCalc(true);
    QtBranchWindow& w = openTrunk({"*10.1", "150.7", "-4", "150.7", "-8"});
    const auto trunk = w.Branch();
    project_->Recalc();
    const auto keyInRow = [&](QtBranchWindow& window) {
        std::vector<std::string> texts;
        QAbstractItemModel* model = window.Form()->Sheet()->model();
        for (int f = 0; f < 4; ++f)
            texts.push_back(model->index(model->rowCount() - 1, sheetcol::Level - 1 + f)
                                .data()
                                .toString()
                                .toStdString());
        return texts;
    };
    const auto levels = [&](const std::function<automation::Currency(std::int16_t)>& level) {
        std::vector<std::string> texts;
        for (std::int16_t f = 0; f < 4; ++f)
            texts.push_back(SheetCells::FormatLevel(level(f), app().NumberFormat(),
                                                    MainProgram::DecimalSeparator));
        return texts;
    };
    ASSERT_EQ(keyInRow(w), levels([&](std::int16_t f) { return trunk->BranchOutput(f); }));
    const auto last = trunk->Item(4);
    ASSERT_NE(keyInRow(w), levels([&](std::int16_t f) { return last->ThruLevel(f); }));

    w.GotoItem(5);
    ASSERT_TRUE(waitFor([&] { return w.Form()->Sheet()->hasFocus(); }));
    type("ctrl+Delete");
    ASSERT_TRUE(waitFor([&] { return trunk->ItemCount() == 4; }));
    EXPECT_TRUE(waitFor([&] {
        return keyInRow(w) == levels([&](std::int16_t f) { return last->ThruLevel(f); });
    })) << keyInRow(w)[0];

    app().Options().SetWarnDeleteBranch(false);
    app().ClearItemsFromBranch(trunk);
    ASSERT_EQ(trunk->ItemCount(), 0);
    QtBranchWindow* cleared = sheets().Window(trunk);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(keyInRow(*cleared), levels([&](std::int16_t f) { return trunk->BranchInput(f); }));
}

// A dialog that a tool window opens takes what is typed into it once: the tool window hands on
// only its own keys to the sheet. The Print of the design results and of the level graph ask
// for a PDF file where no printer is set up; the name typed is the file written.
TEST_F(SheetDesktopTest, AFileNameTypedIntoAToolWindowsPrintDialogArrivesOnce) {
    if (kallow::PrinterInstalled())
        GTEST_SKIP() << "a printer is set up here: the print dialog would show instead";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    project_->SetAutoCalc(true);
    project_->SetAutoPower(false);  // no notice about the missing power supply
    openTrunk({"*10.1", "150.7", "-4"});
    kallow::PromptService::Install(nullptr);  // the real dialogs from here on
    struct Case {
        const char* name;
        std::int32_t window;
        std::function<void()> print;
    } cases[] = {
        {"results", orvdAppWindowResults, [&] { main_->ResultsForm()->PrintIt(); }},
        {"graph", orvdAppWindowGraph, [&] { main_->GraphForm()->PrintGraph(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().AppWindows().Item(c.window).SetVisible(true);
        const QString path =
            QString::fromStdString((folder_ / (std::string(c.name) + ".pdf")).string());
        QString typed;
        int stage = 0;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        // Runs inside the dialog's own event loop: types the name as a user does, then saves.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (waited.elapsed() > 20000) {
                poll.stop();
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            if (!name || !hasKeyboard(dialog))
                return;
            if (stage == 0) {
                name->setFocus();
                if (!name->hasFocus())
                    return;
                stage = 1;
                type("ctrl+a");
                xdotool({"type", "--delay", "30", path});
            } else if (stage == 1 && name->text() == path) {
                stage = 2;
                type("Return");
            } else if (stage == 1 && waited.elapsed() > 15000) {
                typed = name->text();
                poll.stop();
                dialog->reject();
            }
            if (stage >= 1 && name->text().size() >= path.size())
                typed = name->text();
        });
        poll.start(50);
        {
            // As the designer's pick from the tool window's menu.
            const kallow::DesignerInput::Handling pick;
            c.print();
        }
        poll.stop();
        EXPECT_EQ(typed.toStdString(), path.toStdString());
        EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
    }
}

// Enter in the file dialog starts the load of a large design, and the designer types on at
// once, at several speeds: every key typed after the Enter reaches the window that has the
// keyboard once the design is in, in the order typed, whether the window system sent it to the
// closing dialog, its list of completions or the main window during the load.
TEST_F(SheetDesktopTest, KeysTypedWhileADesignLoadsReachTheWindowThatHasTheKeyboardAfterIt) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    project_->SetAutoCalc(false);
    project_->SetAutoPower(false);
    const std::string file = (folder_ / "large.dsgn").string();
    {
        auto trunk = project_->Branches()->Add();
        trunk->SetName("Trunk");
        for (int i = 0; i < 80000; ++i)
            trunk->AddItem("150.7");
        project_->Save(file);
    }
    kallow::PromptService::Install(nullptr);  // the real file dialog
    const QString path = QString::fromStdString(file);
    const QStringList typedAfter{"1", "0", "1", "Return", "1", "0", "2", "Return"};
    const QString expected = QStringLiteral("101\r102\r");

    // What reaches the widget that has the keyboard after the load, as the text typed.
    struct Landed : QObject {
        QString text;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
                return false;
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window == QApplication::activeWindow() && window->isVisible() &&
                qobject_cast<QDialog*>(window) == nullptr && window->windowType() != Qt::Popup)
                text += static_cast<QKeyEvent*>(event)->text();
            return false;
        }
    };
    for (const int delay : {0, 10, 40}) {
        SCOPED_TRACE(std::to_string(delay) + " ms between keys");
        int stage = 0;
        QProcess typing;
        QTimer poll;
        // Runs inside the dialog's own event loop: types the name, then Enter and the codes.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name || !hasKeyboard(dialog))
                return;
            if (stage == 0) {
                name->setFocus();
                if (!name->hasFocus())
                    return;
                stage = 1;
                xdotool({"type", "--delay", "10", path});
            } else if (stage == 1 && name->text() == path) {
                stage = 2;
                typing.start("xdotool", QStringList{"key", "--delay", QString::number(delay),
                                                    "Return"} + typedAfter);
            }
        });
        poll.start(30);
        Landed landed;
        qApp->installEventFilter(&landed);
        {
            // As the designer's pick from the menu.
            const kallow::DesignerInput::Handling pick;
            app().PromptOpen(false);
        }
        poll.stop();
        ASSERT_EQ(stage, 2);
        ASSERT_TRUE(waitFor([&] { return typing.state() == QProcess::NotRunning; }));
        waitFor([&] { return landed.text.size() >= expected.size(); });
        QTest::qWait(300);
        qApp->removeEventFilter(&landed);
        EXPECT_EQ(app().ActiveProject()->Branches()->Item(1)->ItemCount(), 80000);
        EXPECT_EQ(landed.text.toStdString(), expected.toStdString());
    }
}

// Branch > Delete chosen on the current sheet, with its keys or by the mouse, asked or not, and a
// code typed at once behind it at full speed: the code lands in the sheet that is current after
// the delete, every time. Typed as the click closes the menu, it came to the closed menu.
TEST_F(SheetDesktopTest, ACodeTypedRightAfterDeletingTheCurrentSheetsBranchLandsInTheNextSheet) {
    QtBranchWindow& trunk = openTrunk({});
    const BranchPtr trunkBranch = trunk.Branch();
    project_->SetAutoPower(false);  // no powering notice: the one box is the delete question
    const QStringList code{"1", "5", "0", "period", "7", "Return"};
    const struct {
        bool byMouse;
        bool asked;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    int typed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.byMouse ? "by the mouse" : "by its keys") +
                     (c.asked ? ", asked" : ", not asked"));
        const BranchPtr feeder = project_->Branches()->Add();
        feeder->SetName("Feeder");
        sheets().SetVisible(feeder, true);
        QtBranchWindow* sheet = sheets().Window(feeder);
        ASSERT_NE(sheet, nullptr);
        sheet->SetFocus();
        ASSERT_TRUE(waitFor([&] { return sheet->Form()->Sheet()->hasFocus(); }));
        app().Options().SetWarnDeleteBranch(c.asked);
        if (c.asked)
            prompts_->AnswerMessage(kallow::MessageAnswer::Ok);
        if (c.byMouse) {
            QAction* title = main_->Bars().Action("Design Menu", "Branch Menu");
            QMenu* menu = main_->Bars().Menu("Branch Menu");
            const QPoint at =
                main_->menuBar()->mapToGlobal(main_->menuBar()->actionGeometry(title).center());
            xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
            xdotool({"click", "1"});
            ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
            const QRect entry =
                menu->actionGeometry(main_->Bars().Action("Branch Menu", "Delete Branch"));
            const QPoint on = menu->mapToGlobal(entry.center());
            xdotool(QStringList{"mousemove", "--sync", QString::number(on.x()),
                                QString::number(on.y()), "click", "1", "key", "--delay", "0"} +
                    code);
        } else {
            xdotool(QStringList{"key", "--clearmodifiers", "--delay", "0", "alt+b", "e"} + code);
        }
        ++typed;
        EXPECT_TRUE(waitFor([&] { return trunkBranch->ItemCount() == typed; }))
            << "the code typed after the delete is lost";
        if (trunkBranch->ItemCount() == typed) {
            // The model writes a code with the locale's decimal separator.
            std::string code = trunkBranch->Item(typed)->KeyinCode();
            std::replace(code.begin(), code.end(), ',', '.');
            EXPECT_EQ(code, "150.7");
        }
        EXPECT_EQ(project_->Branches()->Count(), 1) << "the feeder was not deleted";
        typed = trunkBranch->ItemCount();
    }
}

// Two overlapping sheets whose windows a script has asked for: each has a window of its own, the
// area still clips the one that stands partly outside it and the rest of the main window is left
// as it was; the sheets still stack as they are activated, and a code typed lands in the sheet.
TEST_F(SheetDesktopTest, SheetsWithWindowsOfTheirOwnStillClipStackAndTakeCodes) {
    QtBranchWindow& first = openTrunk({"*10.1"}, {500, 300});
    QtBranchWindow& second = openTrunk({}, {500, 300});
    QMdiArea* area = main_->MdiArea();
    first.Form()->move(0, 0);
    second.Form()->move(area->viewport()->width() - 250, 120);
    // The widgets outside the area that have windows of their own.
    const auto nativeOutsideTheArea = [&] {
        std::vector<const QWidget*> native;
        for (const QWidget* widget : main_->findChildren<QWidget*>())
            if (!widget->isWindow() && widget->internalWinId() && widget != area &&
                !area->isAncestorOf(widget))
                native.push_back(widget);
        return native;
    };
    const auto outsideBefore = nativeOutsideTheArea();
    const std::int64_t one = first.hwnd();
    const std::int64_t two = second.hwnd();
    EXPECT_NE(one, 0);
    EXPECT_NE(two, 0);
    EXPECT_NE(one, two);
    EXPECT_NE(one, static_cast<std::int64_t>(main_->winId()));
    EXPECT_EQ(second.hwnd(), two) << "a second call, another window";
    for (const QtBranchWindow* sheet : {&first, &second}) {
        ASSERT_NE(sheet->Form()->windowHandle(), nullptr);
        EXPECT_EQ(sheet->Form()->windowHandle()->parent(), area->viewport()->windowHandle())
            << "not clipped by the area";
    }
    EXPECT_EQ(nativeOutsideTheArea(), outsideBefore) << "the main window around the area changed";

    first.SetFocus();
    ASSERT_TRUE(waitFor([&] { return first.Form()->Sheet()->hasFocus(); }));
    type("asterisk 1 2 Return");
    EXPECT_TRUE(waitFor([&] { return first.Branch()->ItemCount() == 2; }))
        << "the code typed did not become an item";
    main_->repaint();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString(picture("sheets-with-windows-of-their-own-xvfb").string()));
}

}  // namespace
}  // namespace orvdesk
