// The program's own application object: its own test binary, since a process has one.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "WindowFixture.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/OrvdeskApplication.h"

namespace orvdesk {
namespace {

// Stands for a handler with a fault in it: a User event throws, and other events are handled as
// usual.
class Faulty : public QObject {
  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Design file locked");
        return QObject::event(event);
    }
};

class OrvdeskApplicationTest : public testing::WindowFixture {
  protected:
    void TearDown() override {
        // The application object is made in main and outlives each test, so it must let go of the
        // controller before the fixture takes that down.
        static_cast<OrvdeskApplication*>(qApp)->SetController(nullptr);
        WindowFixture::TearDown();
    }
};

TEST_F(OrvdeskApplicationTest, AnExceptionReachingTheEventLoopShowsTheRedLight) {
    auto* application = static_cast<OrvdeskApplication*>(qApp);
    application->SetController(&app());
    UnhandledFaults::InstallExceptionFilter();
    QString text;
    bool red = false;
    // Runs while the error dialog is up. The labels are read first, because the click on the
    // button ends the dialog and lets sendEvent return.
    prompts_->AnswerDialog([&](QDialog& dialog) {
        text = dialog.findChild<QLabel*>("lblError")->text();
        red = dialog.findChild<QLabel*>("imgLight1")->isVisibleTo(&dialog);
        dialog.findChild<QPushButton*>("cmdAction2")->click();
    });

    Faulty faulty;
    QEvent event(QEvent::User);
    // The exception does not come out of sendEvent. It ends inside the application object, and the
    // event counts as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&faulty, &event));
    UnhandledFaults::RemoveExceptionFilter();

    // The message is the error number, the text of the exception and a closing full stop.
    EXPECT_EQ(text, "#-2147220505: Design file locked.");
    EXPECT_TRUE(red);
    const auto entries = log();
    // The entry is read by index below, so an empty log has to stop the test here.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].number, UnhandledFaults::kCrashCode);
    EXPECT_EQ(entries[0].source, OrvdeskApplication::kSource);
    EXPECT_EQ(entries[0].raisedBy, "MyExceptionFilter");
}

// The filter is installed but no controller is set, so the exception passes through sendEvent to
// the caller and no prompt appears.
TEST_F(OrvdeskApplicationTest, WithNoControllerToReportToTheExceptionGoesOn) {
    UnhandledFaults::InstallExceptionFilter();
    Faulty faulty;
    QEvent event(QEvent::User);
    EXPECT_THROW(QCoreApplication::sendEvent(&faulty, &event), std::runtime_error);
    UnhandledFaults::RemoveExceptionFilter();
    EXPECT_TRUE(prompts_->Prompts().empty());
}

}  // namespace
}  // namespace orvdesk

// The platform is chosen before the application object is built, since Qt reads the variable at
// that point. The 0 keeps a platform that the environment already names.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The tests cast qApp to OrvdeskApplication, so a plain QApplication would not do here.
    orvdesk::OrvdeskApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
