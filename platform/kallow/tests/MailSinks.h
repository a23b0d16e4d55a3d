/*
 * Sink owns the listening socket and the thread: it accepts one connection at a time, wraps it in
 * a LineSocket and hands it to a session function, which talks until the client quits or hangs up.
 * SmtpSink and Pop3Sink each supply such a function and record what they hear under a mutex,
 * because the test reads the lists from its own thread. A sink must be created before its address
 * is put into the account, and clients must have let go before it is destroyed, since its
 * destructor waits for the running session.
 */
#pragma once

// Small SMTP and POP3 servers on 127.0.0.1 for the mail tests. Each runs on a thread of its own
// with plain blocking sockets, so the mail object under test keeps the test's event loop to
// itself; every command a server receives is recorded.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kallow::testing {

// Owns the descriptor it is given and closes it when it goes.
class LineSocket {
  public:
    explicit LineSocket(int fd) : fd_(fd) {}
    ~LineSocket() { ::close(fd_); }
    // One recv may bring half a line or several. What follows the first line end stays in buffer_
    // for the next call, so commands sent in one go come out one by one. False means that the
    // client closed or the connection failed; a last line without its end is not handed out.
    bool ReadLine(QByteArray& line) {
        while (true) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end >= 0) {
                line = buffer_.left(end);
                buffer_.remove(0, end + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer_.append(chunk, n);
        }
    }
    // send may take only part of the text, so the loop goes on from where it stopped. MSG_NOSIGNAL
    // keeps a client that has hung up from ending the whole test program with SIGPIPE; the rest of
    // the text is then dropped.
    void Write(const QByteArray& text) {
        qsizetype sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(fd_, text.constData() + sent,
                                     static_cast<size_t>(text.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

  private:
    int fd_;
    QByteArray buffer_;
};

class Sink {
  public:
    using Session = std::function<void(LineSocket&)>;

    explicit Sink(Session session) : session_(std::move(session)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // All zero, so the port is 0 and the system picks a free one; getsockname below finds out
        // which. Tests running side by side therefore do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, when the listener is ready and the members that serve() uses exist.
        thread_ = std::thread([this] { serve(); });
    }
    ~Sink() {
        // The thread sees this within about 50 ms when idle, but during a session only once that
        // has ended. The listener is closed after the join, so serve() never polls a closed
        // descriptor.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    int Connections() const { return connections_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            // The timeout is what lets the loop look at stop_ again; a plain accept would block
            // until some client came.
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++connections_;
            // Lives for one round of the loop, so the connection is closed as soon as the session
            // returns.
            LineSocket socket(fd);
            session_(socket);
        }
    }

    Session session_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// Accepts every message; keeps the commands and the messages as they arrived (dots unstuffed).
class SmtpSink {
  public:
    SmtpSink() : sink_([this](LineSocket& s) { session(s); }) {}
    QString Address() const { return sink_.Address(); }
    QStringList Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    QList<QByteArray> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    void note(const QByteArray& line) {
        std::lock_guard lock(mutex_);
        commands_ << QString::fromLatin1(line);
    }
    void session(LineSocket& s) {
        s.Write("220 sink ESMTP\r\n");
        QByteArray line;
        while (s.ReadLine(line)) {
            note(line);
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO") {
                s.Write("250-sink\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
            } else if (verb == "AUTH") {
                // "AUTH PLAIN" with the response on the same line makes three words. With fewer,
                // the client waits for a 334 before it sends the response; that extra line is read
                // here and not recorded. Whatever the login, it is accepted.
                if (line.split(' ').size() < 3) {
                    s.Write("334 \r\n");
                    s.ReadLine(line);
                }
                s.Write("235 2.7.0 accepted\r\n");
            } else if (verb == "DATA") {
                s.Write("354 go ahead\r\n");
                QByteArray message;
                // A dot alone ends the message. A line starting with two dots had one added by the
                // client, so "..x" is stored as ".x".
                while (s.ReadLine(line) && line != ".")
                    message += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                {
                    std::lock_guard lock(mutex_);
                    // Stored before the 250 goes out, so a client that has been told of success
                    // finds the message in Messages() already.
                    messages_ << message;
                }
                s.Write("250 2.0.0 queued\r\n");
            } else if (verb == "QUIT") {
                s.Write("221 bye\r\n");
                return;
            } else {
                s.Write("250 ok\r\n");
            }
        }
    }

    // Mutable, so that the const getters can lock it; they return copies, which stay valid while
    // the session goes on.
    mutable std::mutex mutex_;
    QStringList commands_;
    QList<QByteArray> messages_;
    // Declared last on purpose: its thread starts only when the mutex and the lists exist, and it
    // is destroyed, and so joined, before they are.
    Sink sink_;
};

// A mailbox holding the messages it was given.
class Pop3Sink {
  public:
    explicit Pop3Sink(QList<QByteArray> messages)
        : messages_(std::move(messages)), sink_([this](LineSocket& s) { session(s); }) {}
    QString Address() const { return sink_.Address(); }
    QStringList Commands() const {
        std::lock_guard lock(mutex_);
        return commands_;
    }

  private:
    void session(LineSocket& s) {
        s.Write("+OK sink ready\r\n");
        QByteArray line;
        while (s.ReadLine(line)) {
            {
                std::lock_guard lock(mutex_);
                commands_ << QString::fromLatin1(line);
            }
            const QList<QByteArray> words = line.split(' ');
            const QByteArray verb = words[0].toUpper();
            // Zero when the number is missing or is no number, which the range check for RETR then
            // turns away.
            const int number = words.size() > 1 ? words[1].toInt() : 0;
            if (verb == "CAPA") {
                // Names USER and no encryption, so the client is left with a plain USER and PASS
                // login.
                s.Write("+OK\r\nUSER\r\n.\r\n");
            } else if (verb == "LIST" && words.size() == 1) {
                QByteArray list = "+OK\r\n";
                for (int n = 1; n <= messages_.size(); ++n)
                    list += QByteArray::number(n) + " " +
                            QByteArray::number(messages_[n - 1].size()) + "\r\n";
                s.Write(list + ".\r\n");
            } else if (verb == "RETR" && number >= 1 && number <= messages_.size()) {
                // A copy, so the mailbox stays as it was given. Dots after a line end are doubled
                // as POP3 asks, and a missing last line end is added, because the closing dot must
                // stand on a line of its own.
                QByteArray body = messages_[number - 1];
                body.replace("\r\n.", "\r\n..");
                if (!body.endsWith("\r\n"))
                    body += "\r\n";
                s.Write("+OK\r\n" + body + ".\r\n");
            } else if (verb == "QUIT") {
                s.Write("+OK bye\r\n");
                return;
            } else if (verb == "USER" || verb == "PASS" || verb == "DELE" || verb == "NOOP") {
                // Any password is accepted, and DELE is only acknowledged: messages_ never
                // changes, which is why LIST and RETR read it without the lock.
                s.Write("+OK\r\n");
            } else {
                s.Write("-ERR unknown\r\n");
            }
        }
    }

    QList<QByteArray> messages_;
    mutable std::mutex mutex_;
    QStringList commands_;
    // Last for the same reason as in SmtpSink: the session thread uses the members above.
    Sink sink_;
};

}  // namespace kallow::testing
