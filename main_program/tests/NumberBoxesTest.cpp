// Every number box of the preference dialogs reads what is typed one way: one number in the
// designer's form, an exponent read whole, within the box's range, whole in a whole-number box;
// anything else is refused with the dialog's message, which says when grouping marks were typed,
// and stores nothing. Run under a point and a comma decimal mark.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cmath>
#include <functional>
#include <optional>

#include <automation/Currency.h>

#include "DesignerNumberForm.h"
#include "DialogsFixture.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

using Kind = kallow::ScriptedPromptService::Kind;

struct Typed {
    const char* text;
    std::optional<double> english;  // the number it is under each mark; none: not a number
    std::optional<double> comma;
    bool grouped = false;  // a refusal says that grouping marks are not read
};
const Typed kTyped[] = {
    {"41.5", 41.5, std::nullopt},
    {"41,5", std::nullopt, 41.5},
    {"41.5 41", std::nullopt, std::nullopt},
    {"1,5", std::nullopt, 1.5},
    {"1.5.0", std::nullopt, std::nullopt},
    {"1.234,5", std::nullopt, std::nullopt, true},
    {"1,234.5", std::nullopt, std::nullopt, true},
    {"1e3", 1000, 1000},
    {"nan", std::nullopt, std::nullopt},
    {"99999999999", std::nullopt, std::nullopt},
    {"-3", -3, -3},
    // A key-in code slipped with a fraction picked another device's code: 5, 61 and 8.
    {"4,6", std::nullopt, 4.6},
    {"60.5", 60.5, std::nullopt},
    {"7,5", std::nullopt, 7.5},
    // A fifth decimal was rounded away: 41.5556 stored, 0 for 1e-5.
    {"41.55555", 41.55555, std::nullopt},
    {"41,55555", std::nullopt, 41.55555},
    {"1e-5", 0.00001, 0.00001},
};

struct Box {
    const char* name;
    bool settings;  // in Project Settings; else in Preferences
    bool whole;
    double minimum;
    double maximum;
    std::function<double(AppClass&)> stored;
};

class NumberBoxesTest : public testing::DialogsFixture {
  protected:
    std::size_t messages() const {
        std::size_t n = 0;
        for (const auto& p : prompts_->Prompts())
            n += p.kind == Kind::Message;
        return n;
    }
};

TEST_F(NumberBoxesTest, ABoxStoresOneNumberInTheDesignersFormOrNothing) {
    const auto level = [](AppClass& app) {
        return app.ActiveProject()->Settings()->StartLevelDefault(0).ToDouble();
    };
    const Box boxes[] = {
        {"txtStartLev0", true, false, -10000, 10000, level},
        {"txtEQ0", true, false, -10000, 10000,
         [](AppClass& app) {
             return app.ActiveProject()->Settings()->LineEQTriggerTilt().ToDouble();
         }},
        {"txtTap0", true, false, -10000, 10000,
         [](AppClass& app) { return app.ActiveProject()->Settings()->TapAllowance(0).ToDouble(); }},
        {"txtEQ1", true, true, 0, 32767,
         [](AppClass& app) { return double(app.ActiveProject()->Settings()->LineEQKeyinCode()); }},
        {"txtPowIns", true, true, 0, 32767,
         [](AppClass& app) {
             return double(app.ActiveProject()->Settings()->PowerInserterKeyinCode());
         }},
        {"txtTapCutoff", false, true, 0, 32767,
         [](AppClass& app) { return double(app.ActiveProject()->TapCutoff()); }},
        {"txtDecimal", false, true, 0, 4,
         [](AppClass& app) { return double(app.Options().Decimals()); }},
    };
    start().SetVisible(true);
    dialogs::QtOptionsDialog preferences;
    preferences.SetAppObject(app_.get());
    preferences.Show();
    start().EditSettings(3);
    auto* settings = dynamic_cast<dialogs::QtSettingsDialog*>(app_->MainForm()->SettingsForm());
    ASSERT_NE(settings, nullptr);
    const auto apply = [&](const Box& box) {
        if (box.settings) {
            child<QPushButton>(*settings, "cmdAction1")->click();
        } else {
            child<QPushButton>(preferences, "cmdApply")->click();
        }
    };

    testing::InEachDesignerLocale([&](const char* locale,
                                      const testing::DesignerNumberForm& numbers) {
        const bool comma = numbers.Comma();
        // The boxes are shown again in this form, as at a start under it.
        child<QPushButton>(*settings, "cmdAction2")->click();
        for (const Box& box : boxes) {
            QLineEdit* field = child<QLineEdit>(
                box.settings ? static_cast<QWidget&>(*settings) : preferences, box.name);
            // Keys go to the window in front, as the designer's do.
            field->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
            for (const Typed& t : kTyped) {
                SCOPED_TRACE(std::string(locale) + " " + box.name + " \"" + t.text + "\"");
                field->setText("3");
                apply(box);
                ASSERT_EQ(box.stored(*app_), 3);
                const auto before = messages();

                field->clear();
                QTest::keyClicks(field, t.text);
                EXPECT_EQ(field->text().toStdString(), t.text) << "what is typed stays as typed";
                leave(field);
                apply(box);

                std::optional<double> kept = comma ? t.comma : t.english;
                if (kept && box.whole && std::nearbyint(*kept) != *kept) {
                    kept.reset();  // a fraction is no whole number, not one rounded
                }
                if (kept && (*kept < box.minimum || *kept > box.maximum)) {
                    kept.reset();
                }
                if (kept && automation::Currency::FromDouble(*kept).ToDouble() != *kept) {
                    kept.reset();  // four decimals are what any of these boxes holds
                }
                if (kept) {
                    EXPECT_EQ(messages(), before);
                    EXPECT_DOUBLE_EQ(box.stored(*app_), *kept);
                } else {
                    ASSERT_EQ(messages(), before + 1);
                    EXPECT_EQ(prompts_->Prompts().back().text.contains("Grouping marks"), t.grouped)
                        << prompts_->Prompts().back().text.toStdString();
                    EXPECT_EQ(box.stored(*app_), 3) << "nothing is stored";
                    EXPECT_EQ(field->text().toStdString(), t.text)
                        << "the refused text stays to be mended";
                }
            }
            // The next box's Apply must not meet this box's refused text.
            field->setText("3");
        }
    });
}

// French writes "1 234,5" with the narrow no-break space between the thousands (the no-break
// space on older systems). A level typed or pasted so is refused as German "1.234,5" is, saying
// that grouping marks are not read rather than only that the number must lie within the range it
// does lie within.
TEST_F(NumberBoxesTest, AFrenchGroupedNumberIsRefusedWithTheGroupingNote) {
    const testing::DesignerNumberForm numbers("fr_FR.UTF-8");
    ASSERT_TRUE(numbers.Installed()) << "locale fr_FR.UTF-8 is not installed";
    start().SetVisible(true);
    start().EditSettings(3);
    auto* settings = dynamic_cast<dialogs::QtSettingsDialog*>(app_->MainForm()->SettingsForm());
    ASSERT_NE(settings, nullptr);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QLineEdit* field = child<QLineEdit>(*settings, "txtStartLev0");
    for (const QString& grouped : {QStringLiteral("1\u202F234,5"), QStringLiteral("1\u00A0234,5")}) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(grouped.toStdString() + (pasted ? " pasted" : " typed"));
            field->setText("3");
            child<QPushButton>(*settings, "cmdAction1")->click();
            ASSERT_EQ(app_->ActiveProject()->Settings()->StartLevelDefault(0).ToDouble(), 3);
            const auto before = messages();

            field->clear();
            field->setFocus();
            if (pasted) {
                QApplication::clipboard()->setText(grouped);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else {
                // A key whose text is beyond ASCII, as a French keyboard or xdotool types it.
                for (const QChar c : grouped)
                    QTest::sendKeyEvent(
                        QTest::Click, field,
                        c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                        QString(c), Qt::NoModifier);
            }
            ASSERT_EQ(field->text(), grouped);
            leave(field);
            child<QPushButton>(*settings, "cmdAction1")->click();

            ASSERT_EQ(messages(), before + 1);
            EXPECT_TRUE(prompts_->Prompts().back().text.contains(
                "Grouping marks are not read: type the number without them."))
                << prompts_->Prompts().back().text.toStdString();
            EXPECT_EQ(app_->ActiveProject()->Settings()->StartLevelDefault(0).ToDouble(), 3);
        }
    }
    field->setText("3");
}

}  // namespace
}  // namespace orvdesk
