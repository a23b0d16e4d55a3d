#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kallow {

// A mail server as the designer writes it: "host", "host:port", or an smtp://, smtps://,
// pop3:// or pop3s:// address.
struct MailServer {
    QString host;
    int port = 0;
    // smtps:// or pop3s://: TLS from the start.
    bool implicitTls = false;
    // smtp:// or pop3:// written out: the designer asked for no encryption.
    bool plainAsked = false;

    // Parses `text` for SMTP (`smtp` true) or POP3; nothing with `error` set when it is no
    // server address of that kind.
    static std::optional<MailServer> Parse(const QString& text, bool smtp, QString* error);
    bool Loopback() const;
    QString Url(bool smtp) const;
};

// What one transfer needs: the server, the login and, for SMTP, the envelope and message.
struct MailTransferRequest {
    MailServer server;
    bool smtp = true;
    QString user;
    QString password;
    // SMTP
    QString from;
    QStringList recipients;
    QByteArray message;
    // POP3: "" lists the mailbox, "n" retrieves message n; with `dele` message n is deleted.
    QString item;
    bool dele = false;
};

// Runs SMTP and POP3 transfers through libcurl's multi interface, one step per tick of a timer
// on the caller's event loop: no thread, no waiting. Transfers queue and run one after another
// on one connection where the server allows it, so a POP3 session's deletions are committed when
// the session ends.
class MailTransport : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(bool ok, const QString& error, const QByteArray& received)>;

    explicit MailTransport(QObject* parent = nullptr);
    ~MailTransport() override;

    // A password only travels encrypted, unless the server is this machine: a transfer that
    // would send one in the clear is refused here, before any connection, with the reason.
    static std::optional<QString> Refusal(const MailTransferRequest& request);

    void Run(const MailTransferRequest& request, Done done);
    // Ends the session (POP3 QUIT commits deletions) once the queue is empty.
    void Close();
    bool Busy() const;

  private:
    struct Transfer;
    void startNext();
    void tick();
    void finish(bool ok, const QString& error);

    void* multi_ = nullptr;
    QTimer timer_;
    std::unique_ptr<Transfer> current_;
    QList<std::pair<MailTransferRequest, Done>> queue_;
};

}  // namespace kallow
