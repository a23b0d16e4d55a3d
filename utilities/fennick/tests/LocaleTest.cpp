// The windows under the default locale and under a comma-decimal one. Qt sets the C library's
// locale from the environment when the program starts, and the program takes the user's
// separators from the same environment; a test does both for the locale it names.
#include <ToolWindows.h>
#include <UtilitiesServer.h>
#include <maptools/MapStatsWindow.h>
#include <maptools/TitleBlockSettingsDialog.h>
#include <windows/CoordinateBox.h>
#include <windows/NoiseDistortionWindow.h>

#include <engines/DistortionFile.h>
#include <engines/NumberFormat.h>
#include <engines/TitleBlock.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/testing/ProgramLocale.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "PromptTestSupport.h"
#include "WindowTestEnvironment.h"

namespace fennick {
namespace {

struct UserLocale {
    const char* name;
    bool comma;  // the decimal mark is the comma
};

class LocaleTest : public ::testing::TestWithParam<UserLocale> {
  protected:
    void SetUp() override {
        if (!program_.Installed() || !NumberFormat::FollowLocale(GetParam().name)) {
            GTEST_SKIP() << GetParam().name << " is not installed (scripts/install-deps.sh)";
        }
        RegisterToolWindows(UtilitiesServer::Instance());
    }
    void TearDown() override {
        for (const int tool : {orvUtilityCalculator, orvUtilityFrequencyChart}) {
            UtilitiesServer::Instance().HideTool(tool);
        }
        WindowTestEnvironment::Settle();
        NumberFormat::UseSeparators('.', ',');
    }

    // The text of the locale: `english` as written, or its comma-decimal twin.
    QString pick(const char* english, const char* comma) const {
        return GetParam().comma ? comma : english;
    }
    QWidget* open(int tool) {
        UtilitiesServer::Instance().ShowTool(tool);
        QWidget* window = UtilitiesServer::Instance().Window(tool);
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowActive(window));
        return window;
    }

    const zemtra::testing::ProgramLocale program_{GetParam().name};
    WindowTestEnvironment environment_;
};

// Keys typed on the calculator's keyboard; "#" is the locale's decimal key, "r" square root,
// "s" sine, "u" the micro and "p" the pico prefix, which have no keys of their own and are
// clicked.
struct CalculatorCase {
    const char* keys;
    const char* english;
    const char* comma;
};

TEST_P(LocaleTest, CalculatorShowsAndReadsBackTheLocalesNumbers) {
    const CalculatorCase cases[] = {
        {"1/3\n", "0.333333333333333", "0,333333333333333"},
        {"2r", "1.4142135623731", "1,4142135623731"},
        {"30s", "0.5", "0,5"},
        {"1234#5", "1,234.5", "1.234,5"},
        {"1#50", "1.50", "1,50"},
        {"100000000*100000000\n", "1.0E+16", "1,0E+16"},
        {"7*6\n", "42.", "42,"},
        {"#00005", "0.00005", "0,00005"},
        {"0#00001", "0.00001", "0,00001"},
        {"1/100000\n", "0.00001", "0,00001"},
        {"5u1", "0.0000051", "0,0000051"},
        {"5u1*2\n", "0.0000102", "0,0000102"},
        {"5p123", "0.00000000000512", "0,00000000000512"},  // the 3 is past the entry's limit
    };
    QWidget* window = open(orvUtilityCalculator);
    ASSERT_NE(window, nullptr);
    const auto* readout = window->findChild<QLabel*>("Readout");
    for (const CalculatorCase& c : cases) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        for (const char key : std::string(c.keys)) {
            QWidget* target = window->focusWidget();
            switch (key) {
                case '\n':
                    QTest::keyClick(target, Qt::Key_Return);
                    break;
                case '*':
                    QTest::keyClick(target, Qt::Key_Asterisk, Qt::ShiftModifier);
                    break;
                case '#':
                    QTest::keyClick(target, GetParam().comma ? Qt::Key_Comma : Qt::Key_Period);
                    break;
                case 'r':
                    window->findChild<QPushButton*>("Operator101")->click();
                    break;
                case 's':
                    window->findChild<QPushButton*>("Operator107")->click();
                    break;
                case 'u':
                    window->findChild<QPushButton*>("Operator312")->click();
                    break;
                case 'p':
                    window->findChild<QPushButton*>("Operator314")->click();
                    break;
                default:
                    QTest::keyClick(target, key);
            }
        }
        EXPECT_EQ(readout->text(), pick(c.english, c.comma)) << c.keys;
    }

    // Edit > Paste reads the number as the locale writes it, grouping marks included; what the
    // locale does not write is refused, and the readout keeps its number.
    const struct {
        const char* pasted;
        const char* english;  // the readout after it; none: refused
        const char* comma;
    } pastes[] = {
        {"2,500", "2,500.", "2,5"},
        {"2.500", "2.5", "2.500,"},
        {"2,5", nullptr, "2,5"},
        {"2.5", "2.5", nullptr},
        // A spreadsheet cell copied ends in a line break.
        {"2500\r\n", "2,500.", "2.500,"},
        {"2500\n", "2,500.", "2.500,"},
    };
    for (const auto& p : pastes) {
        const QString before = readout->text();
        QApplication::clipboard()->setText(p.pasted);
        window->findChild<QAction*>("mnuEdit3")->trigger();
        const char* shown = GetParam().comma ? p.comma : p.english;
        EXPECT_EQ(readout->text(), shown != nullptr ? QString(shown) : before) << p.pasted;
    }
    // A memory comes back from the settings as it was shown.
    QApplication::clipboard()->setText(pick("1234.5", "1234,5"));
    window->findChild<QAction*>("mnuEdit3")->trigger();
    EXPECT_EQ(readout->text(), pick("1,234.5", "1.234,5"));
    EXPECT_TRUE(readout->toolTip().startsWith("One Thousand Two Hundred Thirty Four"))
        << readout->toolTip().toStdString();
    window->findChild<QPushButton*>("Operator201")->click();  // M+
    EXPECT_EQ(window->findChild<QLabel*>("Memory0")->text(), pick("1,234.5 ", "1.234,5 "));
    UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
    WindowTestEnvironment::Settle();
    window = open(orvUtilityCalculator);
    ASSERT_NE(window, nullptr);
    window->findChild<QPushButton*>("Operator204")->click();  // MR
    EXPECT_EQ(window->findChild<QLabel*>("Readout")->text(), pick("1,234.5", "1.234,5"));
}

// The calculator keeps its memories in the settings as their labels show them. Closed under one
// locale and opened under the other, it recalls the same values, either way round.
TEST(LocaleChange, CalculatorMemoriesRecallTheSameValuesUnderTheOtherLocale) {
    const struct {
        const char* stored;
        const char* recalled;
        const char* labels;   // memories 0 and 1 as the settings keep them
        const char* readout;  // both recalled, one after the other
    } ways[] = {
        {"de_DE.UTF-8", "C", "1.234,5 |1,5 ", "1,234.5|1.5"},
        {"C", "de_DE.UTF-8", "1,234.5 |1.5 ", "1.234,5|1,5"},
    };
    if (!zemtra::testing::ProgramLocale("de_DE.UTF-8").Installed()) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh)";
    }
    const auto open = [] {
        UtilitiesServer::Instance().ShowTool(orvUtilityCalculator);
        QWidget* window = UtilitiesServer::Instance().Window(orvUtilityCalculator);
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowActive(window));
        return window;
    };
    const auto close = [] {
        UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
        WindowTestEnvironment::Settle();
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(std::string(way.stored) + " to " + way.recalled);
        const WindowTestEnvironment environment;
        RegisterToolWindows(UtilitiesServer::Instance());
        {
            const zemtra::testing::ProgramLocale program(way.stored);
            ASSERT_TRUE(NumberFormat::FollowLocale(way.stored));
            QWidget* window = open();
            ASSERT_NE(window, nullptr);
            for (const char* typed : {"1234.5", "1.5"}) {
                QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
                QTest::keyClicks(window->focusWidget(), typed);
                window->findChild<QPushButton*>("Operator201")->click();  // M+
                window->findChild<QRadioButton*>("MemSelect1")->click();
            }
            close();
            const zemtra::ZemtraSettings settings;
            EXPECT_EQ(
                settings.ReadText(8, "Memory 0", "") + "|" + settings.ReadText(8, "Memory 1", ""),
                way.labels);
        }
        const zemtra::testing::ProgramLocale program(way.recalled);
        ASSERT_TRUE(NumberFormat::FollowLocale(way.recalled));
        QWidget* window = open();
        ASSERT_NE(window, nullptr);
        QStringList labels;
        QStringList recalled;
        for (const int memory : {0, 1}) {
            labels << window->findChild<QLabel*>(QString("Memory%1").arg(memory))->text();
            window->findChild<QRadioButton*>(QString("MemSelect%1").arg(memory))->click();
            window->findChild<QPushButton*>("Operator204")->click();  // MR
            recalled << window->findChild<QLabel*>("Readout")->text();
        }
        EXPECT_EQ(labels.join('|'), way.labels) << "shown as stored";
        EXPECT_EQ(recalled.join('|'), way.readout);
        close();
    }
    NumberFormat::UseSeparators('.', ',');
}

// French writes "2,5" and groups thousands with a blank: the point is no mark of its numbers, as
// the comma is none of English ones, so its "2.500" and "1.5" are refused, never 2.5 and 1.5.
TEST(FrenchLocale, CalculatorPasteTakesOnlyTheLocalesOwnMarks) {
    if (!zemtra::testing::ProgramLocale("fr_FR.UTF-8").Installed()) {
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh)";
    }
    const WindowTestEnvironment environment;
    const zemtra::testing::ProgramLocale program("fr_FR.UTF-8");
    ASSERT_TRUE(NumberFormat::FollowLocale("fr_FR.UTF-8"));
    RegisterToolWindows(UtilitiesServer::Instance());
    UtilitiesServer::Instance().ShowTool(orvUtilityCalculator);
    QWidget* window = UtilitiesServer::Instance().Window(orvUtilityCalculator);
    ASSERT_TRUE(window != nullptr && QTest::qWaitForWindowActive(window));
    const struct {
        const char* pasted;
        const char* shown;  // none: refused, the readout keeps its number
    } pastes[] = {
        {"2,5", "2,5"},         {"2.500", nullptr},     {"1.5", nullptr},
        {"1 234,5", "1 234,5"}, {"2500\r\n", "2 500,"}, {"2500\n", "2 500,"},
    };
    auto* readout = window->findChild<QLabel*>("Readout");
    for (const auto& p : pastes) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        const QString before = readout->text();
        QApplication::clipboard()->setText(p.pasted);
        window->findChild<QAction*>("mnuEdit3")->trigger();
        EXPECT_EQ(readout->text(), p.shown != nullptr ? QString(p.shown) : before) << p.pasted;
    }
    testing::GrabWindow(window, "frmCalculatorFrenchPaste");
    UtilitiesServer::Instance().HideTool(orvUtilityCalculator);
    WindowTestEnvironment::Settle();
    NumberFormat::UseSeparators('.', ',');
}

TEST_P(LocaleTest, ChartRowsUseOneDecimalMark) {
    QWidget* window = open(orvUtilityFrequencyChart);
    ASSERT_NE(window, nullptr);
    const auto* grid = window->findChild<QTableWidget*>("ssGrdFreq");
    const auto row = [&](const QString& channel) {
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, 0)->text() == channel) {
                QStringList cells;
                for (int c = 1; c < 5; ++c) {
                    cells << grid->item(r, c)->text();
                }
                return cells.join('|');
            }
        }
        return QString();
    };
    EXPECT_EQ(row("T-7"), pick(" 5.75-11.75|7.00|11.50|10.58", " 5,75-11,75|7,00|11,50|10,58"));
    window->findChild<QAction*>("mnuSys9")->trigger();
    EXPECT_EQ(row("1"), pick("88.1||51|98.1", "88,1||51|98,1"));
}

// One rule for the number boxes: a text is one number in the locale's form, an exponent read
// whole, within the box's range; anything else is refused with a word and stores nothing.
struct TypedCase {
    const char* typed;
    const char* english;  // what is kept under each locale; nullptr: refused
    const char* comma;
};
const TypedCase kTypedCases[] = {
    {"41.5", "41.5", nullptr}, {"41,5", nullptr, "41,5"},   {"41.5 41", nullptr, nullptr},
    {"1,5", nullptr, "1,5"},   {"1.5.0", nullptr, nullptr}, {"1.234,5", nullptr, nullptr},
    {"1e3", "1000", "1000"},   {"nan", nullptr, nullptr},   {"99999999999", nullptr, nullptr},
    {"-3", nullptr, nullptr},
};

TEST_P(LocaleTest, NoiseAndDistortionFieldsStoreOneNumberOrNothing) {
    NoiseDistortionWindow window;
    window.show();
    const auto messages = [&] { return testing::MessagePrompts(environment_.Prompts()).size(); };
    for (const char* name : {"txtEntry2", "CSOLogNum"}) {
        auto* field = window.findChild<QLineEdit*>(name);
        ASSERT_NE(field, nullptr);
        const auto stored = [&] {
            return std::string(name) == "CSOLogNum" ? window.Calculator().CSOLog()
                                                    : window.Calculator().Slot(0).Gain;
        };
        const auto leave = [&] {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &out);
        };
        for (const TypedCase& c : kTypedCases) {
            SCOPED_TRACE(std::string(name) + " " + c.typed);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, "12");
            leave();
            ASSERT_EQ(stored(), 12);
            const auto before = messages();
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(field, &in);
            field->selectAll();
            QTest::keyClicks(field, c.typed);
            EXPECT_EQ(field->text(), c.typed) << "what is typed stays as typed";
            leave();
            const char* kept = GetParam().comma ? c.comma : c.english;
            if (kept == nullptr) {
                EXPECT_EQ(messages(), before + 1);
                EXPECT_EQ(stored(), 12);
                EXPECT_TRUE(field->text().startsWith(pick("12.0", "12,0")))
                    << field->text().toStdString();
            } else {
                EXPECT_EQ(messages(), before);
                EXPECT_DOUBLE_EQ(stored(), QString(kept).replace(',', '.').toDouble());
            }
        }
    }
}

// The factor is shown with every decimal it holds and kept as it is: 10.125 shown as "10.12" was
// stored so at the next close, read from the settings, from a file, or typed.
TEST_P(LocaleTest, TheSecondOrderLogIsShownInFullAndKeptUnchanged) {
    zemtra::ZemtraSettings settings;
    settings.WriteText(7, "CSO Log", "10.125");
    QTemporaryDir folder;
    SNDCalculator saved;
    saved.SetCSOLog(12.375);
    const std::string file = folder.filePath("factor.dst").toStdString();
    DistortionFile::Save(file, saved);
    {
        NoiseDistortionWindow window;
        window.show();
        auto* field = window.findChild<QLineEdit*>("CSOLogNum");
        ASSERT_NE(field, nullptr);
        const auto leave = [&] {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(field, &in);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(field, &out);
        };
        EXPECT_EQ(field->text(), pick("10.125", "10,125"));
        leave();
        EXPECT_EQ(field->text(), pick("10.125", "10,125"));
        EXPECT_EQ(window.Calculator().CSOLog(), 10.125);
        EXPECT_FALSE(window.Calculator().Dirty());

        environment_.Prompts().AnswerFile(QString::fromStdString(file));
        window.findChild<QAction*>("mnuFile1")->trigger();
        EXPECT_EQ(field->text(), pick("12.375", "12,375"));
        EXPECT_EQ(window.Calculator().CSOLog(), 12.375);
        EXPECT_FALSE(window.Calculator().Dirty());

        field->selectAll();
        QTest::keyClicks(field, pick("10.125", "10,125"));
        leave();
        EXPECT_EQ(field->text(), pick("10.125", "10,125"));
        EXPECT_EQ(window.Calculator().CSOLog(), 10.125);
        window.close();
    }
    EXPECT_EQ(settings.ReadText(7, "CSO Log", ""), "10.125");
}

// The pad's own rules, unlike the boxes': its point key is "." in every locale and also ","
// where that is the mark, a second point beeps and is refused, a key it has no button for does
// nothing, and no key typed into an entry clears it with a box. "#" is the locale's mark, "u" the
// micro and "m" the milli prefix, which are clicked.
TEST_P(LocaleTest, TheCalculatorsEntryKeepsWhatTheKeysOfItsPadTyped) {
    QWidget* window = open(orvUtilityCalculator);
    ASSERT_NE(window, nullptr);
    const auto* readout = window->findChild<QLabel*>("Readout");
    const CalculatorCase cases[] = {
        {"41.5", "41.5", "41,5"},        {"41,5", "415.", "41,5"},
        {"1.5.0", "1.50", "1,50"},       {"1,5,0", "150.", "1,50"},
        {"12E3", "123.", "123,"},        {"5u#5", "0.0000055", "0,0000055"},
        {"5m#25", "0.00525", "0,00525"}, {"5#5#5", "5.55", "5,55"},
    };
    for (const CalculatorCase& c : cases) {
        SCOPED_TRACE(c.keys);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        for (const char key : std::string(c.keys)) {
            if (key == 'u' || key == 'm') {
                window->findChild<QPushButton*>(key == 'u' ? "Operator312" : "Operator311")
                    ->click();
            } else if (key == '#') {
                QTest::keyClick(window->focusWidget(),
                                GetParam().comma ? Qt::Key_Comma : Qt::Key_Period);
            } else {
                QTest::keyClick(window->focusWidget(), key);
            }
        }
        EXPECT_EQ(readout->text(), pick(c.english, c.comma));
    }
    EXPECT_TRUE(testing::MessagePrompts(environment_.Prompts()).empty());
}

TEST_P(LocaleTest, DistanceAndTheTotalsDateTakeTheLocalesMarks) {
    QWidget* gis = open(UtilitiesServer::kDistanceTool);
    ASSERT_NE(gis, nullptr);
    // Before anything is typed, the boxes already show the locale's mark.
    EXPECT_EQ(gis->findChildren<QLineEdit*>("txtDec").size(), 4);
    for (const QLineEdit* box : gis->findChildren<QLineEdit*>("txtDec")) {
        EXPECT_EQ(box->text(), pick("0.0", "0,0")) << box->parent()->objectName().toStdString();
    }
    // The points typed as the user writes them.
    const char* points[] = {"40", "-75", "51#5", "0"};
    for (int i = 0; i < 4; ++i) {
        auto* box = gis->findChild<CoordinateBox*>(QString("uorvCoord%1").arg(i))
                        ->findChild<QLineEdit*>("txtDec");
        box->selectAll();
        QTest::keyClicks(box, QString(points[i]).replace('#', GetParam().comma ? ',' : '.'));
    }
    EXPECT_EQ(gis->findChild<QLabel*>("lblDistance")->text(),
              pick("5700.4907 km ", "5700,4907 km "));
    // A point that cannot be read leaves no distance of the earlier points on the screen.
    auto* latitude2 = gis->findChild<CoordinateBox*>("uorvCoord2")->findChild<QLineEdit*>("txtDec");
    latitude2->selectAll();
    QTest::keyClicks(latitude2, pick("12ab.5", "12ab,5"));
    EXPECT_EQ(
        gis->findChild<CoordinateBox*>("uorvCoord2")->findChild<QLineEdit*>("txtDegree")->text(),
        "???");
    EXPECT_EQ(gis->findChild<QLabel*>("lblDistance")->text(), "??? km ");
    testing::GrabWindow(gis, pick("gis_unknown_point", "gis_unknown_comma"));
    latitude2->selectAll();
    QTest::keyClicks(latitude2, pick("51.5", "51,5"));
    EXPECT_EQ(gis->findChild<QLabel*>("lblDistance")->text(),
              pick("5700.4907 km ", "5700,4907 km "));
    testing::GrabWindow(gis, pick("gis_point", "gis_comma"));
    // Seconds that round up to 60 show as the next minute, or the next degree.
    auto* coordinate = gis->findChild<CoordinateBox*>("uorvCoord0");
    const struct {
        const char* typed;
        const char* dms;
    } carries[] = {{"151#2", "151 12 0"}, {"0#9999999", "1 0 0"}, {"-33#85", "-33 51 0"}};
    for (const auto& c : carries) {
        auto* decimal = coordinate->findChild<QLineEdit*>("txtDec");
        decimal->selectAll();
        QTest::keyClicks(decimal, QString(c.typed).replace('#', GetParam().comma ? ',' : '.'));
        QStringList dms;
        for (const char* box : {"txtDegree", "txtMinute", "txtSecond"}) {
            dms << coordinate->findChild<QLineEdit*>(box)->text();
        }
        EXPECT_EQ(dms.join(' '), c.dms) << c.typed;
    }
    gis->findChild<QPushButton*>("cmdAction1")->click();  // Clear
    EXPECT_EQ(gis->findChild<QLineEdit*>("txtDec")->text(), pick("0.000000", "0,000000"));
    EXPECT_EQ(gis->findChild<QLabel*>("lblDistance")->text(), pick("0.0000 km ", "0,0000 km "));
    UtilitiesServer::Instance().HideTool(UtilitiesServer::kDistanceTool);

    // Totals compiled from no file at all; their window's status shows the date line.
    QTemporaryDir data;
    ::setenv("ORVANE_DATA_DIR", (data.path() + "/").toLocal8Bit().constData(), 1);
    auto* map = qobject_cast<MapStatsWindow*>(open(orvUtilityMapStat));
    ASSERT_NE(map, nullptr);
    environment_.Prompts().AnswerDialog(
        [](QDialog& dialog) { dialog.findChild<QPushButton*>("btnCompile")->click(); });
    map->findChild<QAction*>("mnuCompile")->trigger();
    const QString status = map->StatusText();
    UtilitiesServer::Instance().HideTool(orvUtilityMapStat);
    WindowTestEnvironment::Settle();
    ::unsetenv("ORVANE_DATA_DIR");
    const QRegularExpression line(
        "^Data was last compiled: \\d{1,2}(.)\\d{1,2}(.)\\d\\d +\\d\\d(.)\\d\\d(.)\\d\\d$");
    const QRegularExpressionMatch match = line.match(status);
    ASSERT_TRUE(match.hasMatch()) << status.toStdString();
    EXPECT_EQ(match.captured(1) + match.captured(2), pick("//", ".."));
    EXPECT_EQ(match.captured(3) + match.captured(4), "::");
    // The day first where the user reads the day first.
    const QDate today = QDate::currentDate();
    EXPECT_TRUE(status.startsWith("Data was last compiled: " +
                                  (GetParam().comma
                                       ? QString("%1.%2.").arg(today.day()).arg(today.month())
                                       : QString("%1/%2/").arg(today.month()).arg(today.day()))))
        << status.toStdString();
}

// Titleblock Settings reads its map scale as the locale writes numbers: the thousands written the
// locale's way are refused with the grouping note and keep the dialog open, where "2.500" under
// German was stored as 2 without a word.
TEST_P(LocaleTest, TheMapScaleIsReadAsTheLocaleWritesNumbers) {
    zemtra::ZemtraSettings settings;
    TitleBlockSettingsDialog box(settings);
    auto* scale = box.findChild<QLineEdit*>("txtMapScale");
    scale->setText(pick("2,500", "2.500"));
    box.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(box.result(), QDialog::Rejected);
    const auto messages = testing::MessagePrompts(environment_.Prompts());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text,
              "The map scale \"" + pick("2,500", "2.500") +
                  "\" is not a number. Grouping marks are not read: type the number without them.");
    scale->setText(pick("2500.4", "2500,4"));
    box.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(settings.ReadNumber(TitleBlockSettings::Section, "Titlteblock Map Scale", -1), 2500);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(UserLocale{"C", false}, UserLocale{"de_DE.UTF-8", true}),
                         [](const auto& info) {
                             return std::string(info.param.comma ? "CommaDecimal" : "Default");
                         });

}  // namespace
}  // namespace fennick
