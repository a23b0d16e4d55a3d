/*
 * Checks the mail encodings and the composing and parsing of whole messages in memory, with no
 * server. Fixed texts pin the encoders to their standards, round trips show that decoding gives
 * back the same bytes, and damaged input has to be refused. The message test then runs the same
 * awkward bytes through mime::Compose and mime::Parse for each encoding, with and without
 * compression.
 */
#include <kallow/MailCoders.h>
#include <kallow/MailMessage.h>

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace kallow::coders {
namespace {

// Every byte value, long runs (BinHex packs them, its marker byte among them) and line ends.
QByteArray awkwardBytes() {
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data.append(static_cast<char>(i));
    // 0x90 is BinHex's own run marker, so it needs escaping even as data, and 300 of them are more
    // than one count byte can hold.
    data.append(QByteArray(300, '\x90'));
    data.append(QByteArray(7, 'A'));
    // A line with only a dot, a blank before a line end and an equals sign each mean something to
    // a mail server or to quoted-printable.
    data.append("\r\n.\r\nline with trailing blank \nend=", 36);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(29);
    for (int i = 0; i < 5000; ++i)
        data.append(static_cast<char>(random.bounded(256)));
    return data;
}

TEST(MailCodersTest, KnownEncodings) {
    // Three bytes fill four characters exactly; the two bytes of "Ma" leave one place, filled with
    // "=".
    EXPECT_EQ(EncodeBase64("Man"), "TWFu\r\n");
    EXPECT_EQ(EncodeBase64("Ma"), "TWE=\r\n");
    EXPECT_EQ(EncodeQuotedPrintable("a=b \xE9"), "a=3Db =E9\r\n");
    // "#" is the line's length, 32 + 3 for three bytes; the backtick line has length zero and ends
    // the data.
    EXPECT_EQ(EncodeUU("Cat", "c.txt"), "begin 644 c.txt\r\n#0V%T\r\n`\r\nend\r\n");
    EXPECT_TRUE(EncodeBinHex("x", "x.dsgn")
                    .startsWith("(This file must be converted with BinHex 4.0)\r\n:"));
}

TEST(MailCodersTest, EveryEncodingGivesBackTheBytesItWasGiven) {
    const QByteArray data = awkwardBytes();
    // The empty sample and the single byte cover padding and the case of no data lines at all.
    for (const QByteArray& sample : {QByteArray(), QByteArray("x"), data}) {
        EXPECT_EQ(DecodeBase64(EncodeBase64(sample)), sample);
        EXPECT_EQ(DecodeQuotedPrintable(EncodeQuotedPrintable(sample)), sample);
        QString name;
        EXPECT_EQ(DecodeUU(EncodeUU(sample, "Plan.dsgn"), &name), sample);
        EXPECT_EQ(name, "Plan.dsgn");
        EXPECT_EQ(DecodeBinHex(EncodeBinHex(sample, "Plan.dsgn"), &name), sample);
        EXPECT_EQ(name, "Plan.dsgn");
    }
    for (const int level : {1, 5, 9}) {
        const QByteArray packed = Gzip(data, level);
        EXPECT_TRUE(IsGzip(packed));
        EXPECT_EQ(Gunzip(packed), data);
    }
}

TEST(MailCodersTest, DamagedTextIsRefused) {
    QByteArray binhex = EncodeBinHex("some design bytes", "p.dsgn");
    // Character 60 lies past the 45-character notice, its line end and the colon, so it is encoded
    // data. Choosing between A and B makes sure that it really changes.
    binhex[60] = binhex[60] == 'A' ? 'B' : 'A';  // the CRC finds it
    EXPECT_FALSE(DecodeBinHex(binhex));
    EXPECT_FALSE(DecodeBase64("TW@u"));
    EXPECT_FALSE(DecodeQuotedPrintable("=G1"));
    EXPECT_FALSE(DecodeUU("begin 644 x\r\n#0V%T\r\n"));  // no end line
    // A gzip header alone takes ten bytes, so twelve leave a stream cut off near its start,
    // without its checksum.
    EXPECT_FALSE(Gunzip(Gzip("abc", 9).left(12)));
}

TEST(MailMessageTest, ComposedMessageCarriesTheAttachmentInEachEncodingAndCompression) {
    const QByteArray data = awkwardBytes();
    for (const auto encoding : {MailEncoding::Base64, MailEncoding::BinHex,
                                MailEncoding::QuotedPrintable, MailEncoding::UU}) {
        for (const int compression : {0, 9}) {
            OutgoingMail mail;
            mail.fromName = "Ann Lee";
            mail.fromAddress = "ann@example.net";
            mail.organization = "Lee Cable";
            mail.to = {"bob@example.net"};
            // Put into the header as it stands, the line break would start a Bcc header and add a
            // recipient. The check below looks for a line beginning with "Bcc:", as the words may
            // remain within the subject.
            mail.subject = "Plan\r\nBcc: eve@example.net";  // no header of its own
            mail.body = "Here it is.";
            mail.attachmentName = "Plan.dsgn";
            mail.attachment = data;
            mail.encoding = encoding;
            mail.compression = compression;
            const QByteArray message = mime::Compose(mail);
            EXPECT_TRUE(message.contains("From: \"Ann Lee\" <ann@example.net>\r\n"));
            EXPECT_TRUE(message.contains("Organization: Lee Cable\r\n"));
            EXPECT_FALSE(message.contains("\r\nBcc:"));
            const ReceivedMail received = mime::Parse(message);
            ASSERT_EQ(received.attachments.size(), 1) << int(encoding) << " " << compression;
            // The name comes back without any trace of the compression, as Parse undoes both the
            // encoding and the gzip.
            EXPECT_EQ(received.attachments[0].name, "Plan.dsgn");
            EXPECT_EQ(received.attachments[0].data, data);
        }
    }
}

}  // namespace
}  // namespace kallow::coders
