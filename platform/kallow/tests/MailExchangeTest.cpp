/*
 * Runs KallowMail end to end, with the compose window, the transport and the prompts, against
 * small SMTP and POP3 servers in the same process. The sending tests fill in a compose window and
 * click its send button; the receiving tests fetch a prepared mailbox and answer the question
 * about saving the design. The outcome is read in three places: the finished signals, the last
 * scripted prompt, and the commands and messages the server recorded. KallowMail gets its account
 * through a callback into the fixture, so a test changes settings by assigning to `account` before
 * it sends or checks. The configuration folder is a temporary one for each test.
 */
#include <kallow/KallowMail.h>
#include <kallow/KallowSystemInfo.h>
#include <kallow/MailComposeWindow.h>
#include <kallow/MailMessage.h>
#include <kallow/MailTransport.h>
#include <kallow/ScriptedPromptService.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "MailSinks.h"

namespace kallow {
namespace {

using testing::Pop3Sink;
using testing::SmtpSink;

class MailExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto service = std::make_unique<ScriptedPromptService>();
        prompts = service.get();
        PromptService::Install(std::move(service));
        qputenv("ORVANE_CONFIG_DIR", folder.filePath("user").toUtf8());
        account.userName = "Ann Lee";
        account.address = "ann@example.net";
        account.organization = "Lee Cable";
        account.popAccount = "ann";
        account.password = "secret";
    }
    void TearDown() override {
        PromptService::Install(nullptr);
        qunsetenv("ORVANE_CONFIG_DIR");
    }
    QString WriteFile(const QString& name, const QByteArray& data) {
        QFile file(folder.filePath(name));
        // EXPECT, because ASSERT works only in functions that return nothing. The file is closed
        // on return, so callers can hand the path straight on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    QString LastPrompt() const {
        // Empty when nothing was asked yet, so a failed check can print it without a test of its
        // own.
        return prompts->Prompts().empty() ? QString() : prompts->Prompts().back().text;
    }

    QTemporaryDir folder;
    ScriptedPromptService* prompts = nullptr;
    MailAccount account;
    // The lambda returns a copy of `account` as it is at the moment of the call. `mail` is
    // declared last and so is destroyed first, while the account and the folder it may use are
    // still there.
    KallowMail mail{[this] { return account; }};
};

// Looks like a design file to anything that reads its start: the 16 bytes are SQLite's header with
// its closing zero. As 7919 is odd, any 256 bytes in a row of the filling hold each byte value
// once. The lines of dots at the end would cut the message short if the SMTP dot rule were broken
// on the way.
QByteArray designBytes() {
    QByteArray data("SQLite format 3\0", 16);
    for (int i = 0; i < 3000; ++i)
        data.append(static_cast<char>((i * 7919) % 256));
    data.append("\r\n.\r\n..\r\n", 9);
    return data;
}

TEST_F(MailExchangeTest, ProjectArrivesInEveryEncodingAndCompression) {
    SmtpSink sink;
    account.smtpServer = sink.Address();
    const QByteArray data = designBytes();
    const QString file = WriteFile("Plan.dsgn", data);
    // Counts the messages sent over all rounds, because the one sink keeps them all: round n is at
    // index n - 1.
    int sent = 0;
    for (const auto encoding : {MailEncoding::Base64, MailEncoding::BinHex,
                                MailEncoding::QuotedPrintable, MailEncoding::UU}) {
        for (const int compression : {0, 9}) {
            SCOPED_TRACE(QStringLiteral("encoding %1, compression %2")
                             .arg(static_cast<int>(encoding))
                             .arg(compression)
                             .toStdString());
            account.encoding = encoding;  // read at the send, as changed preferences are
            account.compression = compression;
            mail.NewMessage();
            mail.SendProjectFile(file);
            ASSERT_NE(mail.ComposeWindow(), nullptr);
            mail.ComposeWindow()->SetTo("Bob <bob@example.net>");
            // The spy has to be there before the click, or a signal given early would be missed.
            QSignalSpy finished(&mail, &KallowMail::SendFinished);
            mail.ComposeWindow()->findChild<QPushButton*>("cmdSend")->click();
            // wait() runs the event loop, on which the transfer depends, for at most ten seconds.
            ASSERT_TRUE(finished.wait(10000));
            ASSERT_TRUE(finished[0][0].toBool()) << LastPrompt().toStdString();
            EXPECT_EQ(LastPrompt(), "The message was sent.");
            ++sent;

            // value() gives an empty array if the message never came, so the checks below fail
            // instead of the program stopping on a bad index.
            const QByteArray message = sink.Messages().value(sent - 1);
            EXPECT_TRUE(message.contains("From: \"Ann Lee\" <ann@example.net>"));
            EXPECT_TRUE(message.contains("Organization: Lee Cable"));
            const ReceivedMail received = mime::Parse(message);
            ASSERT_EQ(received.attachments.size(), 1);
            EXPECT_EQ(received.attachments[0].name, "Plan.dsgn");
            EXPECT_EQ(received.attachments[0].data, data);
            // The compressed attachment travels under a name with ".gz", and Parse takes it off
            // again, as the name check above shows.
            EXPECT_EQ(message.contains(".gz"), compression > 0);
        }
    }
    // The commands of all eight sends together, so these checks ask for at least one occurrence
    // only.
    const QStringList commands = sink.Commands();
    EXPECT_TRUE(commands.contains("MAIL FROM:<ann@example.net>"));
    EXPECT_TRUE(commands.contains("RCPT TO:<bob@example.net>"));
    EXPECT_TRUE(commands.filter("AUTH").size() >= 1);  // the POP login serves SMTP too
}

TEST_F(MailExchangeTest, PasswordForAPlainRemoteServerIsRefusedBeforeConnecting) {
    struct Case {
        const char* server;
        const char* password;
        bool refused;
    };
    const Case cases[] = {
        {"smtp://mail.example.net", "secret", true},
        {"smtp://mail.example.net:2525", "secret", true},
        {"mail.example.net", "secret", false},  // encryption is then required
        {"smtps://mail.example.net", "secret", false},
        {"smtp://127.0.0.1:2525", "secret", false},
        {"smtp://mail.example.net", "", false},
    };
    for (const auto& c : cases) {
        MailTransferRequest request;
        QString error;
        request.server = *MailServer::Parse(c.server, true, &error);
        request.password = c.password;
        EXPECT_EQ(MailTransport::Refusal(request).has_value(), c.refused) << c.server;
    }
    QString error;
    EXPECT_FALSE(MailServer::Parse("http://mail.example.net", true, &error));
    EXPECT_FALSE(MailServer::Parse("pop3://mail.example.net", true, &error));
    EXPECT_TRUE(MailServer::Parse("pop3s://mail.example.net:995", false, &error));

    // 192.0.2.1 is reserved for documentation: a connection attempt would hang, not fail.
    account.smtpServer = "smtp://192.0.2.1";
    const QString file = WriteFile("Plan.dsgn", designBytes());
    mail.NewMessage();
    mail.SendProjectFile(file);
    mail.ComposeWindow()->SetTo("bob@example.net");
    QSignalSpy finished(&mail, &KallowMail::SendFinished);
    QElapsedTimer clock;
    clock.start();
    mail.ComposeWindow()->findChild<QPushButton*>("cmdSend")->click();
    ASSERT_TRUE(finished.wait(5000));
    // Far less than a connection attempt to the reserved address would take, so a quick end shows
    // that none was waited for.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_TRUE(LastPrompt().contains("The password is not sent")) << LastPrompt().toStdString();
    // Nothing typed is lost: the window stays with its attachment.
    ASSERT_NE(mail.ComposeWindow(), nullptr);
    EXPECT_EQ(mail.ComposeWindow()->Attachment(), file);
}

TEST_F(MailExchangeTest, ToLineThatIsNoAddressListSendsNothing) {
    SmtpSink sink;
    account.smtpServer = sink.Address();
    // Nothing at all, a name without a domain, a blank inside the address, and a list with one
    // good and one bad entry: a single bad one stops the whole message, the good recipient
    // included.
    for (const char* to : {"", "bob", "bob smith@example.net", "a@b.net, <x y@z.net>"}) {
        mail.NewMessage();
        mail.ComposeWindow()->SetTo(to);
        QSignalSpy finished(&mail, &KallowMail::SendFinished);
        mail.ComposeWindow()->findChild<QPushButton*>("cmdSend")->click();
        // No wait() here: the refusal comes within the click itself, and a wait started afterwards
        // would look for a second signal.
        ASSERT_EQ(finished.size(), 1) << to;  // refused at once
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_TRUE(LastPrompt().startsWith("Enter the address")) << to;
    }
    EXPECT_TRUE(sink.Messages().isEmpty());
}

// Adds a mailbox of two messages, of which only the first carries a design. The tests set the
// answer to the question first, then call Check, then look at the opened projects, the files in
// the received folder and the DELE commands.
class MailCheckTest : public MailExchangeTest {
  protected:
    QList<QByteArray> Mailbox() {
        OutgoingMail project;
        project.fromAddress = "bob@example.net";
        project.to = {"ann@example.net"};
        project.subject = "Your plan";
        // The name tries to climb out of the folder; the tests expect only "x.dsgn" of it to be
        // used.
        project.attachmentName = "../../x.dsgn";
        project.attachment = designBytes();
        project.encoding = MailEncoding::UU;
        project.compression = 9;
        OutgoingMail plain;
        plain.fromAddress = "carl@example.net";
        plain.to = {"ann@example.net"};
        plain.subject = "Lunch";
        // The lone dot has to survive POP3, where such a line would otherwise end the message.
        plain.body = "At noon.\r\n.\r\nSee you.";
        return {mime::Compose(project), mime::Compose(plain)};
    }
    // Covers every session the sink has served so far, not just the latest check.
    QStringList Deleted(const Pop3Sink& sink) const {
        return sink.Commands().filter(QRegularExpression("^DELE"));
    }
    // True when the check ended within ten seconds and reported success. `opened` is only tested
    // for being connected; how many projects were opened is for the caller to check.
    bool Check(QSignalSpy& opened) {
        QSignalSpy finished(&mail, &KallowMail::CheckFinished);
        mail.CheckMail(true);
        return finished.wait(10000) && finished[0][0].toBool() && opened.isValid();
    }
};

TEST_F(MailCheckTest, ReceivedProjectIsOfferedSavedUnderItsBaseNameAndOpened) {
    Pop3Sink sink(Mailbox());
    account.popServer = sink.Address();
    const QString received = QDir(KallowMail::ReceivedFolder()).filePath("x.dsgn");
    QDir().mkpath(KallowMail::ReceivedFolder());
    {
        // Takes the name "x.dsgn" beforehand, so the received design must go to "x (2).dsgn".
        // Reading this file again at the end shows that it was not overwritten.
        QFile earlier(received);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier design");
    }
    QSignalSpy opened(&mail, &KallowMail::OpenProject);
    // Set before the check, as the question comes up while Check runs the event loop.
    prompts->AnswerMessage(MessageAnswer::Yes);
    ASSERT_TRUE(Check(opened)) << LastPrompt().toStdString();

    ASSERT_EQ(opened.size(), 1);
    const QString path = opened[0][0].toString();
    EXPECT_EQ(path, QDir(KallowMail::ReceivedFolder()).filePath("x (2).dsgn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), designBytes());
    QFile earlier(received);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier design");
    ASSERT_EQ(prompts->Prompts().size(), 1u);  // one question, for the one design
    EXPECT_TRUE(prompts->Prompts()[0].text.contains("\"x.dsgn\""));
    EXPECT_TRUE(Deleted(sink).isEmpty());  // "Delete From Server" is off
}

TEST_F(MailCheckTest, DeletesOnlyTheHandledMessageAndOnlyWhenAsked) {
    // One sink serves both checks. It acknowledges DELE but keeps its messages, so the second
    // check finds the same mailbox as the first.
    Pop3Sink sink(Mailbox());
    account.popServer = sink.Address();
    account.deleteFromServer = true;
    QSignalSpy opened(&mail, &KallowMail::OpenProject);

    prompts->AnswerMessage(MessageAnswer::No);  // declined: nothing saved, nothing deleted
    ASSERT_TRUE(Check(opened));
    EXPECT_EQ(opened.size(), 0);
    EXPECT_FALSE(QDir(KallowMail::ReceivedFolder()).exists("x.dsgn"));
    EXPECT_TRUE(Deleted(sink).isEmpty());

    prompts->AnswerMessage(MessageAnswer::Yes);
    ASSERT_TRUE(Check(opened));
    EXPECT_EQ(opened.size(), 1);
    // The design is the first message, and POP3 counts from 1.
    EXPECT_EQ(Deleted(sink), QStringList{"DELE 1"});  // never the plain message
    // A POP3 server carries out deletions only after QUIT; a connection that is just dropped
    // leaves the messages in place.
    EXPECT_TRUE(sink.Commands().contains("QUIT"));
}

TEST(SaveReceivedTest, MailedNamesNeverChooseThePath) {
    QTemporaryDir folder;
    // Only the part after the last slash or backslash counts, and it must end in a design's
    // extension. "plan.dsgn.exe" fails on its real ending, ".hidden.dsgn" on its leading dot
    // although its ending is right.
    const struct {
        const char* name;
        const char* saved;  // nullptr: refused
    } cases[] = {
        {"../../x.dsgn", "x.dsgn"}, {"..\\..\\evil\\y.DES", "y.DES"},
        {"/etc/z.dsgn", "z.dsgn"},  {"notes.txt", nullptr},
        {"run.sh", nullptr},        {"..", nullptr},
        {".hidden.dsgn", nullptr},  {"plan.dsgn.exe", nullptr},
    };
    for (const auto& c : cases) {
        QString error;
        const QString path = SaveReceived(folder.path(), c.name, "data", &error);
        if (c.saved) {
            EXPECT_EQ(path, QDir(folder.path()).filePath(c.saved)) << c.name;
        } else {
            EXPECT_TRUE(path.isEmpty()) << c.name;
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // One file for each accepted name, and nothing left behind by the five refused ones.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

// The two windows as pictures, for a look at their layout: ORVANE_PNG_DIR names the folder.
TEST_F(MailExchangeTest, ComposeAndInformationWindowsRender) {
    // Without the variable the pictures go into the temporary folder and disappear with it, so an
    // ordinary run only checks that they can be drawn and saved.
    const QString out = qEnvironmentVariable("ORVANE_PNG_DIR", folder.path());
    mail.NewMessage();
    mail.SendProjectFile(WriteFile("Plan.dsgn", designBytes()));
    mail.ComposeWindow()->SetTo("Bob Miller <bob@example.net>");
    mail.ComposeWindow()->SetBody("Here is the plan for the east side.\n\nAnn");
    EXPECT_TRUE(mail.ComposeWindow()->grab().save(out + "/compose.png"));
    const auto info = KallowSystemInfo::NewWindow();
    info->show();
    EXPECT_TRUE(info->grab().save(out + "/systeminfo.png"));
    const auto facts = SystemFacts();
    // Must stop the test when it fails, since the next line reads element 9.
    ASSERT_GE(facts.size(), 10);
    EXPECT_EQ(facts[9].first, "Session bus answers");
}

TEST_F(MailExchangeTest, TheComposeWindowClosesOnEscapeAndLeavesTheProgramFreeToEnd) {
    mail.SupportMessage();
    // A QPointer turns null when the window is deleted, so the wait at the end asks for more than
    // a hidden window.
    QPointer<MailComposeWindow> compose = mail.ComposeWindow();
    ASSERT_NE(compose, nullptr);
    compose->show();
    compose->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(compose));
    // Only the main window keeps the program running.
    EXPECT_FALSE(compose->testAttribute(Qt::WA_QuitOnClose));
    // The key goes to the text field, where a user would be typing, so the field must not keep
    // Escape to itself.
    QTest::keyClick(compose->findChild<QWidget*>("txtBody"), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return compose.isNull(); }, 30000));
}

TEST_F(MailExchangeTest, SupportMessageCarriesTheConfigurationButNoMailSettings) {
    QDir().mkpath(folder.filePath("data/mail"));
    QFile address(folder.filePath("data/mail/support-address"));
    ASSERT_TRUE(address.open(QIODevice::WriteOnly));
    // The line end is part of the file on purpose: To() is expected to give the address without
    // it.
    address.write("support@orvane.example\n");
    address.close();
    qputenv("ORVANE_DATA_DIR", folder.filePath("data/").toUtf8());
    QDir().mkpath(folder.filePath("user"));
    QFile settings(folder.filePath("user/settings.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // One password stands outside section 10, so leaving out that section alone would not be
    // enough. Both values start with "hidden", which lets one check below cover them, while
    // AutoSave shows that the other settings do get through.
    settings.write(
        "[1]\nAutoSave=1\nSome Password=hidden1\n[10]\nAddress=ann@example.net\n"
        "POP Password=hidden2\n");
    settings.close();
    qputenv("ORVANE_CONFIG_DIR", folder.filePath("user").toUtf8());

    mail.SupportMessage();
    // Unset before the first ASSERT, which could otherwise leave the test early and pass the
    // folder on to later tests.
    qunsetenv("ORVANE_DATA_DIR");
    ASSERT_NE(mail.ComposeWindow(), nullptr);
    EXPECT_EQ(mail.ComposeWindow()->To(), "support@orvane.example");
    const QString body = mail.ComposeWindow()->Body();
    EXPECT_TRUE(body.contains("Program:"));
    EXPECT_TRUE(body.contains("AutoSave=1")) << body.toStdString();
    EXPECT_FALSE(body.contains("hidden"));
    EXPECT_FALSE(body.contains("ann@example.net"));
}

}  // namespace
}  // namespace kallow
