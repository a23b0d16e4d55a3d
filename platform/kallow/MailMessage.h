#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "MailCoders.h"

namespace kallow {

// A message to send: the sender as "user name <address>", an Organization header, a text and
// at most one attachment, compressed at `compression` 1..9 (0 sends it as it is) and then
// encoded.
struct OutgoingMail {
    QString fromName;
    QString fromAddress;
    QString organization;
    QStringList to;
    QString subject;
    QString body;
    QString attachmentName;  // empty: no attachment
    QByteArray attachment;
    MailEncoding encoding = MailEncoding::Base64;
    int compression = 0;
};

struct ReceivedAttachment {
    QString name;  // as the sender wrote it; never a path to use
    QByteArray data;
};

struct ReceivedMail {
    QString from;
    QString subject;
    QList<ReceivedAttachment> attachments;
};

namespace mime {

// The whole message, CRLF line ends, ready for the SMTP DATA phase.
QByteArray Compose(const OutgoingMail& mail);
// Every attachment of a message in any of the four encodings, gzip undone. Parts that cannot be
// decoded are left out.
ReceivedMail Parse(const QByteArray& message);
// "Ann Lee <ann@example.net>" -> "ann@example.net"; a bare address stays as it is.
QString AddressOf(const QString& mailbox);

}  // namespace mime
}  // namespace kallow
