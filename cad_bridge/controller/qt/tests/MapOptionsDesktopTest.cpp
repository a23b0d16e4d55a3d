// Map Options typed into as a designer types, on a real X server with a window manager: each box
// keeps what is typed, its sign included, and OK stores it exactly or refuses it in a message and
// stays; ctest runs this file in English and under a comma-decimal locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include <kallow/QtPromptService.h>

#include "controller/CadOptions.h"
#include "controller/qt/MapOptionsDialog.h"
#include "controller/tests/BridgeFolders.h"

#include "XdotoolKeys.h"

namespace welmar {
namespace {

class MapOptionsDesktopTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        BridgeFolders::SetUp();
        kallow::PromptService::Install(std::make_unique<kallow::QtPromptService>());
        options = std::make_unique<CadOptions>();
    }
    void TearDown() override {
        if (!options)
            return;
        kallow::PromptService::Install(nullptr);
        options.reset();
        BridgeFolders::TearDown();
    }
    static void type(const QString& keys) { orvane::testing::TypeKeys(keys); }
    static void typeText(const QString& text, int pace) { orvane::testing::TypeText(text, pace); }
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 60000); }
    static QMessageBox* refusal() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && box->windowTitle() == "Map Options")
                return box;
        }
        return nullptr;
    }
    // Waits for the refusal to come up in front and answers it with Enter; its text, or nothing
    // when none came. The message box runs its own loop, so a timer reads and answers it.
    static std::optional<QString> answerRefusal() {
        QString told;
        bool answered = false;
        QTimer designer;
        QObject::connect(&designer, &QTimer::timeout, [&] {
            QMessageBox* box = refusal();
            if (box == nullptr || !box->isActiveWindow())
                return;
            designer.stop();
            told = box->text();
            type("Return");
            answered = true;
        });
        designer.start(20);
        if (!waitFor([&] { return answered && refusal() == nullptr; }))
            return std::nullopt;
        return told;
    }
    std::unique_ptr<CadOptions> options;
};

// A leading minus typed into a box emptied it; a number a single cannot hold was stored as its
// nearest neighbour. Typed as fast as the keys come and at a tenth of a second a key.
TEST_F(MapOptionsDesktopTest, ABoxKeepsWhatIsTypedAndOkStoresItExactlyOrRefusesIt) {
    const bool comma = QLocale().decimalPoint() == QLatin1String(",");
    const struct {
        const char* keys;  // to the box, and to where the typing starts in it (the first box has
                           // the focus already, with nothing selected)
        int box;
        const char* typed;
        const char* shown;  // the box's text after the typing
        float stored;       // 0: refused
        const char* told;   // the start of the refusal
    } cases[] = {
        {"alt+r", 5, "-5", "-5", 0, "\"Road Width\" must be one number of 0 or more"},
        {"alt+o Home", 6, "-", "-12", 0, "\"Strand Offset\" must be one number of 0 or more"},
        {"alt+r KP_Subtract", 5, "5", "-5", 0, "\"Road Width\" must be one number of 0 or more"},
        {"alt+c minus", 4, "5", "-5", 0, "\"Conduit Width\" must be one number of 0 or more"},
        {"alt+p", 7, "-", "-", 0, "\"Power Limit Width\" must be a whole number of 0 or more"},
        {"alt+r", 5, "16777217", "16777217", 0, "\"Road Width\" must be a number it holds"},
        {"alt+s ctrl+a", 0, "99999999", "99999999", 0, "\"Map Scale\" must be a number it holds"},
        {"alt+m", 2, comma ? "7,25" : "7.25", comma ? "7,25" : "7.25", 7.25f, nullptr},
        {"alt+d", 1, "16777216", "16777216", 16777216.0f, nullptr},
    };
    // The options in the order of their boxes.
    const auto values = [this] {
        return std::vector<float>{options->MapScale(),     options->DistributionWidth(),
                                  options->MainWidth(),    options->FiberWidth(),
                                  options->ConduitWidth(), options->RoadWidth(),
                                  options->StrandOffset(), options->PowerWidth()};
    };
    for (const int pace : {0, 100})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.keys) + " \"" + c.typed + "\" at " + std::to_string(pace) +
                         " ms");
            const std::vector<float> before = values();
            MapOptionsDialog form(*options);
            form.show();
            form.activateWindow();
            ASSERT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
            auto* box = form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(c.box));
            type(c.keys);
            ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
            typeText(QString::fromLatin1(c.typed), pace);
            ASSERT_TRUE(waitFor([&] { return box->text() == c.shown; }))
                << "the box holds \"" << box->text().toStdString() << "\"";
            type("Return");  // OK is the default button
            if (c.told == nullptr) {
                ASSERT_TRUE(waitFor([&] { return !form.isVisible(); }));
                EXPECT_EQ(form.result(), QDialog::Accepted);
                std::vector<float> expected = before;
                expected[static_cast<std::size_t>(c.box)] = c.stored;
                EXPECT_EQ(values(), expected);
                continue;
            }
            const auto told = answerRefusal();
            ASSERT_TRUE(told.has_value()) << "no refusal came";
            EXPECT_TRUE(told->startsWith(c.told)) << told->toStdString();
            EXPECT_TRUE(waitFor([&] { return form.isActiveWindow(); }));
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(box->text(), c.shown);
            EXPECT_EQ(values(), before) << "nothing is stored";
            form.reject();
        }
}

}  // namespace
}  // namespace welmar
