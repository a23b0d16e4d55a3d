/*
 * Checks the item detail window itself: what its labels show, how they are coloured and where they
 * stand. The fixture builds a three-item trunk, recalculates it once and opens the window at a
 * fixed size. The tests then hand the window an item or none, change the project's display
 * settings, and read the labels back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

#include <brannoc/Brannoc.h>

#include "PlantBuilder.h"
#include "WindowFixture.h"
#include "presenters/ItemDetail.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "windows/analysis/ItemDetailWindow.h"

namespace orvdesk::testing {
namespace {

using namespace brannoc;

// The state colour is read from the palette's Window role, the one these tests take as a label's
// background.
QColor back(const QLabel* label) {
    return label->palette().color(QPalette::Window);
}

class ItemDetailWindowTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        app().SetVisible(true);
        QApplication::processEvents();
        app().BranchWindows().CloseAllBranches();
        project = app().ActiveProject();
        // Automatic calculation and powering are off while the trunk is built; the single Recalc
        // after the last item gives the levels the tests compare.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        for (std::int16_t f = 0; f < 5; ++f)
            trunk->SetBranchInput(f, plant::dB(20));
        trunk->AddItem("*10.1");
        trunk->AddItem("150.7");
        tap = trunk->AddItem("-4");
        trunk->Recalc();
        // The window is made visible before its form is fetched and cast, and the assertion stops
        // a test that would otherwise use a null pointer.
        app().AppWindows().Item(orvdAppWindowInfo).SetVisible(true);
        info = dynamic_cast<ItemDetailWindow*>(app().MainForm()->ItemDetailForm());
        ASSERT_NE(info, nullptr);
        info->Placed()->resize(400, 300);
        QApplication::processEvents();
    }
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk;
    std::shared_ptr<BranchItem> tap;
    ItemDetailWindow* info = nullptr;
};

TEST_F(ItemDetailWindowTest, NoItemBlanksTheWindowToZeros) {
    // The tap is shown first so that there is something to clear; blanks in a window that had
    // never shown an item would prove little.
    info->Fresh(tap);
    info->Fresh(nullptr);
    // Formatted with the program's own number format, so the expected zero follows the locale the
    // test runs in.
    const QString zero = QString::fromStdString(SheetCells::FormatLevel({}, app().NumberFormat()));
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(info->Level(i)->text(), zero) << "lblLev " << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(info->Loss(i)->text(), zero) << "lblLoss " << i;
    EXPECT_EQ(info->Extra(0)->text(), "0");
    EXPECT_EQ(info->Extra(1)->text(), "0");
    EXPECT_EQ(info->Extra(2)->text(), zero);
    EXPECT_EQ(info->Extra(3)->text(), QLocale().toCurrencyString(0.0));
    EXPECT_EQ(info->RowLabel()->text(), "");
    EXPECT_EQ(info->NameLabel()->text(), "");
    EXPECT_EQ(info->Text()->toPlainText(), "");
    EXPECT_EQ(info->PowerModeShown(), 3) << "the empty square";
    // The state colour left by the tap must go too, back to the window's button colour.
    EXPECT_EQ(back(info->Level(0)), info->palette().button().color());
}

TEST_F(ItemDetailWindowTest, AnItemShowsItsLevelsInItsStateColourInTheDisplayedColumns) {
    auto& settings = *project->Settings();
    for (std::int16_t f = 0; f < 5; ++f)
        settings.SetDisplayFrequency(f, f == 1 || f == 3);
    settings.SetOptimizeFrequency(3);
    // Called after the settings change and before the item is shown, so that the captions and
    // columns match the new display frequencies.
    info->UpdateFrequencies();
    info->Fresh(tap);
    EXPECT_EQ(info->RowLabel()->text(), " 3/3");
    const std::string name = tap->Device()->Name();
    EXPECT_EQ(info->NameLabel()->text().toStdString(),
              " <" + std::to_string(tap->DropCount()) + "> " + name);
    for (const int f : {1, 3}) {
        EXPECT_EQ(info->Level(f)->text().toStdString(),
                  SheetCells::FormatLevel(tap->InputLevel(static_cast<std::int16_t>(f)),
                                          app().NumberFormat()));
        const QColor expected = [&] {
            const auto bgr =
                ItemDetail::StateBack(tap->State(static_cast<std::int16_t>(f)), app().Options());
            // The colour value holds red in its low byte and blue in the third, so 0x00FF00
            // becomes QColor(0, 255, 0).
            return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        }();
        EXPECT_EQ(back(info->Level(f)), expected) << f;
    }
    // Two columns of half the width each; the others hidden; the extras in quarters.
    const int w = info->Frequency(1)->parentWidget()->width();
    EXPECT_TRUE(info->Frequency(1)->isVisible());
    EXPECT_FALSE(info->Frequency(0)->isVisible());
    EXPECT_FALSE(info->Level(2)->isVisible());
    // Column 0 is hidden and takes no room, so frequency 1 starts at the left edge.
    EXPECT_EQ(info->Frequency(1)->geometry(), QRect(0, 0, w / 2, 16));
    EXPECT_EQ(info->Frequency(3)->x(), w / 2);
    EXPECT_EQ(info->Level(3)->width(), w / 2 - 2);
    // The division comes first and drops the remainder: a width of 399 gives 99 * 2 = 198, not
    // 199.
    EXPECT_EQ(info->Extra(2)->geometry().left(), w / 4 * 2);
    EXPECT_TRUE(info->Frequency(3)->font().bold()) << "the optimize frequency";
    EXPECT_FALSE(info->Frequency(1)->font().bold());
    info->Placed()->grab().save(QString::fromStdString(picture("frmInfo-tap").string()));

    settings.SetOptimizeFrequency(1);
    info->UpdateFrequencies();
    EXPECT_TRUE(info->Frequency(1)->font().bold()) << "the bold caption moves";
    EXPECT_FALSE(info->Frequency(3)->font().bold());
}

}  // namespace
}  // namespace orvdesk::testing
