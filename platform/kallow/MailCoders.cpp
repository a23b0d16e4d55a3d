/*
 * Turns attachment bytes into text that survives mail transport and back again, in four encodings,
 * and packs or unpacks gzip data through zlib. The functions work on whole buffers and keep
 * nothing between calls except constant lookup tables. Base64, UU and BinHex share one scheme:
 * three bytes form a 24-bit group that is cut into four 6-bit values, each written as one
 * character. BinHex puts a header, checksums and run-length packing beneath that, which its
 * decoder undoes in the reverse order. A decoder that meets text it cannot accept returns nothing
 * rather than the part decoded so far.
 */
#include "MailCoders.h"

#include <QList>

#include <array>
#include <cstdint>

#include <zlib.h>

namespace kallow::coders {
namespace {

// In both alphabets a character's position is its 6-bit value, so the order is part of the format.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBinHex[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
constexpr char kHex[] = "0123456789ABCDEF";
constexpr unsigned char kRunMarker = 0x90;

// Inverts an alphabet: the entry for a character is its position, and -1 marks characters outside
// it. With kBase64, 'B' gives 1. The index is cast to unsigned because a plain char above 127 may
// be negative.
std::array<int, 256> reverseTable(const char* alphabet) {
    std::array<int, 256> table;
    table.fill(-1);
    for (int i = 0; alphabet[i]; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

// Splits at LF and drops one CR before it, so both line ends work. Text that ends in a line end
// yields one more, empty, line, which DecodeQuotedPrintable has to allow for.
QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> result = text.split('\n');
    for (auto& line : result) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return result;
}

// Lower-case digits are accepted as well, though the encoder writes upper case; -1 means no hex
// digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// CRC-16/XMODEM, the check BinHex keeps after its header and each fork.
std::uint16_t crc16(const QByteArray& data, std::uint16_t crc = 0) {
    // Bytes enter at the top, high bit first, and the polynomial is applied whenever a 1 leaves
    // bit 15. The single byte 0x01 gives 0x1021; empty data leaves the start value.
    for (const char byte : data) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

// Writes the lowest `bytes` bytes of `value`, highest first: 300 in two bytes becomes 0x01 0x2C.
void putBigEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Does no range check of its own: the caller must know that `at + bytes` lies within `in`.
std::uint32_t getBigEndian(const QByteArray& in, qsizetype at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

}  // namespace

// --- Base64 -------------------------------------------------------------------------------------

QByteArray EncodeBase64(const QByteArray& data) {
    QByteArray out;
    int column = 0;
    for (qsizetype i = 0; i < data.size(); i += 3) {
        const qsizetype left = data.size() - i;
        // Bytes missing from the last group count as zero bits, and '=' stands where a whole
        // character would be missing. The single byte 0x4D gives the values 19 and 16, hence
        // "TQ==".
        std::uint32_t group = static_cast<unsigned char>(data[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(data[i + 2]);
        out.append(kBase64[(group >> 18) & 63]);
        out.append(kBase64[(group >> 12) & 63]);
        out.append(left > 1 ? kBase64[(group >> 6) & 63] : '=');
        out.append(left > 2 ? kBase64[group & 63] : '=');
        // 76 characters are 19 groups, or 57 bytes. Groups are never split, so the column hits 76
        // exactly.
        if ((column += 4) == 76) {
            out.append("\r\n");
            column = 0;
        }
    }
    // A full last line already has its line end, and empty data gives empty text.
    if (column)
        out.append("\r\n");
    return out;
}

std::optional<QByteArray> DecodeBase64(const QByteArray& text) {
    static const auto table = reverseTable(kBase64);
    QByteArray out;
    std::uint32_t group = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = table[static_cast<unsigned char>(c)];
        // Once a '=' has been seen only blanks, line ends and more '=' may follow, so a second
        // encoded block run on after padding is refused.
        if (value < 0 || padding)
            return std::nullopt;
        // Old bits are pushed out at the top of `group`; only the lowest `bits` still matter,
        // fewer than 8 between characters. "TQ==" collects 12 bits, gives 0x4D and drops the 4
        // left over, so padding is not needed to find the end.
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if ((bits += 6) >= 8) {
            bits -= 8;
            out.append(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return out;
}

// --- Quoted-printable ---------------------------------------------------------------------------

QByteArray EncodeQuotedPrintable(const QByteArray& data) {
    // Every byte of a binary file is kept, line ends included, so they are encoded too.
    QByteArray out;
    int column = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const bool last = i + 1 == data.size();
        // A blank may stand as itself only when another byte follows, since the decoder strips
        // blanks at line ends. One just before a soft break is protected by the '=' after it.
        const bool literal =
            (byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last);
        const int width = literal ? 1 : 3;
        // 75 leaves room for the '=' of a soft break within 76 characters. The whole width is
        // tested beforehand so that an escape is never split: at column 73 an escape moves to the
        // next line, at 72 it still fits.
        if (column + width > 75) {
            out.append("=\r\n");
            column = 0;
        }
        if (literal) {
            out.append(static_cast<char>(byte));
        } else {
            out.append('=');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 15]);
        }
        column += width;
    }
    // This line end closes the text and is not data; the decoder leaves it out again.
    out.append("\r\n");
    return out;
}

std::optional<QByteArray> DecodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    const auto all = lines(text);
    for (qsizetype n = 0; n < all.size(); ++n) {
        // Transports may add blanks at line ends; encoded ones are written as =20 and =09.
        QByteArray line = all[n];
        while (line.endsWith(' ') || line.endsWith('\t'))
            line.chop(1);
        bool soft = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != '=') {
                out.append(line[i]);
                continue;
            }
            // A '=' at the end of a line is a soft break: the next line continues this one with
            // nothing between.
            if (i + 1 == line.size()) {
                soft = true;
                break;
            }
            if (i + 2 >= line.size())
                return std::nullopt;
            const int high = hexValue(line[i + 1]);
            const int low = hexValue(line[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out.append(static_cast<char>(high * 16 + low));
            i += 2;
        }
        // A hard line end is content and comes back as CRLF, even where the text had a bare LF.
        // The one that closes the text is left out: "a\r\nb\r\n" splits into "a", "b" and "", and
        // decodes to "a\r\nb".
        if (!soft && n + 1 < all.size() && !(n + 2 == all.size() && all.back().isEmpty()))
            out.append("\r\n");
    }
    return out;
}

// --- UU -----------------------------------------------------------------------------------------

QByteArray EncodeUU(const QByteArray& data, const QString& fileName) {
    // Zero is written as a backquote because a blank, its plain form, could be lost at a line end.
    const auto put = [](int value) { return static_cast<char>(value ? value + 32 : '`'); };
    QByteArray out = "begin 644 " + fileName.toUtf8() + "\r\n";
    // 45 bytes fill 60 characters. The length character in front counts data bytes, not
    // characters, so a full line starts with 'M' (45 + 32 = 77).
    for (qsizetype i = 0; i < data.size(); i += 45) {
        const QByteArray chunk = data.mid(i, 45);
        out.append(put(static_cast<int>(chunk.size())));
        for (qsizetype j = 0; j < chunk.size(); j += 3) {
            std::uint32_t group = static_cast<unsigned char>(chunk[j]) << 16;
            if (j + 1 < chunk.size())
                group |= static_cast<unsigned char>(chunk[j + 1]) << 8;
            if (j + 2 < chunk.size())
                group |= static_cast<unsigned char>(chunk[j + 2]);
            // All four characters are written even for a short last group; the length character
            // tells the decoder how many bytes are real.
            for (int shift = 18; shift >= 0; shift -= 6)
                out.append(put(static_cast<int>((group >> shift) & 63)));
        }
        out.append("\r\n");
    }
    out.append("`\r\nend\r\n");
    return out;
}

std::optional<QByteArray> DecodeUU(const QByteArray& text, QString* fileName) {
    // The mask maps both blank and backquote to 0, so either way of writing zero is read.
    const auto get = [](char c) { return (c - 32) & 63; };
    const auto all = lines(text);
    qsizetype n = 0;
    // Text ahead of the begin line, such as the message itself, is skipped.
    while (n < all.size() && !all[n].startsWith("begin "))
        ++n;
    if (n == all.size())
        return std::nullopt;
    const QList<QByteArray> begin = all[n].split(' ');
    // The name is cut out by position, not taken from the third word, so blanks in it survive: in
    // "begin 644 my file.txt" it starts at 5 + 3 + 2 = 10. It is set before the body is read, so
    // it can be filled in even when the result is nothing.
    if (fileName)
        *fileName = begin.size() >= 3
                        ? QString::fromUtf8(all[n].mid(begin[0].size() + begin[1].size() + 2))
                        : QString();
    QByteArray out;
    for (++n; n < all.size(); ++n) {
        const QByteArray& line = all[n];
        if (line == "end")
            return out;
        if (line.isEmpty())
            continue;
        const int count = get(line[0]);
        // A zero-length line carries no data; only the end line finishes the block.
        if (count == 0)
            continue;
        // Each started group of three bytes needs four characters: a count of 4 needs two groups,
        // 9 characters with the length.
        if (line.size() < 1 + (count + 2) / 3 * 4)
            return std::nullopt;
        QByteArray chunk;
        for (qsizetype j = 1; j + 3 < line.size() + 0 && chunk.size() < count; j += 4) {
            const std::uint32_t group = static_cast<std::uint32_t>(get(line[j])) << 18 |
                                        static_cast<std::uint32_t>(get(line[j + 1])) << 12 |
                                        static_cast<std::uint32_t>(get(line[j + 2])) << 6 |
                                        static_cast<std::uint32_t>(get(line[j + 3]));
            chunk.append(static_cast<char>(group >> 16));
            chunk.append(static_cast<char>((group >> 8) & 0xFF));
            chunk.append(static_cast<char>(group & 0xFF));
        }
        // Cuts off the filler bytes of the last group.
        out.append(chunk.left(count));
    }
    return std::nullopt;  // no end line: the text was cut off
}

// --- BinHex 4.0 ---------------------------------------------------------------------------------

QByteArray EncodeBinHex(const QByteArray& data, const QString& fileName) {
    // The length goes into a single byte ahead of the name. Characters outside Latin-1 are
    // replaced in the conversion.
    QByteArray name = fileName.toLatin1().left(63);
    QByteArray header;
    header.append(static_cast<char>(name.size()));
    header.append(name);
    header.append('\0');                 // version
    header.append("????????", 8);        // type and creator: unknown
    header.append(QByteArray(2, '\0'));  // Finder flags
    putBigEndian(header, static_cast<std::uint32_t>(data.size()), 4);
    putBigEndian(header, 0, 4);  // no resource fork
    QByteArray plain = header;
    // The checksums cover the bytes as they are before run packing, so they must be added here,
    // ahead of that step.
    putBigEndian(plain, crc16(header), 2);
    plain.append(data);
    putBigEndian(plain, crc16(data), 2);
    putBigEndian(plain, crc16(QByteArray()), 2);

    // Runs of four or more equal bytes become byte, marker, count; the marker itself is
    // written as marker, 0.
    QByteArray packed;
    for (qsizetype i = 0; i < plain.size();) {
        const char byte = plain[i];
        qsizetype run = 1;
        // The count has to fit one byte, so a run of 300 is written as 255 and then 45.
        while (i + run < plain.size() && plain[i + run] == byte && run < 255)
            ++run;
        const bool marker = static_cast<unsigned char>(byte) == kRunMarker;
        packed.append(byte);
        if (marker)
            packed.append('\0');
        // Packing takes three bytes, so a run of three gains nothing. Each literal marker already
        // takes two, so a repeated marker is packed from two on: two of them become 0x90 0x00 0x90
        // 0x02, the count including the one already written.
        if (run >= 4 || (marker && run >= 2)) {
            packed.append(static_cast<char>(kRunMarker));
            packed.append(static_cast<char>(run));
            i += run;
        } else {
            ++i;
        }
    }

    QByteArray out = "(This file must be converted with BinHex 4.0)\r\n:";
    // The opening colon already takes the first column of this line.
    int column = 1;
    const auto put = [&](int value) {
        out.append(kBinHex[value & 63]);
        if (++column == 64) {
            out.append("\r\n");
            column = 0;
        }
    };
    for (qsizetype i = 0; i < packed.size(); i += 3) {
        const qsizetype left = packed.size() - i;
        std::uint32_t group = static_cast<unsigned char>(packed[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(packed[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(packed[i + 2]);
        put(static_cast<int>(group >> 18));
        put(static_cast<int>(group >> 12));
        // A short last group is written as two or three characters without padding; the decoder
        // drops the bits left over.
        if (left > 1)
            put(static_cast<int>(group >> 6));
        if (left > 2)
            put(static_cast<int>(group));
    }
    out.append(":\r\n");
    return out;
}

std::optional<QByteArray> DecodeBinHex(const QByteArray& text, QString* fileName) {
    static const auto table = reverseTable(kBinHex);
    // Starting at the banner keeps a colon in the text before it from being taken for the opening
    // one. Without a banner the first colon counts.
    const qsizetype start = text.indexOf("converted with BinHex");
    const qsizetype open = text.indexOf(':', start < 0 ? 0 : start);
    if (open < 0)
        return std::nullopt;
    QByteArray packed;
    std::uint32_t group = 0;
    int bits = 0;
    bool closed = false;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (c == ':') {
            closed = true;
            break;
        }
        const int value = table[static_cast<unsigned char>(c)];
        if (value < 0)
            return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if ((bits += 6) >= 8) {
            bits -= 8;
            packed.append(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    // Without the closing colon the text was cut off.
    if (!closed)
        return std::nullopt;

    QByteArray plain;
    for (qsizetype i = 0; i < packed.size(); ++i) {
        if (static_cast<unsigned char>(packed[i]) != kRunMarker) {
            plain.append(packed[i]);
            continue;
        }
        if (++i == packed.size())
            return std::nullopt;
        const int count = static_cast<unsigned char>(packed[i]);
        if (count == 0) {
            plain.append(static_cast<char>(kRunMarker));
        } else {
            if (plain.isEmpty())
                return std::nullopt;
            // The count includes the byte already in `plain`, so 'a' 0x90 0x04 adds three more.
            plain.append(QByteArray(count - 1, plain.back()));
        }
    }

    if (plain.isEmpty())
        return std::nullopt;
    const int nameLength = static_cast<unsigned char>(plain[0]);
    // Length byte, name, version, type and creator, flags and the two fork lengths: 28 bytes for a
    // name of 8 characters.
    const qsizetype headerSize = 1 + nameLength + 1 + 8 + 2 + 4 + 4;
    if (plain.size() < headerSize + 2)
        return std::nullopt;
    const QByteArray header = plain.left(headerSize);
    if (getBigEndian(plain, headerSize, 2) != crc16(header))
        return std::nullopt;
    // The two fork lengths end the header, the data fork's first, so it starts 8 bytes before the
    // end.
    const std::uint32_t dataSize = getBigEndian(plain, headerSize - 8, 4);
    const qsizetype dataAt = headerSize + 2;
    // The length claimed by the header is checked against the bytes present before anything is
    // read at an offset derived from it.
    if (plain.size() < dataAt + static_cast<qsizetype>(dataSize) + 2)
        return std::nullopt;
    const QByteArray data = plain.mid(dataAt, dataSize);
    if (getBigEndian(plain, dataAt + dataSize, 2) != crc16(data))
        return std::nullopt;
    // Unlike DecodeUU, the name is set only once the checks have passed.
    if (fileName)
        *fileName = QString::fromLatin1(plain.mid(1, nameLength));
    return data;
}

// --- gzip ---------------------------------------------------------------------------------------

bool IsGzip(const QByteArray& data) {
    // 18 bytes are the fixed gzip header of 10 and the trailer of 8. Passing this test only means
    // the data looks like gzip; Gunzip decides whether it is complete.
    return data.size() >= 18 && static_cast<unsigned char>(data[0]) == 0x1F &&
           static_cast<unsigned char>(data[1]) == 0x8B;
}

QByteArray Gzip(const QByteArray& data, int level) {
    z_stream stream{};
    // 15 + 16: the largest window with a gzip header and trailer.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the most the output can take, so the single Z_FINISH call below can
    // complete without a loop for more space.
    QByteArray out(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    // An empty result means failure and cannot be confused with success, since even empty data
    // gives a header and trailer.
    return result == Z_STREAM_END ? out : QByteArray();
}

std::optional<QByteArray> Gunzip(const QByteArray& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    QByteArray out;
    char buffer[16384];
    int result = Z_OK;
    // inflate returns Z_OK while it makes progress and more is to come. Input that stops early
    // ends in Z_BUF_ERROR and damaged input in Z_DATA_ERROR; either ends the loop, and what was
    // unpacked so far is discarded.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Z_STREAM_END also means that the checksum and length in the trailer matched. Bytes after the
    // first gzip member are ignored.
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

}  // namespace kallow::coders
