#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kallow {

// The attachment encodings of the mail object, numbered as the e-mail preferences store them.
enum class MailEncoding { Base64 = 0, BinHex = 1, QuotedPrintable = 2, UU = 3 };

// Our own coders of the four attachment encodings and the gzip wrapper. Encoders write lines
// ending in CRLF, as mail wants them; decoders accept LF or CRLF and return nothing for text
// that is not in their encoding.
namespace coders {

QByteArray EncodeBase64(const QByteArray& data);
std::optional<QByteArray> DecodeBase64(const QByteArray& text);

QByteArray EncodeQuotedPrintable(const QByteArray& data);
std::optional<QByteArray> DecodeQuotedPrintable(const QByteArray& text);

// "begin 644 name" ... "end".
QByteArray EncodeUU(const QByteArray& data, const QString& fileName);
// The data and the name found on the begin line.
std::optional<QByteArray> DecodeUU(const QByteArray& text, QString* fileName = nullptr);

// BinHex 4.0 with its file name, a data fork and an empty resource fork, both CRC-checked.
QByteArray EncodeBinHex(const QByteArray& data, const QString& fileName);
std::optional<QByteArray> DecodeBinHex(const QByteArray& text, QString* fileName = nullptr);

// gzip at level 1..9.
QByteArray Gzip(const QByteArray& data, int level);
// Nothing when `data` is no complete gzip stream.
std::optional<QByteArray> Gunzip(const QByteArray& data);
bool IsGzip(const QByteArray& data);

}  // namespace coders
}  // namespace kallow
