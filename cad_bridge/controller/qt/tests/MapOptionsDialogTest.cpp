#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include "controller/CadOptions.h"
#include "controller/qt/MapOptionsDialog.h"
#include "controller/qt/UpDown.h"
#include "controller/tests/BridgeFolders.h"

namespace welmar {
namespace {

class MapOptionsDialogTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        // The boxes follow the running locale; these tests choose theirs.
        QLocale::setDefault(QLocale::c());
        options = std::make_unique<CadOptions>();
        options->SetMapScale(12.5f);
        options->SetMeasureUnits(2);
        options->SetPowerWidth(3);
    }
    void TearDown() override {
        options.reset();
        QLocale::setDefault(QLocale::system());
        BridgeFolders::TearDown();
    }
    static QLineEdit* Box(QDialog& form, int index) {
        return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(index));
    }
    std::unique_ptr<CadOptions> options;
};

TEST_F(MapOptionsDialogTest, LoadsTheOptionsIntoTheNamedControls) {
    MapOptionsDialog form(*options);
    EXPECT_EQ(form.windowTitle(), "Map Options");
    const char* expected[] = {"12.5", "4", "8", "0", "4", "50", "12", "3"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Box(form, i), nullptr) << i;
        EXPECT_EQ(Box(form, i)->text(), expected[i]) << i;
        EXPECT_EQ(Box(form, i)->maxLength(), 8);
    }
    auto* units = form.findChild<QComboBox*>(QStringLiteral("cmbMeasure"));
    ASSERT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemText(3), "Centimeters");
    EXPECT_EQ(units->currentText(), "Meters");
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->text(), "OK");
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("cmdAction0"))->text(), "Cancel");
}

TEST_F(MapOptionsDialogTest, OkStoresEveryBoxAndTheUnit) {
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    auto& script = static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    script.AnswerDialog([](QDialog& dialog) {
        Box(dialog, 0)->setText("100");
        Box(dialog, 7)->setText("2.5");
        Box(dialog, 5)->setText("40.5");
        dialog.findChild<QComboBox*>(QStringLiteral("cmbMeasure"))->setCurrentIndex(3);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    });
    MapOptionsDialog form(*options);
    form.ShowModal();
    kallow::PromptService::Install(nullptr);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(options->MapScale(), 100.0f);
    EXPECT_EQ(options->PowerWidth(), 2.0f);
    EXPECT_EQ(options->RoadWidth(), 40.5f);
    EXPECT_EQ(options->MeasureUnits(), 3);

    // Reopened, the dialog shows what OK stored.
    MapOptionsDialog again(*options);
    EXPECT_EQ(Box(again, 0)->text(), "100");
    EXPECT_EQ(Box(again, 7)->text(), "2");
}

// A German designer sees and types "7,25"; the option stores "7.25". A point typed there is the
// other convention's mark, refused rather than read as some other number.
TEST_F(MapOptionsDialogTest, UnderGermanTheBoxesShowAndTakeACommaAndTheStoreKeepsThePoint) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    options->SetRoadWidth(7.25f);
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    auto& script = static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    std::string shown;
    script.AnswerDialog([&shown](QDialog& dialog) {
        shown = (Box(dialog, 5)->text() + " " + Box(dialog, 0)->text()).toStdString();
        Box(dialog, 5)->setText("40,5");
        Box(dialog, 0)->setText("100.5");
        dialog.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    });
    MapOptionsDialog form(*options);
    form.ShowModal();
    kallow::PromptService::Install(nullptr);
    EXPECT_EQ(shown, "7,25 12,5");
    EXPECT_EQ(options->RoadWidth(), 40.5f);
    EXPECT_EQ(options->MapScale(), 12.5f);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back().source, "Welmar.frmMapOptions.Action_Click");

    options.reset();  // the options reach the store when the CAD controller ends
    zemtra::ZemtraSettings settings;
    EXPECT_EQ(settings.ReadText(3, "Road Width", ""), "40.5");
    EXPECT_EQ(settings.ReadText(3, "Map Scale", ""), "12.5");
}

TEST_F(MapOptionsDialogTest, CancelKeepsTheOptions) {
    MapOptionsDialog form(*options);
    Box(form, 0)->setText("999");
    form.findChild<QComboBox*>(QStringLiteral("cmbMeasure"))->setCurrentIndex(0);
    form.findChild<QPushButton*>(QStringLiteral("cmdAction0"))->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(options->MapScale(), 12.5f);
    EXPECT_EQ(options->MeasureUnits(), 2);
}

TEST_F(MapOptionsDialogTest, SpinButtonsStepTheirBoxWithinTheBounds) {
    MapOptionsDialog form(*options);
    auto* scale = form.findChild<UpDown*>(QStringLiteral("UpDown0"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->Buddy(), Box(form, 0));
    scale->StepBy(scale->SmallChange);
    EXPECT_EQ(Box(form, 0)->text(), "23");  // 12.5 reads as 13, then one step of 10
    Box(form, 0)->setText("5");
    scale->StepBy(-scale->SmallChange);
    EXPECT_EQ(Box(form, 0)->text(), "1");  // not below the lower bound
    auto* road = form.findChild<UpDown*>(QStringLiteral("UpDown5"));
    road->StepBy(road->SmallChange);
    EXPECT_EQ(Box(form, 5)->text(), "51");
}

}  // namespace
}  // namespace welmar
