#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "MailCoders.h"

namespace kallow {

class MailComposeWindow;
class MailTransport;

// The e-mail account, read afresh at every use so that changed preferences count at once. The
// POP account and password also log in to the SMTP server.
struct MailAccount {
    QString userName;
    QString address;
    QString organization;
    QString smtpServer;
    QString popServer;
    QString popAccount;
    QString password;
    MailEncoding encoding = MailEncoding::Base64;
    int compression = 9;
    bool deleteFromServer = false;
};

// The mail object: a modeless compose window that sends through SMTP, and a mailbox check
// through POP3 that offers each design received, saves it under Received in the per-user folder
// and raises OpenProject for it. Every outcome is told through the prompt service.
class KallowMail : public QObject {
    Q_OBJECT
  public:
    using AccountSource = std::function<MailAccount()>;

    explicit KallowMail(AccountSource account, QObject* parent = nullptr);
    ~KallowMail() override;

    // Opens the compose window, emptied.
    void NewMessage();
    // Attaches the project file to the open message (opening one when needed).
    void SendProjectFile(const QString& projectFile);
    // Checks the mailbox; `interactive` also tells when nothing arrived.
    void CheckMail(bool interactive);
    // A message to the installation's support address with the program's configuration and its
    // latest log entries.
    void SupportMessage();

    // The compose window while one is open.
    MailComposeWindow* ComposeWindow() const;
    bool Busy() const;

    // The folder received designs are saved in, and the extensions accepted as designs.
    static QString ReceivedFolder();
    static bool IsDesignFile(const QString& name);

  signals:
    void OpenProject(const QString& projectFile);
    // A send or a mailbox check has ended; for status texts and tests.
    void SendFinished(bool ok);
    void CheckFinished(bool ok);

  private:
    struct Check;

    void send();
    void tell(const QString& title, const QString& text, bool problem) const;
    void retrieved(int number, const QByteArray& message);
    void offerReceived();
    void endCheck(bool ok);

    AccountSource account_;
    QPointer<MailComposeWindow> compose_;
    std::unique_ptr<MailTransport> transport_;
    std::unique_ptr<Check> check_;
};

// A received design saved as `name`'s base name in `folder`, numbered when that name is taken;
// the saved path, or empty with `error` set.
QString SaveReceived(const QString& folder, const QString& name, const QByteArray& data,
                     QString* error);

}  // namespace kallow
