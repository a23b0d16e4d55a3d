/*
 * Runs the application with the real Qt outside tools for mail, help, the equipment editor and the
 * browser, while its windows and shell questions are test doubles. Questions reach the tests by
 * two ways: the scripted prompt service takes those of the tools, and the shell double those of
 * the controller. Mail and the editor finish later, so their tests wait with the event loop
 * running until the result shows or ten seconds have passed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <kallow/KallowMail.h>
#include <kallow/MailComposeWindow.h>
#include <kallow/MailMessage.h>
#include <kallow/ScriptedPromptService.h>

#include "../../platform/kallow/tests/MailSinks.h"
#include "ShellFixture.h"
#include "shell/Options.h"
#include "windows/frame/HelpKey.h"
#include "windows/shared/QtOutsideTools.h"

namespace orvdesk {
namespace {

using doubles::CallLog;

class QtOutsideToolsTest : public doubles::ShellFixture {
  protected:
    QtOutsideToolsTest() {
        auto service = std::make_unique<kallow::ScriptedPromptService>();
        // The service is handed over to Install, so a plain pointer is kept for queuing answers
        // and reading prompts; it holds until another service is installed.
        prompts = service.get();
        kallow::PromptService::Install(std::move(service));
        qputenv("ORVANE_CONFIG_DIR", QString::fromStdString(Path("user")).toUtf8());
    }
    ~QtOutsideToolsTest() override {
        // The application holds a plain pointer to the tools, and this class's members are
        // destroyed before those of the base, so the application has to go first.
        app.reset();
        kallow::PromptService::Install(nullptr);
        qunsetenv("ORVANE_CONFIG_DIR");
    }
    AppClass& StartWithTools() {
        app = std::make_unique<AppClass>(
            AppClass::Services{&forms, &ui, settings.get(), nullptr, tools.get()});
        return *app;
    }
    // Finds a call by its exact text in the log of the windows double.
    bool Logged(const std::string& call) const {
        return std::find(forms.log.begin(), forms.log.end(), call) != forms.log.end();
    }

    std::unique_ptr<OutsideTools> tools = NewQtOutsideTools();
    kallow::ScriptedPromptService* prompts = nullptr;
};

TEST_F(QtOutsideToolsTest, MailedProjectOpensThroughTheControllerAfterTheSaveQuestion) {
    auto& a = StartWithTools();
    a.NewProject("");
    const std::string sent = Path("Sent.dsgn");
    a.ActiveProject()->Save(sent);
    QFile file(QString::fromStdString(sent));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    kallow::OutgoingMail mail;
    mail.fromAddress = "bob@example.net";
    mail.to = {"ann@example.net"};
    mail.subject = "Plan";
    // The attachment's name carries folders, but the file is expected as plain x.dsgn inside the
    // received folder.
    mail.attachmentName = "../../x.dsgn";
    mail.attachment = file.readAll();
    mail.compression = 9;
    kallow::testing::Pop3Sink sink({kallow::mime::Compose(mail)});

    a.NewProject("");
    // A changed project makes the controller ask about saving before it opens the mailed one.
    a.ActiveProject()->SetDirty(true);
    a.Options().SetEmailPOPServer(sink.Address().toStdString());
    a.Options().SetEmailPOPAccount("ann");
    prompts->AnswerMessage(kallow::MessageAnswer::Yes);  // open the design that arrived
    ui.answers.push_back(ShellUi::Answer::No);           // keep the unsaved changes unsaved
    a.EmailCheck();

    const QString expected = QDir(kallow::KallowMail::ReceivedFolder()).filePath("x.dsgn");
    // The project's file name changes only after the mail has been fetched, both questions
    // answered and the design opened, so this one condition covers the whole path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.ActiveProject()->File() == expected.toStdString(); },
                                10000));
    ASSERT_FALSE(ui.prompts.empty());
    EXPECT_EQ(ui.prompts[0].title, "Open");
    EXPECT_EQ(ui.prompts[0].text, "Save changes to Project before proceeding?");
}

TEST_F(QtOutsideToolsTest, EmailTechnicalSupportWritesToTheShippedAddress) {
    auto& a = StartWithTools();
    ::setenv("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR, 1);
    a.EmailSupport();
    ::unsetenv("ORVANE_DATA_DIR");
    kallow::MailComposeWindow* compose = nullptr;
    // EmailSupport hands back no window here, so the compose window is found among the top-level
    // ones.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<kallow::MailComposeWindow*>(window))
            compose = found;
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->To(), "support@orvane.com");
}

TEST_F(QtOutsideToolsTest, F1InAWindowWithoutAHelpButtonOpensTheHelpContents) {
    ::setenv("ORVANE_DATA_DIR", ORVDESK_TEST_DATA_DIR, 1);
    HelpKey f1;
    // A filter on the application sees the keys of all its widgets, so the plain window needs no
    // help code of its own.
    qApp->installEventFilter(&f1);
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    QTest::keyClick(field, Qt::Key_F1);
    ::unsetenv("ORVANE_DATA_DIR");
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    // The contents page, or the message that names it where it is not installed.
    EXPECT_TRUE(prompts->Prompts()[0].text.contains("help/index.html"))
        << prompts->Prompts()[0].text.toStdString();
}

TEST_F(QtOutsideToolsTest, EquipmentEditorIsAProgramWhoseEndRefreshesTheSheets) {
    // This program ends at once and without an error, which is enough to set off the refresh.
    settings->WriteText(1, "Equipment Editor", "/bin/true");
    auto& a = StartWithTools();
    a.ShowEquipEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Windows.RefreshAllBranches"); }, 10000));

    settings->WriteText(1, "Equipment Editor", Path("no-such-editor"));
    // The old application is dropped first, because the assignment in StartWithTools would build
    // the new one while the old still exists.
    app.reset();
    auto& b = StartWithTools();
    // An editor that cannot be started is reported to the caller as an error.
    EXPECT_THROW(b.ShowEquipEditor(), automation::Error);
}

TEST_F(QtOutsideToolsTest, WebAddressesGoToTheBrowserThroughThePromptService) {
    auto& a = StartWithTools();
    a.BrowseWebSite("https://www.orvane.example/updates");
    a.BrowseWebSite("file:///etc/passwd");
    // Two calls but one prompt: the file address is dropped without a message or an exception, and
    // only the web address goes on to the browser.
    ASSERT_EQ(prompts->Prompts().size(), 1u);
    EXPECT_EQ(prompts->Prompts()[0].kind, kallow::ScriptedPromptService::Kind::Web);
    EXPECT_EQ(prompts->Prompts()[0].text, "https://www.orvane.example/updates");
}

}  // namespace
}  // namespace orvdesk
