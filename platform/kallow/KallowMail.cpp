/*
 * Sends mail from a compose window and checks a mailbox for design files, with MailTransport doing
 * the transfers and reporting through callbacks. Sending checks the account and the fields,
 * composes the message and runs one SMTP transfer. A check runs in stages, each started by the
 * callback of the one before: list the mailbox, fetch each message, offer the designs found, then
 * delete the handled messages if the account asks for it. check_ holds the state of that chain
 * from the first request until endCheck() and also bars a second check. Both paths end with a
 * signal that carries the outcome.
 */
#include "KallowMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>

#include <zemtra/ZemtraSettings.h>

#include "KallowSystemInfo.h"
#include "MailComposeWindow.h"
#include "MailMessage.h"
#include "MailTransport.h"
#include "PromptService.h"

namespace kallow {
namespace {

const QString kSendTitle = QStringLiteral("Send Email");
const QString kCheckTitle = QStringLiteral("Check Email");

std::optional<MailServer> serverOf(const QString& text, bool smtp, QString* error) {
    return MailServer::Parse(text, smtp, error);
}

// The addresses of the To line; nothing when one of them is no plain address (blanks or control
// characters would end up in the SMTP commands).
QStringList recipientsOf(const QString& to) {
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s<>\\x00-\\x1f]+@[^\\s<>\\x00-\\x1f]+$"));
    QStringList addresses;
    for (const QString& part : to.split(QRegularExpression("[,;]"), Qt::SkipEmptyParts)) {
        const QString address = mime::AddressOf(part);
        // Empty pieces are skipped, so a trailing comma does no harm.
        if (address.isEmpty())
            continue;
        // One bad address empties the whole list, so the message is not sent to just some of the
        // people named.
        if (!plain.match(address).hasMatch())
            return {};
        addresses << address;
    }
    return addresses;
}

}  // namespace

// One mailbox check: the numbers on the server, what came back, and which to delete.
struct KallowMail::Check {
    // A copy taken at the start, so preferences changed during the check do not mix two accounts.
    MailAccount account;
    MailServer server;
    bool interactive = false;
    // Transfers still to be answered; used first for the fetches and then again for the deletions.
    // The callback that brings it to 0 starts the next stage.
    int pending = 0;
    // Keyed by the message's number on the server, which a deletion needs later; the map also has
    // the designs offered in that order.
    std::map<int, QByteArray> messages;
    // Set by a failed fetch or deletion and not reset: the rest of the check goes on, but its
    // outcome is a failure.
    bool failed = false;
    QString error;
};

// The account is kept as a function and asked for at each send and check, so changed preferences
// apply without a new KallowMail.
KallowMail::KallowMail(AccountSource account, QObject* parent)
    : QObject(parent),
      account_(std::move(account)),
      transport_(std::make_unique<MailTransport>()) {}

// The compose window is created without a parent, so no other widget would delete it if it is
// still open.
KallowMail::~KallowMail() {
    delete compose_.data();
}

MailComposeWindow* KallowMail::ComposeWindow() const {
    return compose_.data();
}

// check_ covers the time when no transfer runs but the check is not over, such as while the user
// is asked about a design.
bool KallowMail::Busy() const {
    return transport_->Busy() || check_;
}

// The name is joined on without a separator, so UserFolder() has to end in one.
QString KallowMail::ReceivedFolder() {
    return QString::fromStdString(zemtra::ZemtraSettings::UserFolder()) + "Received";
}

// Only the part after the last dot counts, in any case: "Plan.DSGN" is a design file,
// "plan.dsgn.exe" is not.
bool KallowMail::IsDesignFile(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == "dsgn" || suffix == "des";
}

void KallowMail::tell(const QString& title, const QString& text, bool problem) const {
    PromptService::Current().Message(compose_.data(), title, text, MessageButtons::Ok,
                                     problem ? MessageIcon::Warning : MessageIcon::Information);
}

// An open window is reused and emptied, including anything already typed. A closed one deletes
// itself, so a new one is made and connected.
void KallowMail::NewMessage() {
    if (!compose_) {
        compose_ = new MailComposeWindow;
        compose_->setAttribute(Qt::WA_DeleteOnClose);
        connect(compose_.data(), &MailComposeWindow::SendClicked, this, &KallowMail::send);
    }
    compose_->SetTo(QString());
    compose_->SetSubject(QString());
    compose_->SetBody(QString());
    compose_->SetAttachment(QString());
    compose_->SetSending(false);
    PromptService::Current().ShowDialog(*compose_);
}

// A message already being written is kept: only its attachment is replaced, and the file's name
// becomes the subject only where there is none.
void KallowMail::SendProjectFile(const QString& projectFile) {
    if (!compose_)
        NewMessage();
    compose_->SetAttachment(projectFile);
    if (compose_->Subject().isEmpty() && !projectFile.isEmpty())
        compose_->SetSubject(QFileInfo(projectFile).fileName());
}

void KallowMail::SupportMessage() {
    // Has to come first, since it empties the fields filled below.
    NewMessage();
    compose_->SetTo(SupportAddress());
    compose_->SetSubject(tr("Orvane support request"));
    compose_->SetBody("\n\n" + SupportReport());
}

// Each check overwrites error, so with several problems the user sees the one found last: with
// both the recipient and the own address missing, the own address is asked for.
void KallowMail::send() {
    if (!compose_ || transport_->Busy())
        return;
    const MailAccount account = account_();
    QString error;
    const auto server = serverOf(account.smtpServer, true, &error);
    const QStringList recipients = recipientsOf(compose_->To());
    if (server && recipients.isEmpty())
        error = tr("Enter the address to send the message to, as name@example.net.");
    if (server && account.address.trimmed().isEmpty())
        error = tr("Enter your e-mail address under Preferences, E-mail.");
    OutgoingMail mail;
    // The file is read only once the rest is in order, and in full before the transfer starts, so
    // later changes to it do not reach the message.
    if (error.isEmpty() && !compose_->Attachment().isEmpty()) {
        QFile file(compose_->Attachment());
        if (!file.open(QIODevice::ReadOnly)) {
            error = tr("The file %1 could not be read: %2")
                        .arg(compose_->Attachment(), file.errorString());
        } else {
            mail.attachment = file.readAll();
            mail.attachmentName = QFileInfo(file.fileName()).fileName();
        }
    }
    // The dereference of server further down relies on this return: a failed Parse has to leave a
    // text in error.
    if (!error.isEmpty()) {
        tell(kSendTitle, error, true);
        emit SendFinished(false);
        return;
    }
    mail.fromName = account.userName;
    mail.fromAddress = account.address.trimmed();
    mail.organization = account.organization;
    mail.to = recipients;
    mail.subject = compose_->Subject();
    mail.body = compose_->Body();
    mail.encoding = account.encoding;
    mail.compression = account.compression;

    MailTransferRequest request;
    request.server = *server;
    request.smtp = true;
    // The mailbox's user name and password serve for the SMTP server too.
    request.user = account.popAccount;
    request.password = account.password;
    request.from = mail.fromAddress;
    request.recipients = recipients;
    request.message = mime::Compose(mail);
    // Set before Run(), so that the callback's reset comes after it.
    compose_->SetSending(true);
    transport_->Run(request, [this](bool ok, const QString& why, const QByteArray&) {
        transport_->Close();
        // The user may have closed the window during the transfer, so it is tested again before
        // each use here.
        if (compose_)
            compose_->SetSending(false);
        if (ok) {
            // The message is gone: the window has done its work.
            if (compose_)
                compose_->close();
            tell(kSendTitle, tr("The message was sent."), false);
        } else {
            // The window stays with everything typed, so the designer can try again.
            tell(kSendTitle, tr("The message could not be sent: %1").arg(why), true);
        }
        emit SendFinished(ok);
    });
}

// A call during a running check returns without a message and without CheckFinished. `interactive`
// only governs the notes that nothing has come; failures are shown either way.
void KallowMail::CheckMail(bool interactive) {
    if (check_)
        return;
    auto check = std::make_unique<Check>();
    check->account = account_();
    check->interactive = interactive;
    QString error;
    const auto server = serverOf(check->account.popServer, false, &error);
    if (!server) {
        tell(kCheckTitle, error, true);
        emit CheckFinished(false);
        return;
    }
    check->server = *server;
    // Stored before the first Run(), because the callbacks work on check_.
    check_ = std::move(check);

    // With no item set the request brings the mailbox's list; the copies made from it below name
    // one message each.
    MailTransferRequest list;
    list.server = check_->server;
    list.smtp = false;
    list.user = check_->account.popAccount;
    list.password = check_->account.password;
    transport_->Run(list, [this, list](bool ok, const QString& why, const QByteArray& received) {
        if (!ok) {
            check_->failed = true;
            check_->error = why;
            endCheck(false);
            return;
        }
        // Takes the number from lines of the form "number size": "3 1520" gives 3. A line such as
        // "+OK 2 messages" does not start with a digit and is passed over.
        static const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\s+\\d+"),
                                              QRegularExpression::MultilineOption);
        QList<int> numbers;
        auto matches = entry.globalMatch(QString::fromLatin1(received));
        while (matches.hasNext())
            numbers << matches.next().captured(1).toInt();
        if (numbers.isEmpty()) {
            endCheck(true);
            return;
        }
        // The full count is set before any fetch starts, so an early answer cannot bring it to 0
        // while others are still to be queued.
        check_->pending = static_cast<int>(numbers.size());
        for (const int number : numbers) {
            MailTransferRequest retrieve = list;
            retrieve.item = QString::number(number);
            transport_->Run(retrieve, [this, number](bool fetched, const QString& reason,
                                                     const QByteArray& message) {
                if (fetched) {
                    check_->messages[number] = message;
                } else {
                    // A failed fetch still counts down, so the messages that did arrive are
                    // offered and the failure is reported at the end.
                    check_->failed = true;
                    check_->error = reason;
                }
                if (--check_->pending == 0)
                    offerReceived();
            });
        }
    });
}

// Asks about each design in turn, saves and opens those accepted, and notes which messages may be
// deleted. check_ stays set while a box is open, so a CheckMail() from there returns at once and
// leaves the messages being walked alone.
void KallowMail::offerReceived() {
    QList<int> handled;
    int designs = 0;
    for (const auto& [number, raw] : check_->messages) {
        const ReceivedMail mail = mime::Parse(raw);
        // One design refused or not saved keeps the whole message on the server, even if its other
        // designs were saved.
        bool keepOnServer = false;
        bool any = false;
        for (const auto& attachment : mail.attachments) {
            if (!IsDesignFile(attachment.name))
                continue;
            any = true;
            ++designs;
            // Shows only the last part of the name, as SaveReceived() keeps it: "work\Plan.dsgn"
            // is shown as "Plan.dsgn".
            const QString shown = QFileInfo(QString(attachment.name).replace('\\', '/')).fileName();
            const auto answer = PromptService::Current().Message(
                nullptr, kCheckTitle,
                tr("The design \"%1\" has arrived from %2 (%3). Save and open it?")
                    .arg(shown, mail.from, mail.subject),
                MessageButtons::YesNo, MessageIcon::Question);
            if (answer != MessageAnswer::Yes) {
                keepOnServer = true;
                continue;
            }
            QString error;
            const QString saved =
                SaveReceived(ReceivedFolder(), attachment.name, attachment.data, &error);
            if (saved.isEmpty()) {
                keepOnServer = true;
                tell(kCheckTitle, error, true);
                continue;
            }
            emit OpenProject(saved);
        }
        // Only a message whose designs were all saved may go: other mail is not shown here.
        if (any && !keepOnServer)
            handled << number;
    }
    // The transport has not been closed since the listing, because POP3 message numbers hold only
    // within one session.
    if (check_->account.deleteFromServer && !handled.isEmpty()) {
        check_->pending = static_cast<int>(handled.size());
        for (const int number : handled) {
            MailTransferRequest dele;
            dele.server = check_->server;
            dele.smtp = false;
            dele.user = check_->account.popAccount;
            dele.password = check_->account.password;
            dele.item = QString::number(number);
            dele.dele = true;
            transport_->Run(dele, [this](bool ok, const QString& why, const QByteArray&) {
                if (!ok) {
                    // The designs are already saved and opened by now, but a failed deletion still
                    // makes the check end as failed.
                    check_->failed = true;
                    check_->error = why;
                }
                if (--check_->pending == 0)
                    endCheck(!check_->failed);
            });
        }
        return;
    }
    // Without a failure at least one message was fetched, so endCheck() does not add its "No new
    // mail." to this note.
    if (designs == 0 && check_->interactive && !check_->failed)
        tell(kCheckTitle, tr("No designs have arrived."), false);
    endCheck(!check_->failed);
}

void KallowMail::endCheck(bool ok) {
    transport_->Close();
    // Moved out before the box and the signal, so check_ is already empty when they run and a
    // receiver of CheckFinished can start the next check.
    const std::unique_ptr<Check> check = std::move(check_);
    if (!ok)
        tell(kCheckTitle, tr("The mailbox could not be checked: %1").arg(check->error), true);
    else if (check->messages.empty() && check->interactive)
        tell(kCheckTitle, tr("No new mail."), false);
    emit CheckFinished(ok);
}

// Returns the path of the new file, or an empty string with the reason in error, which may be
// null.
QString SaveReceived(const QString& folder, const QString& name, const QByteArray& data,
                     QString* error) {
    // The sender's name never chooses the folder: only its last part is kept.
    QString base = QFileInfo(QString(name).replace('\\', '/')).fileName();
    base.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
    // Tested after the control characters are gone, so the check applies to the name that is
    // really used. A leading dot is refused, as it would make a hidden file or one with no stem.
    if (base.isEmpty() || base.startsWith('.') || !KallowMail::IsDesignFile(base)) {
        if (error)
            *error = QObject::tr("\"%1\" is no design file name; nothing was saved.").arg(name);
        return {};
    }
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QObject::tr("The folder %1 could not be made.").arg(folder);
        return {};
    }
    // Splits at the last dot, so a second "Plan.v2.dsgn" is saved as "Plan.v2 (2).dsgn" and keeps
    // its suffix.
    const QFileInfo info(base);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix();
    // The first try uses the plain name, the later ones the numbers 2 to 999; after that the save
    // is given up.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = QDir(folder).filePath(
            n == 1 ? base : QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix));
        QFile file(candidate);
        // NewOnly: a file of that name, even one made meanwhile, is never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name leads to the next number. Another cause, such as a folder that
            // cannot be written to, would fail for each name alike.
            if (file.exists())
                continue;
            if (error)
                *error =
                    QObject::tr("%1 could not be saved: %2").arg(candidate, file.errorString());
            return {};
        }
        // QFile buffers its writes, so a full disk may show only at flush(). The partial file is
        // removed, and the reason is read first because close() clears it.
        if (file.write(data) != data.size() || !file.flush()) {
            const QString why = file.errorString();
            file.close();
            file.remove();
            if (error)
                *error = QObject::tr("%1 could not be saved: %2").arg(candidate, why);
            return {};
        }
        return candidate;
    }
    if (error)
        *error = QObject::tr("No free name for %1 in %2.").arg(base, folder);
    return {};
}

}  // namespace kallow
