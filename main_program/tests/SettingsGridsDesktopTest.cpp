// The Project Settings grids typed into as a designer types, on a real X server with a window
// manager: a cell takes the whole number typed or refuses it in a box of its own and keeps its
// number, and what it applies shows in the level graph at once, in English and under a
// comma-decimal locale (ctest runs this file in both).
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>

#include "DesktopFixture.h"
#include "PlantBuilder.h"
#include "WindowManagerView.h"
#include "dialogs/QtSettingsDialog.h"
#include "presenters/LevelSeries.h"
#include "shell/AppWindows.h"
#include "shell/MainProgram.h"
#include "windows/analysis/LevelGraphWindow.h"

namespace orvdesk {
namespace {

using testing::hasKeyboard;
using testing::keyboardWhere;
using testing::waitFor;

class SettingsGridsDesktopTest : public testing::DesktopFixture {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped())
            return;
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        prompts_ = nullptr;
        showMain();
    }
    void TearDown() override {
        if (!onDesktop())
            return;
        testing::RejectShownDialogs();
        DesktopFixture::TearDown();
    }

    // The screen as the designer sees it: the dialog with its box in front.
    static void screen(const std::string& name) {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(shot.save(QString::fromStdString(picture(name).string())));
    }
    // Waits for the program's refusal box to come up in front, reads it, runs `seen` and answers
    // it with Enter; its text, or nothing when no box came. The box runs its own event loop, so it
    // is read and answered from a timer, which runs inside that loop as the designer's eyes and
    // keys would.
    static std::optional<QString> answerRefusal(const std::function<void()>& seen) {
        QString told;
        bool answered = false;
        QTimer designer;
        QObject::connect(&designer, &QTimer::timeout, [&] {
            QMessageBox* box = refusal();
            if (box == nullptr || !hasKeyboard(box))
                return;
            designer.stop();
            told = box->text();
            seen();
            type("Return");
            answered = true;
        });
        designer.start(20);
        if (!waitFor([&] { return answered && refusal() == nullptr; }))
            return std::nullopt;
        return told;
    }
    // Clicks the first cell of `row` in the grid named `grid` on tab `tab` with the pointer, as
    // the designer does, and waits until that cell has the keyboard.
    void clickCell(dialogs::QtSettingsDialog* dialog, int tab, const char* grid, int row,
                   QTableView*& view, QModelIndex& cell) {
        dialog->ShowTab(tab);
        view = dialog->findChild<QTableView*>(grid);
        ASSERT_NE(view, nullptr);
        cell = view->model()->index(row, 0);
        view->scrollTo(cell);
        // The pointer may be on the cell already, from the case before: no --sync wait for it
        // to move.
        const QPoint at = view->viewport()->mapToGlobal(view->visualRect(cell).center());
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        ASSERT_TRUE(waitFor([&] { return view->currentIndex() == cell && view->hasFocus(); }))
            << keyboardWhere();
    }
    static QMessageBox* refusal() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && box->windowTitle() == "Orvane")
                return box;
        }
        return nullptr;
    }
};

// "55.25" MHz was stored as 5525, 129 tap ports as 12 and "1,5" as 15: the cell's spin box
// dropped every key it could not use.
TEST_F(SettingsGridsDesktopTest, ACellTypedIntoTakesTheWholeNumberOrSaysWhyAndKeepsItsOwn) {
    const bool comma = MainProgram::DecimalSeparator == ",";
    const struct {
        int tab;
        const char* grid;
        int row;
        const char* typed;
        const char* taken;  // none: refused
    } cases[] = {
        {2, "ssFreq", 1, "55.25", nullptr},    {2, "ssFreq", 1, "55,25", nullptr},
        {2, "ssFreq", 1, "750", "750"},        {4, "ssTapSelect", 4, "129", nullptr},
        {4, "ssTapSelect", 4, "1,5", nullptr}, {4, "ssTapSelect", 4, "16", "16"},
    };
    app().EditSettings(2);
    auto* dialog = dynamic_cast<dialogs::QtSettingsDialog*>(app().MainForm()->SettingsForm());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(comma ? "comma " : "point ") + c.grid + " \"" + c.typed + "\"");
        QTableView* view = nullptr;
        QModelIndex cell;
        ASSERT_NO_FATAL_FAILURE(clickCell(dialog, c.tab, c.grid, c.row, view, cell));
        const QString kept = cell.data().toString();
        typeText(QString::fromLatin1(c.typed));
        type("Return");

        if (c.taken != nullptr) {
            EXPECT_TRUE(waitFor([&] { return cell.data().toString() == c.taken; }))
                << cell.data().toString().toStdString();
            EXPECT_EQ(refusal(), nullptr);
            continue;
        }
        const auto told = answerRefusal([&] {
            EXPECT_EQ(cell.data().toString(), kept) << "refused before the box";
            if (std::string(c.typed) == "129")
                screen(std::string("frmSettings-TapCellRefused-") + (comma ? "comma" : "point"));
        });
        ASSERT_TRUE(told.has_value()) << "no refusal came: " << keyboardWhere();
        EXPECT_TRUE(told->endsWith(" The cell keeps " + kept + ".")) << told->toStdString();
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
        EXPECT_EQ(cell.data().toString(), kept) << "the cell keeps its number";
    }
}

// OK or Apply pressed while a cell's editor holds a number the cell refuses applied every other
// edit and closed the dialog, the refusal coming after it; now nothing is applied, as the boxes
// do, and the dialog stays for the cell to be mended.
TEST_F(SettingsGridsDesktopTest, OkOrApplyWithARefusedCellInEditingAppliesNothingAndStays) {
    const struct {
        int tab;
        const char* grid;
        int row;
        const char* typed;
        const char* press;  // "OK" clicked with the pointer, or the keys of Apply
        const char* told;
    } cases[] = {
        {4, "ssTapSelect", 4, "129", "OK",
         "\"Tap Ports for 5 drops\" must be a whole number from 1 to 128."},
        {4, "ssTapSelect", 0, "0", "alt+a",
         "\"Tap Ports for 1 drop\" must be a whole number from 1 to 128."},
        {2, "ssFreq", 1, "55.25", "OK",
         "\"Frequency (MHz) in row 2\" must be a whole number from 0 to 1000000."},
    };
    auto project = app().ActiveProject();
    const std::string name = project->Name();
    const auto settings = project->Settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " \"" + c.typed + "\" " + c.press);
        const std::int32_t mhz = settings->Frequency(1);
        const std::int16_t ports = settings->TapSelect(static_cast<std::int16_t>(c.row + 1));
        app().EditSettings(2);
        auto* dialog = dynamic_cast<dialogs::QtSettingsDialog*>(app().MainForm()->SettingsForm());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
        dialog->findChild<QLineEdit*>("txtInfo6")->setText("Harbour");  // an edit made before
        QTableView* view = nullptr;
        QModelIndex cell;
        ASSERT_NO_FATAL_FAILURE(clickCell(dialog, c.tab, c.grid, c.row, view, cell));
        const QString kept = cell.data().toString();
        typeText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(waitFor([&] {
            QWidget* editor = view->indexWidget(cell);
            auto* text = editor ? editor->findChild<QLineEdit*>() : nullptr;
            return text != nullptr && text->text() == c.typed;
        })) << "no editor holds what was typed";
        // What is typed replaces the cell's number: the editor covers the whole cell, and no
        // part of the old number shows highlighted beside it.
        const QImage shown = view->viewport()->grab(view->visualRect(cell)).toImage();
        int highlighted = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                highlighted += shown.pixelColor(x, y) == view->palette().color(QPalette::Highlight);
        EXPECT_EQ(highlighted, 0) << "the old number shows beside the new one";
        if (std::string(c.typed) == "129") {
            // The dialog as it paints itself: the screen may not show the editor yet.
            ASSERT_TRUE(dialog->grab().save(
                QString::fromStdString(picture("frmSettings-TapCellEditing").string())));
        }

        if (std::string(c.press) == "OK") {
            auto* ok = dialog->findChild<QPushButton*>("cmdAction0");
            click(ok->mapToGlobal(ok->rect().center()));
        } else {
            type(c.press);
        }
        const auto told = answerRefusal([] {});
        ASSERT_TRUE(told.has_value()) << "no refusal came: " << keyboardWhere();
        EXPECT_TRUE(told->startsWith(c.told)) << told->toStdString();
        EXPECT_TRUE(told->endsWith(" Nothing was applied.")) << told->toStdString();
        EXPECT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays";
        EXPECT_EQ(cell.data().toString(), kept);
        EXPECT_EQ(project->Name(), name) << "nothing is applied";
        EXPECT_EQ(settings->Frequency(1), mhz);
        EXPECT_EQ(settings->TapSelect(static_cast<std::int16_t>(c.row + 1)), ports);
        // Only one refusal: none is left queued to follow once the dialog is back.
        bool another = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QMessageBox* box = refusal()) {
                another = true;
                box->reject();
            }
        });
        watch.start(20);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        watch.stop();
        EXPECT_FALSE(another);
        dialog->reject();
    }
}

// A key-in code typed with a fraction, "4,6" under German or "60.5" under English, was shown
// rounded when the box was left and applied as code 5 or 61, another device's.
TEST_F(SettingsGridsDesktopTest, AKeyinCodeTypedWithAFractionIsRefusedByApplyAndKeptAsTyped) {
    const bool comma = MainProgram::DecimalSeparator == ",";
    auto settings = app().ActiveProject()->Settings();
    settings->SetLineEQKeyinCode(3);
    settings->SetPowerInserterKeyinCode(3);
    app().EditSettings(3);
    auto* dialog = dynamic_cast<dialogs::QtSettingsDialog*>(app().MainForm()->SettingsForm());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
    const struct {
        const char* box;
        const char* keys;  // the box's access key
        const char* typed;
    } cases[] = {
        {"txtEQ1", "alt+q", comma ? "4,6" : "60.5"},
        {"txtPowIns", "alt+k", comma ? "7,5" : "7.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " \"" + c.typed + "\"");
        auto* box = dialog->findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        type(c.keys);
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); })) << keyboardWhere();
        typeText(QString::fromLatin1(c.typed));
        type("Tab alt+a");  // leaving the box shows it in its format, then Apply
        const auto told = answerRefusal([&] {
            EXPECT_EQ(box->text(), c.typed) << "shown as typed, not rounded";
            if (std::string(c.box) == "txtEQ1")
                screen(std::string("frmSettings-KeyinRefused-") + (comma ? "comma" : "point"));
        });
        ASSERT_TRUE(told.has_value()) << "no refusal came: " << keyboardWhere();
        EXPECT_TRUE(told->contains("must be a key-in code from 0 to 32767")) << told->toStdString();
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_EQ(settings->LineEQKeyinCode(), 3);
        EXPECT_EQ(settings->PowerInserterKeyinCode(), 3);
        box->setText("3");
    }
}

// The Display of a frequency unticked and ticked again in the Frequencies grid, each time
// applied with Apply: the level graph draws that frequency's line at the branch's levels as soon
// as the dialog has applied it, as it drew it before, rather than flat at 0 dB until an edit.
TEST_F(SettingsGridsDesktopTest, AFrequencyDisplayedAgainIsDrawnAtItsLevelsAtOnce) {
    // An empty design of its own: the tests before may have left another design's equipment.
    app().NewProject("");
    auto project = app().ActiveProject();
    project->SetAutoCalc(false);
    // No powering box: the levels are what the graph draws.
    project->SetAutoPower(false);
    plant::Equip(*project);
    const BranchPtr branch = project->Branches()->Add();
    for (const char* code : {"150.7", "-4", "150.7", "-2"})
        branch->AddItem(code);
    branch->Recalc();
    app().AppWindows().Item(orvdAppWindowGraph).Show();
    app().BranchWindows().SetVisible(branch, true);
    auto* graph = dynamic_cast<LevelGraphWindow*>(app().MainForm()->GraphForm());
    ASSERT_NE(graph, nullptr);
    const auto settings = project->Settings();
    const std::int16_t f = 1;
    ASSERT_TRUE(settings->DisplayFrequency(f));
    const auto drawn = [&]() -> std::optional<LevelSeries> {
        for (const LevelSeries& s : graph->Series())
            if (s.frequency == f)
                return s;
        return std::nullopt;
    };
    const auto levels = [&] {
        for (const LevelSeries& s :
             LevelGraph::Points(*branch, *settings, project->Frequencies()->Count()))
            if (s.frequency == f)
                return s.points;
        return std::vector<std::optional<std::int16_t>>{};
    };
    graph->RegenGraph();
    ASSERT_TRUE(drawn().has_value());
    ASSERT_EQ(drawn()->points, levels());
    const auto before = levels();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                            [](const auto& level) { return level && *level != 0; }))
        << "the plant has no level but 0 dB to tell a flat line by";

    app().EditSettings(2);
    auto* dialog = dynamic_cast<dialogs::QtSettingsDialog*>(app().MainForm()->SettingsForm());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasKeyboard(dialog); })) << keyboardWhere();
    for (const bool display : {false, true}) {
        SCOPED_TRACE(display ? "ticked again" : "unticked");
        QTableView* view = nullptr;
        QModelIndex cell;
        ASSERT_NO_FATAL_FAILURE(clickCell(dialog, 2, "ssFreq", f, view, cell));
        const QModelIndex tick = view->model()->index(f, 4);
        type("Right Right Right Right");
        ASSERT_TRUE(waitFor([&] { return view->currentIndex() == tick; })) << keyboardWhere();
        type("space");
        ASSERT_TRUE(waitFor([&] {
            return tick.data(Qt::CheckStateRole).toInt() == (display ? Qt::Checked : Qt::Unchecked);
        }));
        type("alt+a");
        ASSERT_TRUE(waitFor([&] { return settings->DisplayFrequency(f) == display; }));
        ASSERT_EQ(drawn().has_value(), display);
    }
    EXPECT_EQ(drawn()->points, levels()) << "drawn at other levels than the branch's";
    dialog->reject();
}

}  // namespace
}  // namespace orvdesk
