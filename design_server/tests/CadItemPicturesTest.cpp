/*
 * Checks the pictures and icons of the drawing symbols and the PNG writer by decoding the bytes
 * with a small strict decoder of its own. The decoder walks the chunks, joins the IDAT data,
 * unpacks the stored blocks and turns each row into palette indexes, throwing on any mismatch. The
 * tests then compare sizes, colours and transparency, follow the route from catalogue symbols to
 * their images, and cover ids without a picture.
 */
#include <brannoc/Brannoc.h>
#include <catalogue/PngWriter.h>
#include <catalogue/SymbolResources.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brannoc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixels run row by row from the top. decode() lets through only indexes that lie inside the
// palette, so the tests can look up colours without a range check.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> alphas;  // tRNS entries; the rest are opaque
    std::vector<std::uint8_t> pixels;  // one palette index per pixel

    std::uint8_t alpha(std::uint8_t index) const {
        return index < alphas.size() ? alphas[index] : 255;
    }
};

// Bitwise, so that it checks the writer's table-driven CRC rather than repeating it.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only when a 1 is shifted out.
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

// PNG lengths and checksums and the Adler-32 trailer are stored with the most significant byte
// first.
std::uint32_t bigEndian(const Bytes& b, std::size_t at) {
    if (at + 4 > b.size()) {
        throw std::runtime_error("truncated");
    }
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Decodes the PNGs the library writes: palette images of 1 to 8 bits whose zlib stream is made
// of stored deflate blocks, without filters. Throws on anything else or on a broken checksum.
Image decode(const Bytes& png) {
    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) {
        throw std::runtime_error("no PNG signature");
    }
    Image image;
    int depth = 0;
    Bytes zlib;
    bool ended = false;
    for (std::size_t at = 8; at < png.size();) {
        // A chunk is length, type, data and CRC: 12 bytes besides the data.
        const std::uint32_t length = bigEndian(png, at);
        if (at + 12 + length > png.size()) {
            throw std::runtime_error("truncated chunk");
        }
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const Bytes data(png.begin() + at + 8, png.begin() + at + 8 + length);
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the 4 extra bytes.
        if (crc32(&png[at + 4], length + 4) != bigEndian(png, at + 8 + length)) {
            throw std::runtime_error("bad CRC in " + type);
        }
        // Stepping on before the type is handled lets IEND compare the position with the end of
        // the file; bytes after IEND leave the image incomplete.
        at += 12 + length;
        if (type == "IHDR") {
            image.width = static_cast<int>(bigEndian(data, 0));
            image.height = static_cast<int>(bigEndian(data, 4));
            depth = data.at(8);
            // Colour type 3 is a palette image; the zeros stand for the standard compression and
            // filter methods and no interlacing.
            if (data.at(9) != 3 || data.at(10) != 0 || data.at(11) != 0 || data.at(12) != 0) {
                throw std::runtime_error("not a plain palette image");
            }
        } else if (type == "PLTE") {
            for (std::size_t i = 0; i + 2 < data.size(); i += 3) {
                image.palette.push_back({data[i], data[i + 1], data[i + 2]});
            }
        } else if (type == "tRNS") {
            image.alphas = data;
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, at any byte, so it is joined
            // before it is read.
            zlib.insert(zlib.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            ended = at == png.size();
        }
    }
    // A zlib stream has at least a two-byte header and a four-byte checksum. Its header, read as a
    // 16-bit number, must be a multiple of 31.
    if (!ended || image.palette.empty() || zlib.size() < 6 || (zlib[0] * 256 + zlib[1]) % 31) {
        throw std::runtime_error("incomplete image");
    }
    Bytes raw;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        const std::uint8_t header = zlib.at(at);
        // Bit 0 marks the last block and the next two bits give the type, 0 for stored. The rest
        // is padding, which must be zero here too.
        last = header & 1;
        if ((header >> 1) != 0) {
            throw std::runtime_error("not a stored block");
        }
        // Unlike the PNG fields, these two have the low byte first. The second is the bitwise
        // complement of the first.
        const unsigned length = zlib.at(at + 1) | (zlib.at(at + 2) << 8);
        const unsigned complement = zlib.at(at + 3) | (zlib.at(at + 4) << 8);
        if ((length ^ 0xFFFFu) != complement || at + 5 + length > zlib.size()) {
            throw std::runtime_error("bad stored block");
        }
        raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
        at += 5 + length;
    }
    // Adler-32 is taken over the unpacked bytes: a is 1 plus their sum, b the sum of the
    // successive values of a, both modulo 65521.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    if (bigEndian(zlib, at) != ((b << 16) | a) || at + 4 != zlib.size()) {
        throw std::runtime_error("bad Adler-32");
    }
    // Rows are padded to whole bytes: 5 pixels of 2 bits are 10 bits, so 2 bytes. One filter byte
    // precedes each row.
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * depth + 7) / 8;
    if (raw.size() != image.height * (rowBytes + 1)) {
        throw std::runtime_error("wrong amount of pixel data");
    }
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &raw[y * (rowBytes + 1)];
        if (row[0] != 0) {
            throw std::runtime_error("filtered row");
        }
        for (int x = 0; x < image.width; ++x) {
            // The leftmost pixel sits in the highest bits. At depth 4, pixel 1 starts at bit 4, so
            // the shift is 8 - 4 - 4 = 0 and the low half of the byte is taken.
            const int bit = x * depth;
            const std::uint8_t index =
                (row[1 + bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            if (index >= image.palette.size()) {
                throw std::runtime_error("pixel outside the palette");
            }
            image.pixels.push_back(index);
        }
    }
    return image;
}

// The ids that have pictures: 101 to 187 without the unused ones.
std::vector<int> symbolIds() {
    std::vector<int> ids;
    for (int id = 101; id <= 187; ++id) {
        const bool unused = id == 124 || (id >= 143 && id <= 149) || id == 158 || id == 159 ||
                            id == 168 || id == 169 || id == 178 || id == 179;
        if (!unused) {
            ids.push_back(id);
        }
    }
    return ids;
}

// The share of pixels that differ from the commonest one: 0 for a blank image.
double inkedShare(const Image& image) {
    // Counts palette indexes, not colours, so two entries of the same colour count as different.
    // The image must have at least one pixel.
    std::map<std::uint8_t, int> counts;
    for (const std::uint8_t index : image.pixels) {
        ++counts[index];
    }
    int commonest = 0;
    for (const auto& [index, count] : counts) {
        commonest = std::max(commonest, count);
    }
    return 1.0 - static_cast<double>(commonest) / image.pixels.size();
}

TEST(CadItemPicturesTest, EverySymbolIdHasAPictureAndAnIconOfItsSize) {
    const auto ids = symbolIds();
    // 101 to 187 are 87 ids, of which 14 are unused.
    ASSERT_EQ(ids.size(), 73u);
    // The sets hold whole encoded files, so two ids with the same image would collapse into one
    // entry and leave the set too small.
    std::set<Bytes> pictures;
    std::set<Bytes> icons;
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const Bytes pictureBytes = SymbolResources::Picture(id, "test");
        const Image picture = decode(pictureBytes);
        EXPECT_EQ(picture.width, 12);
        EXPECT_EQ(picture.height, 12);
        EXPECT_LE(picture.palette.size(), 16u);
        EXPECT_TRUE(picture.alphas.empty());
        // Of 144 pixels, at least 8 must differ from the commonest.
        EXPECT_GT(inkedShare(picture), 0.05);

        const Bytes iconBytes = SymbolResources::Icon(id, "test");
        const Image icon = decode(iconBytes);
        // The change of size falls inside the family that starts at 150: its first icon has 16
        // pixels a side, the next ones 32.
        const int size = id <= 150 ? 16 : 32;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        std::set<std::uint8_t> opaque;
        int clear = 0;
        for (const std::uint8_t index : icon.pixels) {
            if (icon.alpha(index) == 0) {
                ++clear;
            } else {
                opaque.insert(index);
            }
        }
        EXPECT_GT(clear, 0) << "icons keep a clear background";
        // The clear entry is not counted, so an icon may use 16 visible colours besides its
        // background.
        EXPECT_LE(opaque.size(), 16u);
        EXPECT_GT(inkedShare(icon), 0.05);

        pictures.insert(pictureBytes);
        icons.insert(iconBytes);
    }
    // Each id has a drawing of its own.
    EXPECT_EQ(pictures.size(), ids.size());
    EXPECT_EQ(icons.size(), ids.size());
}

TEST(CadItemPicturesTest, CableIconsAreDrawnInTheCablesColour) {
    // Indexed by the offset within a family, so 155, 165, 175 and 185 are all red.
    const std::array<std::uint8_t, 3> colours[] = {{0, 0, 255},   {0, 255, 255},  {0, 128, 0},
                                                   {255, 255, 0}, {255, 0, 255},  {255, 0, 0},
                                                   {0, 0, 0},     {128, 128, 128}};
    for (const int family : {150, 160, 170, 180}) {
        for (int c = 0; c < 8; ++c) {
            const Image icon = decode(SymbolResources::Icon(family + c, "test"));
            int inColour = 0;
            for (const std::uint8_t index : icon.pixels) {
                // Clear pixels are skipped because their palette entry has a colour as well, which
                // could match the one sought.
                inColour += icon.alpha(index) != 0 && icon.palette[index] == colours[c];
            }
            EXPECT_GT(inColour, icon.width / 2) << family + c;
        }
    }
}

TEST(CadItemPicturesTest, SymbolsReturnTheirOwnPictures) {
    CadItems items;
    const Image dropGrey = decode(items.Item("Drop-Grey")->Icon());
    EXPECT_EQ(dropGrey.width, 32);
    EXPECT_EQ(dropGrey.height, 32);
    EXPECT_EQ(decode(items.Item("Feeder-Blue")->Icon()).width, 16);
    EXPECT_EQ(items.Item("Tap4")->Picture(),
              SymbolResources::Picture(orvdCadItemSymbol4Tap, "test"));
    // As no two ids share a picture, equal bytes mean that both symbols draw the same id.
    EXPECT_EQ(items.Item("DCR")->Picture(), items.Item("DC")->Picture());
}

TEST(CadItemPicturesTest, ASymbolWithoutPictureFails) {
    CadItems items;
    // A symbol that a client adds starts with id 0, which has no picture.
    const auto mine = items.Add("Mine");
    try {
        mine->Picture();
        ADD_FAILURE() << "Picture of id 0";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 326u);
        EXPECT_EQ(e.Source(), "Brannoc.CadItem.Picture");
        EXPECT_EQ(e.Description(), "Resource with identifier '0' not found");
    }
    try {
        mine->Icon();
        ADD_FAILURE() << "Icon of id 0";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 326u);
        EXPECT_EQ(e.Source(), "Brannoc.CadItem.Icon");
    }
    // Takes the ids just outside both ends, 100 and 188, and some from the gaps between.
    for (const int id : {0, 100, 124, 143, 149, 158, 179, 188, -1}) {
        EXPECT_FALSE(SymbolResources::Exists(id)) << id;
        EXPECT_THROW(SymbolResources::Picture(id, "test"), automation::Error) << id;
        EXPECT_THROW(SymbolResources::Icon(id, "test"), automation::Error) << id;
    }
}

TEST(CadItemPicturesTest, PngWriterChecksumsAndLargeImages) {
    const std::string check = "123456789";
    const Bytes digits(check.begin(), check.end());
    // Both expected values are widely published results for these texts, so the writer is measured
    // against something other than the decoder above.
    EXPECT_EQ(PngWriter::Crc32(digits), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(PngWriter::Adler32(Bytes(wiki.begin(), wiki.end())), 0x11E60398u);

    // More pixel data than one stored block holds, in a palette that needs 8 bits.
    std::vector<Rgba> palette;
    // The alphas run from 0 to 199, so no entry is opaque and none can be left out of tRNS.
    for (int i = 0; i < 200; ++i) {
        palette.push_back({static_cast<std::uint8_t>(i), 0, 0, static_cast<std::uint8_t>(i)});
    }
    // 300 rows of 302 bytes make 90600 bytes, while a stored block holds at most 65535.
    const int width = 301, height = 300;
    Bytes pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7 % 200);
    }
    const Image image = decode(PngWriter::EncodeIndexed(width, height, palette, pixels));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.alphas.size(), 200u);

    // Odd widths pack the last byte of each row only partly at 1, 2 and 4 bits.
    for (const std::size_t colours : {2u, 3u, 16u}) {
        // These sizes need 1, 2 and 4 bits a pixel, so a row of 5 takes 5, 10 or 20 bits. With
        // every alpha at 255 no tRNS chunk is expected.
        const std::vector<Rgba> small(colours, Rgba{1, 2, 3, 255});
        Bytes few(5 * 3);
        for (std::size_t i = 0; i < few.size(); ++i) {
            few[i] = static_cast<std::uint8_t>(i % colours);
        }
        const Image decoded = decode(PngWriter::EncodeIndexed(5, 3, small, few));
        EXPECT_EQ(decoded.pixels, few) << colours;
        EXPECT_TRUE(decoded.alphas.empty()) << colours;
    }
    // Three pixels cannot fill 2 by 2, and index 2 lies outside a palette of two entries.
    EXPECT_THROW(PngWriter::EncodeIndexed(2, 2, palette, Bytes(3)), std::invalid_argument);
    EXPECT_THROW(PngWriter::EncodeIndexed(1, 1, std::vector<Rgba>(2), Bytes{2}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace brannoc
