/*
 * Implements the shell's outside tools on Qt: mail, started programs, reports, the CAD bridge, and
 * the help, About and web page requests. Mail, CAD and report objects are handed over to the
 * caller, while the process launcher is a member that is only lent. A started program passes from
 * the launcher to a QtChildProcess handle, which settles when its QProcess is deleted. The mail
 * object gets its account through a function that reads the options afresh at each call.
 */
#include "windows/shared/QtOutsideTools.h"
#include "windows/report/QtReportModule.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <automation/Error.h>
#include <kallow/KallowDialog.h>
#include <kallow/KallowMail.h>
#include <kallow/KallowSystemInfo.h>
#include <kallow/PromptService.h>

#include "shell/AppClass.h"
#include "shell/Options.h"

namespace orvdesk {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The mail object of the controller; a received project goes to the controller's open road.
class QtMailClient : public MailClient {
  public:
    // The account is given as a function and not as a value, so changed preferences count from its
    // next call. It holds the controller by reference, so the controller must outlive this object.
    explicit QtMailClient(AppClass& app) : mail_([&app] { return MailAccountOf(app.Options()); }) {
        QObject::connect(
            &mail_, &kallow::KallowMail::OpenProject, &mail_,
            [&app](const QString& file) { app.mEmail_OpenProject(file.toStdString()); });
    }
    void NewMessage() override { mail_.NewMessage(); }
    void SendProjectFile(const std::string& projectFile) override {
        mail_.SendProjectFile(qt(projectFile));
    }
    void CheckMail(bool interactive) override { mail_.CheckMail(interactive); }
    void SupportMessage() override { mail_.SupportMessage(); }

  private:
    kallow::KallowMail mail_;
};

// A started program. Dropping the handle stops listening; a program still running goes on, its
// process object going once it ends.
class QtChildProcess : public ChildProcess {
  public:
    QtChildProcess(QProcess* process, QMetaObject::Connection finished)
        : process_(process), finished_(finished) {}
    ~QtChildProcess() override {
        // Cut first, so the caller's callback can't run once the handle has gone.
        QObject::disconnect(finished_);
        if (!process_)
            return;
        // An ended process will not emit finished again, so its deletion is asked for here. It is
        // deferred because the handle may be dropped from inside the finished callback itself.
        if (process_->state() == QProcess::NotRunning) {
            process_->deleteLater();
        } else {
            // Deleting a QProcess whose program still runs would kill the program, so the deletion
            // waits for its end.
            QObject::connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        }
    }
    bool Running() const override { return process_ && process_->state() != QProcess::NotRunning; }

  private:
    // Turns null if the process object is deleted elsewhere; Running then says false and the
    // destructor leaves it alone.
    QPointer<QProcess> process_;
    QMetaObject::Connection finished_;
};

class QtProcessLauncher : public ProcessLauncher {
  public:
    // Blocks until the program has started or failed to. The callback must hold a function, as
    // calling an empty one throws.
    std::unique_ptr<ChildProcess> Start(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::function<void()> finished) override {
        // It has no parent, so until the handle is made this method must delete it on failure.
        auto* process = new QProcess;
        QStringList list;
        for (const auto& argument : arguments)
            list << qt(argument);
        process->setProgram(qt(program));
        // Arguments go over as a list, without a shell, so one with spaces such as "my file.txt"
        // arrives whole and needs no quotes.
        process->setArguments(list);
        process->start();
        if (!process->waitForStarted()) {
            // The reason is copied out before the process object that holds it is deleted.
            const std::string why = process->errorString().toStdString();
            delete process;
            throw automation::Error(
                automation::platform_error::CannotCreateObject, "Orvdesk.PellanEditor",
                "The equipment editor " + program + " could not be started: " + why);
        }
        // Connected only after a successful start, so a program that can't be started is reported
        // by the exception alone.
        auto connection =
            QObject::connect(process, &QProcess::finished, process, [finished] { finished(); });
        return std::make_unique<QtChildProcess>(process, connection);
    }
};

class QtOutsideTools : public OutsideTools {
  public:
    explicit QtOutsideTools(CadBridgeAccess cad) : cad_(std::move(cad)) {}

    std::unique_ptr<CADTools> NewCADTools() override {
        // The lender is asked for anew with each CAD object; without a lender function the client
        // gets null.
        return std::make_unique<CadToolsClient>(cad_.lender ? cad_.lender() : nullptr, cad_.starter,
                                                cad_.waits);
    }
    std::unique_ptr<ReportModule> NewReportModule() override { return NewQtReportModule(); }
    std::unique_ptr<MailClient> NewMail(AppClass& app) override {
        return std::make_unique<QtMailClient>(app);
    }
    // The launcher belongs to this object, so the pointer must not be deleted or used after it.
    ProcessLauncher* Processes() override { return &launcher_; }
    void ShowAbout(const std::string& title, std::int32_t major, std::int32_t minor,
                   std::int32_t revision) override {
        kallow::KallowAbout about;
        // The owner is whichever window is active at the call, and null when none of the program's
        // windows is.
        about.OwnerWindow = QApplication::activeWindow();
        about.Title = qt(title);
        about.Major = major;
        about.Minor = minor;
        about.Revision = revision;
        about.Show();
    }
    void ShowHelp(std::int32_t command) override {
        kallow::KallowDialog help;
        help.OwnerWindow = QApplication::activeWindow();
        help.HelpCommand = command;
        help.HelpWindow();
    }
    void ShowSystemInfo() override {
        kallow::KallowSystemInfo info;
        info.OwnerWindow = QApplication::activeWindow();
        info.Show();
    }
    void OpenWebAddress(const std::string& address) override {
        // Strict parsing makes a malformed address an invalid QUrl instead of a repaired guess.
        kallow::PromptService::Current().OpenWebPage(QApplication::activeWindow(),
                                                     QUrl(qt(address), QUrl::StrictMode));
    }

  private:
    CadBridgeAccess cad_;
    QtProcessLauncher launcher_;
};

}  // namespace

kallow::MailAccount MailAccountOf(const Options& options) {
    kallow::MailAccount account;
    account.userName = qt(options.EmailUserName());
    account.address = qt(options.EmailAddress());
    account.organization = qt(options.EmailOrganization());
    account.smtpServer = qt(options.EmailSMTPServer());
    account.popServer = qt(options.EmailPOPServer());
    account.popAccount = qt(options.EmailPOPAccount());
    account.password = qt(options.EmailPOPPassword());
    const std::int32_t encoding = options.EmailAttachmentEncoding();
    // Only 0 to 3 are cast to an encoding: 2 is taken as it is, while -1 or 4 falls back to
    // Base64.
    account.encoding = encoding >= 0 && encoding <= 3 ? static_cast<kallow::MailEncoding>(encoding)
                                                      : kallow::MailEncoding::Base64;
    account.compression = options.EmailCompressionLevel();
    account.deleteFromServer = options.EmailDeleteFromServer();
    return account;
}

std::unique_ptr<OutsideTools> NewQtOutsideTools(CadBridgeAccess cad) {
    return std::make_unique<QtOutsideTools>(std::move(cad));
}

}  // namespace orvdesk
