/*
 * Reads server addresses and runs SMTP and POP3 transfers one at a time on a libcurl multi handle.
 * Run refuses or queues a request, startNext turns the first in the queue into an easy handle,
 * tick advances it, and finish releases it, starts the next and reports. A null `current_` means
 * that nothing is running, and startNext relies on that. Callbacks come from the event loop, never
 * from inside Run.
 */
#include "MailTransport.h"

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

namespace kallow {
namespace {

// Steps of the transfer in progress; libcurl does no more than it can without waiting.
constexpr int kTickMs = 10;

// The local static makes the initialisation run once per process, however many transports are
// created.
void globalInit() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// libcurl takes a returned count other than the one it passed as a write error and ends the
// transfer.
size_t writeInto(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

}  // namespace

// Owns what libcurl only points at while a transfer runs: the recipient list, the error buffer,
// the upload position and the received bytes. It must therefore stay at one address until its
// handle is removed; moving the unique_ptr does not move it.
struct MailTransport::Transfer {
    CURL* easy = nullptr;
    curl_slist* recipients = nullptr;
    QByteArray upload;
    qsizetype sent = 0;
    QByteArray received;
    Done done;
    char error[CURL_ERROR_SIZE] = {};

    // The handle goes first because it still refers to the recipient list.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(recipients);
    }

    // Hands out the next piece of the message; 0 marks its end. With a 16384-byte buffer, 40000
    // bytes go out as 16384, 16384 and 7232.
    static size_t read(char* buffer, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const qsizetype left = transfer->upload.size() - transfer->sent;
        const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
        std::memcpy(buffer, transfer->upload.constData() + transfer->sent, static_cast<size_t>(n));
        transfer->sent += n;
        return static_cast<size_t>(n);
    }
};

// A bare host leaves both TLS flags false, and startNext then chooses the encryption by password
// and host. A written scheme sets exactly one of them.
std::optional<MailServer> MailServer::Parse(const QString& text, bool smtp, QString* error) {
    const QString kind = smtp ? QStringLiteral("SMTP") : QStringLiteral("POP3");
    const QString trimmed = text.trimmed();
    const auto fail = [&](const QString& why) -> std::optional<MailServer> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (trimmed.isEmpty())
        return fail(QStringLiteral("No %1 server is set.").arg(kind));
    MailServer server;
    QUrl url;
    if (trimmed.contains("://")) {
        url = QUrl(trimmed, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const QString plain = smtp ? QStringLiteral("smtp") : QStringLiteral("pop3");
        if (scheme != plain && scheme != plain + "s")
            return fail(QStringLiteral("\"%1\" is no %2 server address.").arg(trimmed, kind));
        server.implicitTls = scheme.endsWith('s');
        server.plainAsked = !server.implicitTls;
    } else {
        // The made-up scheme only lets QUrl separate host and port: "mx.example.net:2525" gives
        // port 2525.
        url = QUrl("mail://" + trimmed, QUrl::StrictMode);
    }
    // The login travels in the request, so an address with user info is refused, as is one with
    // more than a "/" after the host.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != "/") || url.hasQuery() || url.hasFragment())
        return fail(QStringLiteral("\"%1\" is no %2 server address.").arg(trimmed, kind));
    server.host = url.host();
    // 0 stands for no port given; Url then leaves it out and libcurl uses the default of the
    // scheme.
    server.port = std::max(url.port(0), 0);
    return server;
}

// Judges the host as written, without a name lookup.
bool MailServer::Loopback() const {
    static const QRegularExpression ipv4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return host.compare("localhost", Qt::CaseInsensitive) == 0 || host == "::1" ||
           ipv4.match(host).hasMatch();
}

QString MailServer::Url(bool smtp) const {
    QString url = (smtp ? QStringLiteral("smtp") : QStringLiteral("pop3")) +
                  (implicitTls ? "s" : "") + "://" + (host.contains(':') ? "[" + host + "]" : host);
    if (port > 0)
        url += ":" + QString::number(port);
    return url;
}

MailTransport::MailTransport(QObject* parent) : QObject(parent) {
    globalInit();
    // The multi handle keeps the connection cache, which lets one transfer reuse the connection of
    // the one before.
    multi_ = curl_multi_init();
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &MailTransport::tick);
}

MailTransport::~MailTransport() {
    // The easy handle must leave the multi handle before either is cleaned up. Callbacks of
    // unfinished transfers are not called.
    if (current_)
        curl_multi_remove_handle(multi_, current_->easy);
    current_.reset();
    curl_multi_cleanup(multi_);
}

std::optional<QString> MailTransport::Refusal(const MailTransferRequest& request) {
    if (request.password.isEmpty() || request.server.implicitTls || request.server.Loopback() ||
        !request.server.plainAsked)
        return std::nullopt;
    return QStringLiteral(
               "The password is not sent to %1: the connection would not be encrypted. Write the "
               "server as %2s://%1, or as %1 alone so that encryption is required.")
        .arg(request.server.host, request.smtp ? "smtp" : "pop3");
}

bool MailTransport::Busy() const {
    return current_ || !queue_.isEmpty();
}

void MailTransport::Run(const MailTransferRequest& request, Done done) {
    if (const auto refusal = Refusal(request)) {
        // Told on the next pass of the event loop, as every other outcome is.
        QTimer::singleShot(0, this, [done, why = *refusal] { done(false, why, {}); });
        return;
    }
    queue_.append({request, std::move(done)});
    if (!current_)
        startNext();
}

// Does nothing while a transfer runs or waits, so it has to be called after the last one. The
// fresh handle lets Run be used again.
void MailTransport::Close() {
    if (Busy())
        return;
    // Ending the cached connections ends their sessions: QUIT commits a POP3 deletion.
    curl_multi_cleanup(multi_);
    multi_ = curl_multi_init();
}

void MailTransport::startNext() {
    if (queue_.isEmpty()) {
        timer_.stop();
        return;
    }
    auto [request, done] = queue_.takeFirst();
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    QString url = request.server.Url(request.smtp);
    if (!request.smtp)
        url += "/" + request.item;
    // libcurl copies string options, so this and the other local byte arrays may end with the
    // function.
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(easy, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
    // Gives up when less than one byte per second moves for 60 seconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeInto);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->received);

    const MailServer& server = request.server;
    if (!server.implicitTls) {
        // TRY encrypts if the server offers it, ALL fails without it. "mx.example.net" gets ALL
        // with a password and TRY without; "localhost" gets TRY either way.
        long tls = CURLUSESSL_TRY;
        if (server.plainAsked)
            tls = CURLUSESSL_NONE;
        else if (!request.password.isEmpty() && !server.Loopback())
            tls = CURLUSESSL_ALL;  // the password needs the encrypted connection
        curl_easy_setopt(easy, CURLOPT_USE_SSL, tls);
    }
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    // POP3 always logs in; SMTP does so only with a password, even if a user is set.
    if (!request.smtp || !password.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    }

    if (request.smtp) {
        const QByteArray from = "<" + request.from.toUtf8() + ">";
        curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
        for (const auto& to : request.recipients)
            transfer->recipients =
                curl_slist_append(transfer->recipients, ("<" + to.toUtf8() + ">").constData());
        curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, transfer->recipients);
        transfer->upload = request.message;
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::read);
        curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.message.size()));
    } else if (request.dele) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELE");
        // The reply to DELE has no body to wait for.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    current_ = std::move(transfer);
    curl_multi_add_handle(multi_, easy);
    timer_.start();
}

void MailTransport::tick() {
    if (!current_)
        return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE || !current_ || message->easy_handle != current_->easy)
            continue;
        // Result and error text are copied out here because finish removes the handle, which
        // invalidates `message`.
        const CURLcode result = message->data.result;
        QString error;
        if (result != CURLE_OK)
            error = QString::fromUtf8(current_->error[0] ? current_->error
                                                         : curl_easy_strerror(result));
        finish(result == CURLE_OK, error);
        return;
    }
}

// The next transfer starts before the report, so `current_` is settled when the callback runs:
// after the last transfer Busy is false and the callback may call Close.
void MailTransport::finish(bool ok, const QString& error) {
    std::unique_ptr<Transfer> done = std::move(current_);
    curl_multi_remove_handle(multi_, done->easy);
    const Done report = std::move(done->done);
    const QByteArray received = std::move(done->received);
    done.reset();
    startNext();
    report(ok, error, received);
}

}  // namespace kallow
