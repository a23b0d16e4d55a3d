/*
 * Checks the Map Options dialog against a real CadOptions: what its boxes show, what OK stores or
 * refuses, what Cancel leaves alone and how the spin buttons step. Options go in through the
 * setters, the dialog is built on them, its controls are found by object name, and the options are
 * read back. Prompts go through a process-wide service that a test installs before OK can need it
 * and takes out at its end. The number format comes from the default locale, so a test sets that
 * before it builds the dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

#include <kallow/QtPromptService.h>
#include <kallow/ScriptedPromptService.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include "controller/CadOptions.h"
#include "controller/qt/MapOptionsDialog.h"
#include "controller/qt/UpDown.h"
#include "controller/tests/BridgeFolders.h"

namespace welmar {
namespace {

// Gives a test its own folders, the C locale and options with three known values: map scale 12.5,
// unit 2 and power width 3. The other options keep their defaults, which some tests rely on, such
// as a road width of 50.
class MapOptionsDialogTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        // Comes first because it points the data and configuration folders at the test's own;
        // options made earlier would not belong to them.
        BridgeFolders::SetUp();
        // The boxes follow the running locale; these tests choose theirs.
        QLocale::setDefault(QLocale::c());
        options = std::make_unique<CadOptions>();
        options->SetMapScale(12.5f);
        options->SetMeasureUnits(2);
        options->SetPowerWidth(3);
    }
    void TearDown() override {
        // The options write to the store as they end, so they must go while the test's folders and
        // their environment variables still stand.
        options.reset();
        // The default locale belongs to the whole process and would otherwise carry over into
        // later tests.
        QLocale::setDefault(QLocale::system());
        BridgeFolders::TearDown();
    }
    // Finds a box by its number, from 0 for the map scale to 7 for the power limit width; null
    // when the form has no such box.
    static QLineEdit* Box(QDialog& form, int index) {
        return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(index));
    }
    std::unique_ptr<CadOptions> options;
};

TEST_F(MapOptionsDialogTest, LoadsTheOptionsIntoTheNamedControls) {
    MapOptionsDialog form(*options);
    EXPECT_EQ(form.windowTitle(), "Map Options");
    // The first and last values come from SetUp, the six between them are the defaults of
    // CadOptions.
    const char* expected[] = {"12.5", "4", "8", "0", "4", "50", "12", "3"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Box(form, i), nullptr) << i;
        EXPECT_EQ(Box(form, i)->text(), expected[i]) << i;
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
    // Has to be in place before ShowModal, which returns once the dialog is answered; the click on
    // OK at the end is that answer.
    script.AnswerDialog([](QDialog& dialog) {
        Box(dialog, 0)->setText("100");
        Box(dialog, 7)->setText("2");
        Box(dialog, 5)->setText("40.5");
        dialog.findChild<QComboBox*>(QStringLiteral("cmbMeasure"))->setCurrentIndex(3);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    });
    MapOptionsDialog form(*options);
    form.ShowModal();
    // The reference script points into the installed service, so it must not be used after this.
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

// A German designer sees and types "7,25"; the option stores "7.25".
TEST_F(MapOptionsDialogTest, UnderGermanTheBoxesShowAndTakeACommaAndTheStoreKeepsThePoint) {
    // The program's locale and Qt's default locale are separate settings. Both are made German
    // here, so that a decimal comma from either one would show up in the stored text.
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    if (!german.Installed())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    options->SetRoadWidth(7.25f);
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    auto& script = static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    std::string shown;
    // The texts are read while the dialog is up and before the typing, and are compared after it
    // has closed.
    script.AnswerDialog([&shown](QDialog& dialog) {
        shown = (Box(dialog, 5)->text() + " " + Box(dialog, 0)->text()).toStdString();
        Box(dialog, 5)->setText("40,5");
        dialog.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    });
    MapOptionsDialog form(*options);
    form.ShowModal();
    kallow::PromptService::Install(nullptr);
    EXPECT_EQ(shown, "7,25 12,5");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(options->RoadWidth(), 40.5f);

    options.reset();  // the options reach the store when the CAD controller ends
    zemtra::ZemtraSettings settings;
    // The road width was typed as "40,5". The map scale was not touched: it was shown as "12,5",
    // and OK must bring it back as 12.5 and not as 125 or 12.
    EXPECT_EQ(settings.ReadText(3, "Road Width", ""), "40.5");
    EXPECT_EQ(settings.ReadText(3, "Map Scale", ""), "12.5");
}

// OK with a box that does not hold what its option keeps says so in a message and leaves the
// dialog open with every option as it was, the text as typed: the other convention's mark
// ("1.5" under German, "1,5" under English) was only logged while OK closed the dialog.
TEST_F(MapOptionsDialogTest, OkRefusesABoxItsOptionCannotHoldAndStaysOpenWithNothingStored) {
    // One text typed into one box, with its outcome under the decimal point and under the decimal
    // comma.
    struct Case {
        int box;
        const char* typed;
        std::optional<float> english;  // what the option stores; none: refused
        std::optional<float> comma;
        bool grouped = false;  // the message says that grouping marks are not read
    };
    // A single has 24 significant bits. Up to 16777216 it holds every whole number, above that
    // only even ones, so 16777217 is refused. Near 100000000 the step is 8: 100000000 is a
    // multiple of 8 and fits, while 99999999 and 123456789 do not.
    const Case cases[] = {
        {0, "1.5", 1.5f, std::nullopt},
        {0, "1,5", std::nullopt, 1.5f},
        {5, "41.5 41", std::nullopt, std::nullopt},
        {5, "1.5.0", std::nullopt, std::nullopt},
        {5, "-1", std::nullopt, std::nullopt},
        {5, "1.234,5", std::nullopt, std::nullopt, true},
        {5, "1,234.5", std::nullopt, std::nullopt, true},
        {5, "", std::nullopt, std::nullopt},
        {6, "1e3", 1000.0f, 1000.0f},
        {7, "4", 4.0f, 4.0f},
        {7, "2.5", std::nullopt, std::nullopt},  // a whole number, never rounded to 2
        {7, "2,5", std::nullopt, std::nullopt},
        // The options are singles: what one cannot hold exactly is refused, not stored as its
        // nearest neighbour (16777216, 1e+08).
        {5, "16777216", 16777216.0f, 16777216.0f},
        {5, "16777217", std::nullopt, std::nullopt},
        {0, "99999999", std::nullopt, std::nullopt},
        {7, "16777217", std::nullopt, std::nullopt},
        {6, "100000000", 1e8f, 1e8f},  // a ninth digit reaches OK, not dropped as it is typed
        {6, "123456789", std::nullopt, std::nullopt},
    };
    // Indexed by box number, as are the setters and the first eight values of the snapshot below.
    // The three must stay in the same order, or a case checks one option against another's box.
    const char* const labels[8] = {"Map Scale",     "Distribution Width", "Main Width",
                                   "Fiber Width",   "Conduit Width",      "Road Width",
                                   "Strand Offset", "Power Limit Width"};
    using Setter = void (CadOptions::*)(float);
    // Used to put an accepted value back, so that each case starts from the options SetUp made.
    const Setter setters[8] = {&CadOptions::SetMapScale,     &CadOptions::SetDistributionWidth,
                               &CadOptions::SetMainWidth,    &CadOptions::SetFiberWidth,
                               &CadOptions::SetConduitWidth, &CadOptions::SetRoadWidth,
                               &CadOptions::SetStrandOffset, &CadOptions::SetPowerWidth};
    // Takes the unit as a ninth value, so a case also fails when OK changes a unit it should have
    // left alone.
    const auto snapshot = [this] {
        return std::vector<float>{
            options->MapScale(),     options->DistributionWidth(), options->MainWidth(),
            options->FiberWidth(),   options->ConduitWidth(),      options->RoadWidth(),
            options->StrandOffset(), options->PowerWidth(),        float(options->MeasureUnits())};
    };
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    auto& prompts = static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    // Runs the whole table once for each locale; the locale is set before a dialog is built, since
    // the boxes follow it.
    for (const bool comma : {false, true}) {
        const zemtra::testing::ProgramLocale program(comma ? "de_DE.UTF-8" : "C");
        ASSERT_TRUE(program.Installed());
        QLocale::setDefault(comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(comma ? "German" : "English") + " box " +
                         std::to_string(c.box) + " \"" + c.typed + "\"");
            const std::vector<float> before = snapshot();
            // The service keeps the prompts of earlier cases, so a case looks at how far the list
            // has grown and not at its length.
            const std::size_t messages = prompts.Prompts().size();
            MapOptionsDialog form(*options);
            // Shown without a modal loop, so the test itself can type, click OK and look at the
            // dialog afterwards.
            form.show();
            QLineEdit* box = Box(form, c.box);
            // The box opens with its stored value, and typed keys would be added to it. The case
            // with empty text relies on this line alone.
            box->clear();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            // Stops the test if the box dropped or changed a key, since OK would then be judged on
            // another text than the case names.
            ASSERT_EQ(box->text(), c.typed) << "what is typed stays as typed";
            form.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();

            // For "1,5" in box 0 this is empty under English, so a refusal is expected, and 1.5
            // under German.
            const std::optional<float> stored = comma ? c.comma : c.english;
            if (stored) {
                EXPECT_EQ(form.result(), QDialog::Accepted);
                EXPECT_FALSE(form.isVisible());
                EXPECT_EQ(prompts.Prompts().size(), messages);
                // One value may differ from the snapshot; a change to any other option fails the
                // comparison.
                std::vector<float> expected = before;
                expected[static_cast<std::size_t>(c.box)] = *stored;
                EXPECT_EQ(snapshot(), expected);
                (options.get()->*setters[c.box])(before[static_cast<std::size_t>(c.box)]);
                continue;
            }
            EXPECT_TRUE(form.isVisible()) << "the dialog stays open to mend the box";
            EXPECT_EQ(snapshot(), before) << "nothing is stored";
            EXPECT_EQ(box->text(), c.typed);
            // Must stop the test on failure, because back() on an empty list is undefined.
            ASSERT_EQ(prompts.Prompts().size(), messages + 1);
            const auto& told = prompts.Prompts().back();
            EXPECT_EQ(told.title, "Map Options");
            EXPECT_TRUE(told.text.startsWith(QString("\"") + labels[c.box] + "\" must be "))
                << told.text.toStdString();
            // Checked both ways: "1.234,5" must bring the hint about grouping marks, and "1.5.0"
            // must be refused without it.
            EXPECT_EQ(told.text.contains("Grouping marks are not read"), c.grouped)
                << told.text.toStdString();
            form.findChild<QPushButton*>(QStringLiteral("cmdAction0"))->click();
        }
    }
    kallow::PromptService::Install(nullptr);
}

// The refusal as the designer sees it, the dialog with its message beside it, under German.
TEST_F(MapOptionsDialogTest, ARefusalAsAPicture) {
    const zemtra::testing::ProgramLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The real service is needed here, since the picture is taken of a message box that is on
    // screen.
    kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
    MapOptionsDialog form(*options);
    form.show();
    Box(form, 0)->setText("1.5");
    QString told;
    QTimer poll;
    // The click on OK below does not return until the message is answered, so a timer that fires
    // inside the message's own event loop has to read, picture and close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The form is not modal, so until the message is up there is no modal widget and the timer
        // simply tries again.
        if (box == nullptr)
            return;
        // Stopped first, so that a later tick cannot handle the same message twice.
        poll.stop();
        told = box->text();
        const QPixmap dialog = form.grab();
        const QPixmap message = box->grab();
        QPixmap both(dialog.width() + message.width(), std::max(dialog.height(), message.height()));
        // A new pixmap has undefined contents, and the shorter of the two pictures leaves a strip
        // below it uncovered.
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, dialog);
        painter.drawPixmap(dialog.width(), 0, message);
        // The painter must let go of the pixmap before it is saved.
        painter.end();
        QDir().mkpath(WELMAR_PICTURE_DIR);
        EXPECT_TRUE(both.save(QStringLiteral(WELMAR_PICTURE_DIR "/frmMapOptions-refused.png")));
        // Ends the message's loop, which lets the click on OK return.
        box->accept();
    });
    poll.start(10);
    form.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    kallow::PromptService::Install(nullptr);
    // The point in "1.5" is no decimal mark under German. The message names the mark to use and
    // writes the kept value with it; the text stays empty, and this fails, if no message came.
    EXPECT_EQ(told.toStdString(),
              "\"Map Scale\" must be one number of 0 or more, written with \",\" as its decimal "
              "mark. Nothing was stored: it keeps 12,5.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(options->MapScale(), 12.5f);
}

// A stored value is shown whole and in plain digits, and OK with nothing typed keeps it: a long
// one was cut to the box's eight characters, a large one shown as "1e+08".
TEST_F(MapOptionsDialogTest, AStoredValueIsShownInFullAndAnUntouchedOkKeepsIt) {
    // Values that a short number format would spoil: 100000000 and "1234.5677" take nine
    // characters, and 0.00001 would turn into "1e-05" in a general format.
    options->SetMapScale(16777216.0f);
    options->SetRoadWidth(1e8f);
    options->SetStrandOffset(1234.5677f);
    options->SetFiberWidth(0.00001f);
    options->SetPowerWidth(16777216.0f);
    // Read back from the options and not written as literals, so the comparison below is with the
    // very singles they held before OK.
    const std::vector<float> stored{options->MapScale(), options->RoadWidth(),
                                    options->StrandOffset(), options->FiberWidth(),
                                    options->PowerWidth()};
    kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
    auto& script = static_cast<kallow::ScriptedPromptService&>(kallow::PromptService::Current());
    std::vector<QString> shown;
    script.AnswerDialog([&shown](QDialog& dialog) {
        // Map scale, road, strand offset, fiber and power: the same order as the stored values
        // above and the expected texts below.
        for (int box : {0, 5, 6, 3, 7})
            shown.push_back(Box(dialog, box)->text());
        dialog.findChild<QPushButton*>(QStringLiteral("cmdAction1"))->click();
    });
    MapOptionsDialog form(*options);
    form.ShowModal();
    kallow::PromptService::Install(nullptr);
    EXPECT_EQ(shown,
              (std::vector<QString>{"16777216", "100000000", "1234.5677", "0.00001", "16777216"}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(
        (std::vector<float>{options->MapScale(), options->RoadWidth(), options->StrandOffset(),
                            options->FiberWidth(), options->PowerWidth()}),
        stored);
}

// Changes a box and the unit before Cancel, since the two are separate kinds of control and both
// must be dropped. The buttons can be clicked without showing the form, so no event loop is
// needed.
TEST_F(MapOptionsDialogTest, CancelKeepsTheOptions) {
    MapOptionsDialog form(*options);
    Box(form, 0)->setText("999");
    form.findChild<QComboBox*>(QStringLiteral("cmbMeasure"))->setCurrentIndex(0);
    form.findChild<QPushButton*>(QStringLiteral("cmdAction0"))->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(options->MapScale(), 12.5f);
    EXPECT_EQ(options->MeasureUnits(), 2);
}

// Steps the buttons directly by their own SmallChange, with the sign giving the direction. The
// result is read from the box, as the options change only on OK.
TEST_F(MapOptionsDialogTest, SpinButtonsStepTheirBoxWithinTheBounds) {
    MapOptionsDialog form(*options);
    auto* scale = form.findChild<UpDown*>(QStringLiteral("UpDown0"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->Buddy(), Box(form, 0));
    scale->StepBy(scale->SmallChange);
    EXPECT_EQ(Box(form, 0)->text(), "23");  // 12.5 reads as 13, then one step of 10
    // 5 less a step of 10 would be -5; the box stops at the lower bound of 1 instead of keeping
    // its 5.
    Box(form, 0)->setText("5");
    scale->StepBy(-scale->SmallChange);
    EXPECT_EQ(Box(form, 0)->text(), "1");  // not below the lower bound
    // The step belongs to the control: 1 here, from the default width of 50, against 10 for the
    // map scale.
    auto* road = form.findChild<UpDown*>(QStringLiteral("UpDown5"));
    road->StepBy(road->SmallChange);
    EXPECT_EQ(Box(form, 5)->text(), "51");
}

}  // namespace
}  // namespace welmar
