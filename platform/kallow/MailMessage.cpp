/*
 * Builds outgoing mail as MIME text and reads received mail back into a sender, a subject and
 * decoded attachments. Compose writes the headers, with line breaks in their texts flattened, then
 * either the text alone or a multipart of the text and the encoded file. Parse goes the other way:
 * split cuts headers from body, collect descends through nested multiparts, and attachmentOf
 * decodes each leaf. The functions keep no mail state between calls.
 */
#include "MailMessage.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <optional>

namespace kallow::mime {
namespace {

// Header values come from the designer and from received mail: line breaks in them would start
// headers of their own.
QString oneLine(const QString& text) {
    QString line = text;
    line.replace('\r', ' ').replace('\n', ' ');
    return line.trimmed();
}

// Code 127 counts as not ASCII here, while empty text and control characters below 32 pass.
bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 126)
            return false;
    }
    return true;
}

// RFC 2047 for header texts that are not plain ASCII.
QByteArray headerText(const QString& text) {
    const QString line = oneLine(text);
    if (isAscii(line))
        return line.toLatin1();
    // The base64 covers the UTF-8 bytes: "Zoë" becomes "=?UTF-8?B?Wm/Dqw==?=".
    return "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

// Quotes and backslashes are dropped rather than escaped, so none of them can end the quoted
// string early: Lee "Ann" becomes "Lee Ann". A name that is not ASCII goes out as an encoded word
// without quotes.
QByteArray quotedName(const QString& text) {
    QString line = oneLine(text);
    line.remove('"').remove('\\');
    return isAscii(line) ? "\"" + line.toLatin1() + "\"" : headerText(line);
}

// 64 random bits and the clock, both in base 36, make a clash unlikely. The "=_" in front cannot
// occur in well-formed base64 or quoted-printable text. Compose uses the result for the Message-ID
// too.
QByteArray boundary() {
    return "=_orvane_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36);
}

struct Part {
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QByteArray body;

    // The first header of that name wins and a missing one gives an empty value. `name` must be in
    // lower case, as split stores the names.
    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key == name)
                return value;
        }
        return {};
    }
};

Part split(const QByteArray& text) {
    Part part;
    qsizetype end = text.indexOf("\r\n\r\n");
    qsizetype bodyAt = end + 4;
    const qsizetype lfEnd = text.indexOf("\n\n");
    // The earlier of the two kinds of blank line ends the headers. In "A: b\n\nx\r\n\r\n" the LF
    // pair at 4 beats the CRLF pair at 7, so the body starts at 6.
    if (end < 0 || (lfEnd >= 0 && lfEnd < end)) {
        end = lfEnd;
        bodyAt = end + 2;
    }
    const QByteArray head = end < 0 ? text : text.left(end);
    part.body = end < 0 ? QByteArray() : text.mid(bodyAt);
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A folded line continues the header before it, joined with one space.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.isEmpty()) {
            part.headers.last().second += " " + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            part.headers.append(
                {line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return part;
}

// The value of `name=` in a header such as Content-Type, quotes removed.
QByteArray parameter(const QByteArray& header, const QByteArray& name) {
    // The name must stand at the start or after a semicolon, so asking for "name" does not find
    // "filename=". Group 2 takes part only for a quoted value; when it is null, group 1 holds the
    // bare token.
    const QRegularExpression pattern(
        QStringLiteral("(?:^|;)\\s*%1\\*?=\\s*(\"([^\"]*)\"|[^;\\s]+)")
            .arg(QRegularExpression::escape(QString::fromLatin1(name))),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return {};
    return (match.captured(2).isNull() ? match.captured(1) : match.captured(2)).toLatin1();
}

QString decodeWords(const QByteArray& text) {
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([bBqQ])\\?([^?]*)\\?="));
    QString out = QString::fromLatin1(text);
    QRegularExpressionMatch match;
    // Each pass replaces the first encoded word and searches again from the start. The decoded
    // text is shorter than the word it replaces, so the loop ends.
    while ((match = word.match(out)).hasMatch()) {
        const QByteArray data = match.captured(3).toLatin1();
        QByteArray decoded;
        if (match.captured(2).toUpper() == "B") {
            decoded = QByteArray::fromBase64(data);
        } else {
            QByteArray q = data;
            // An underscore stands for a space in Q words. Replacing it before decoding keeps a
            // real underscore, written as =5F, intact.
            q.replace('_', ' ');
            decoded = coders::DecodeQuotedPrintable(q).value_or(q);
        }
        out.replace(match.capturedStart(), match.capturedLength(), QString::fromUtf8(decoded));
    }
    return out;
}

void collect(const QByteArray& text, ReceivedMail& mail, int depth);

// The declared encoding decides first; the markers of UU and BinHex in the body count only when it
// is neither base64 nor quoted-printable. A name in the headers wins over the one inside the coded
// data.
void attachmentOf(const Part& part, ReceivedMail& mail) {
    const QByteArray type = part.header("content-type").toLower();
    const QByteArray encoding = part.header("content-transfer-encoding").trimmed().toLower();
    QString name = decodeWords(parameter(part.header("content-disposition"), "filename"));
    if (name.isEmpty())
        name = decodeWords(parameter(part.header("content-type"), "name"));

    std::optional<QByteArray> data;
    QString codedName;
    if (encoding == "base64") {
        data = coders::DecodeBase64(part.body);
    } else if (encoding == "quoted-printable") {
        data = coders::DecodeQuotedPrintable(part.body);
    } else if (encoding.contains("uuencode") || part.body.startsWith("begin ") ||
               part.body.contains("\nbegin ")) {
        data = coders::DecodeUU(part.body, &codedName);
    } else if (type.startsWith("application/mac-binhex40") ||
               part.body.contains("converted with BinHex")) {
        data = coders::DecodeBinHex(part.body, &codedName);
    } else if (!name.isEmpty()) {
        data = part.body;
    }
    if (!data)
        return;
    if (name.isEmpty())
        name = codedName;
    if (name.isEmpty())
        return;  // a text part
    // Gzip is recognised by the data, not the name: "report.txt.gz" loses its ending, another name
    // stays. Data that fails to unpack drops the attachment.
    if (coders::IsGzip(*data)) {
        const auto unpacked = coders::Gunzip(*data);
        if (!unpacked)
            return;
        data = unpacked;
        if (name.endsWith(".gz", Qt::CaseInsensitive))
            name.chop(3);
    }
    mail.attachments.append({name, *data});
}

void collect(const QByteArray& text, ReceivedMail& mail, int depth) {
    const Part part = split(text);
    const QByteArray type = part.header("content-type");
    // Multiparts open at depths 0 to 7; a deeper one is handled as a leaf, which bounds the
    // recursion.
    if (type.toLower().startsWith("multipart/") && depth < 8) {
        const QByteArray mark = "--" + parameter(type, "boundary");
        // Without a boundary the mark would be a bare "--" and match dashes in the text.
        if (mark.size() <= 2)
            return;
        qsizetype at = part.body.indexOf(mark);
        while (at >= 0) {
            qsizetype start = part.body.indexOf('\n', at);
            // Two dashes straight after the mark close the multipart.
            if (start < 0 || part.body.mid(at + mark.size(), 2) == "--")
                break;
            ++start;
            const qsizetype next = part.body.indexOf(mark, start);
            if (next < 0)
                break;
            qsizetype end = next;
            // The line break before the delimiter belongs to the delimiter.
            if (end > start && part.body[end - 1] == '\n')
                --end;
            if (end > start && part.body[end - 1] == '\r')
                --end;
            collect(part.body.mid(start, end - start), mail, depth + 1);
            at = next;
        }
        return;
    }
    attachmentOf(part, mail);
}

}  // namespace

QString AddressOf(const QString& mailbox) {
    const qsizetype open = mailbox.lastIndexOf('<');
    const qsizetype close = mailbox.lastIndexOf('>');
    if (open >= 0 && close > open)
        return mailbox.mid(open + 1, close - open - 1).trimmed();
    return mailbox.trimmed();
}

QByteArray Compose(const OutgoingMail& mail) {
    QByteArray out;
    const auto header = [&](const QByteArray& name, const QByteArray& value) {
        out += name + ": " + value + "\r\n";
    };
    const QByteArray from = oneLine(mail.fromAddress).toLatin1();
    header("From", mail.fromName.isEmpty() ? from : quotedName(mail.fromName) + " <" + from + ">");
    QStringList to;
    for (const auto& address : mail.to)
        to << oneLine(address);
    header("To", to.join(", ").toUtf8());
    header("Subject", headerText(mail.subject));
    if (!mail.organization.isEmpty())
        header("Organization", headerText(mail.organization));
    header("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    // The domain is what follows the "@". Without one, indexOf gives -1 and the whole address is
    // used.
    header("Message-ID", "<" + boundary() + "@" +
                             from.mid(from.indexOf('@') + 1).replace('<', "").replace('>', "") +
                             ">");
    header("MIME-Version", "1.0");
    header("X-Mailer", "Orvane");

    QByteArray text = mail.body.toUtf8();
    // CRLF is reduced to LF first; otherwise the second step would turn "\r\n" into "\r\r\n".
    text.replace("\r\n", "\n").replace("\n", "\r\n");
    // This piece brings its own headers and blank line, so it can end the message's header block
    // or stand as the first part of a multipart.
    const QByteArray textPart =
        "Content-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        coders::EncodeBase64(text);
    if (mail.attachmentName.isEmpty()) {
        out += textPart;
        return out;
    }

    QByteArray data = mail.attachment;
    QString name = oneLine(mail.attachmentName);
    if (mail.compression >= 1 && mail.compression <= 9) {
        data = coders::Gzip(data, mail.compression);
        name += ".gz";
    }
    const QByteArray mark = boundary();
    header("Content-Type", "multipart/mixed; boundary=\"" + mark + "\"");
    out += "\r\nThis is a multi-part message in MIME format.\r\n";
    out += "--" + mark + "\r\n" + textPart;
    // No line break is added before a delimiter, so the encoders must end their output with one.
    out += "--" + mark + "\r\n";
    const QByteArray fileName = quotedName(name);
    switch (mail.encoding) {
        case MailEncoding::Base64:
            out += "Content-Type: application/octet-stream; name=" + fileName +
                   "\r\n"
                   "Content-Transfer-Encoding: base64\r\n";
            break;
        case MailEncoding::QuotedPrintable:
            out += "Content-Type: application/octet-stream; name=" + fileName +
                   "\r\n"
                   "Content-Transfer-Encoding: quoted-printable\r\n";
            break;
        case MailEncoding::UU:
            out += "Content-Type: application/octet-stream; name=" + fileName +
                   "\r\n"
                   "Content-Transfer-Encoding: x-uuencode\r\n";
            break;
        // The content type, not the transfer encoding, tells attachmentOf that this is BinHex.
        case MailEncoding::BinHex:
            out += "Content-Type: application/mac-binhex40; name=" + fileName +
                   "\r\n"
                   "Content-Transfer-Encoding: 7bit\r\n";
            break;
    }
    out += "Content-Disposition: attachment; filename=" + fileName + "\r\n\r\n";
    switch (mail.encoding) {
        case MailEncoding::Base64:
            out += coders::EncodeBase64(data);
            break;
        case MailEncoding::QuotedPrintable:
            out += coders::EncodeQuotedPrintable(data);
            break;
        case MailEncoding::UU:
            out += coders::EncodeUU(data, name);
            break;
        case MailEncoding::BinHex:
            out += coders::EncodeBinHex(data, name);
            break;
    }
    out += "--" + mark + "--\r\n";
    return out;
}

ReceivedMail Parse(const QByteArray& message) {
    ReceivedMail mail;
    const Part top = split(message);
    mail.from = decodeWords(top.header("from"));
    mail.subject = decodeWords(top.header("subject"));
    // Splits the whole message again, since collect treats the top level like any nested part.
    collect(message, mail, 0);
    return mail;
}

}  // namespace kallow::mime
