/*
 * Turns a palette image into the bytes of a PNG held in memory. EncodeIndexed checks its input,
 * packs the pixels into rows, wraps the rows in a zlib stream and appends the chunks to one
 * buffer, so the order of the calls is the order of the bytes. Two checksums are involved:
 * Adler-32 closes the zlib stream, CRC-32 closes each chunk. The CRC table is the only data shared
 * between calls, and it is constant.
 */
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace brannoc {
namespace {

// Entry n is the CRC remainder of the single byte n, lowest bit first, which is why the polynomial
// appears bit-reversed. For n = 128 seven plain shifts leave 1 and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

// The cast keeps only the low eight bits of each shifted value: 258 is written as 00 00 01 02.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // An offset rather than an iterator, because the inserts below may reallocate the buffer.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and its data, not the length.
    putBigEndian(out, PngWriter::Crc32(std::span(out).subspan(typeAt)));
}

// Depth 8 is left for palettes above 16 entries. Five entries are too many for depths 1 and 2 (2
// and 4 values), so they get depth 4.
int bitDepthFor(std::size_t paletteSize) {
    for (const int depth : {1, 2, 4}) {
        if (paletteSize <= (std::size_t{1} << depth)) {
            return depth;
        }
    }
    return 8;
}

// The image rows, each behind its filter byte (0, none), with the pixels packed high bits first.
std::vector<std::uint8_t> scanlines(int width, int height, int depth,
                                    std::span<const std::uint8_t> pixels) {
    // Rounds up to whole bytes, since every row starts on a byte boundary: 9 pixels at depth 1
    // take (9 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * depth + 7) / 8;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (rowBytes + 1));
    const int perByte = 8 / depth;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            std::uint8_t packed = 0;
            for (int k = 0; k < perByte; ++k) {
                const std::size_t x = byte * perByte + k;
                // Positions past the right edge are padded with 0 instead of reading into the next
                // row.
                const std::uint8_t index = x < static_cast<std::size_t>(width)
                                               ? pixels[static_cast<std::size_t>(y) * width + x]
                                               : 0;
                // At depth 2 the shifts are 6, 4, 2 and 0, so indexes 1, 2, 3, 0 pack to 0x6C. An
                // index wider than the depth would spill into its neighbour; EncodeIndexed rules
                // that out beforehand.
                packed |= static_cast<std::uint8_t>(index << (8 - depth * (k + 1)));
            }
            raw.push_back(packed);
        }
    }
    return raw;
}

// A zlib stream of stored deflate blocks, each at most 65535 bytes long.
std::vector<std::uint8_t> zlibStored(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even empty data gets the final block a deflate stream must
    // have.
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 65535);
        // Only the last block carries the final flag: 70000 bytes become a block of 65535 with
        // flag 0 and one of 4465 with flag 1.
        const bool last = at + length == data.size();
        out.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 13 is written as 0D 00 F2
        // FF.
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    // Taken over the unwrapped data, and high byte first, unlike the block lengths.
    putBigEndian(out, PngWriter::Adler32(data));
    return out;
}

}  // namespace

std::uint32_t PngWriter::Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        c = kCrcTable[(c ^ byte) & 0xFFu] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Reducing at each step keeps both sums below 65521, so they fit their 16-bit halves and cannot
// overflow. Empty input gives 1; the single byte 97 gives a = b = 98, hence 0x00620062.
std::uint32_t PngWriter::Adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> PngWriter::EncodeIndexed(int width, int height,
                                                   std::span<const Rgba> palette,
                                                   std::span<const std::uint8_t> pixels) {
    // The signs are tested before the casts, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0 || palette.empty() || palette.size() > 256 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("PngWriter: image size, palette and pixels do not agree");
    }
    // Checked against the palette size, not the bit depth: with three entries index 3 would fit in
    // two bits but has no colour.
    for (const std::uint8_t index : pixels) {
        if (index >= palette.size()) {
            throw std::invalid_argument("PngWriter: pixel outside the palette");
        }
    }
    const int depth = bitDepthFor(palette.size());

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // bit depth, colour type 3 (palette), deflate, adaptive filtering, no interlace
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), 3, 0, 0, 0});
    putChunk(png, "IHDR", header);

    std::vector<std::uint8_t> colours;
    std::vector<std::uint8_t> alphas;
    for (const Rgba& entry : palette) {
        colours.insert(colours.end(), {entry.r, entry.g, entry.b});
        alphas.push_back(entry.a);
    }
    putChunk(png, "PLTE", colours);
    // tRNS lists alphas up to the last entry that is not opaque; the rest default to opaque.
    while (!alphas.empty() && alphas.back() == 255) {
        alphas.pop_back();
    }
    // Alphas 255, 0, 255 have shrunk to 255, 0 here; a fully opaque palette leaves none and gets
    // no chunk. The chunk has to stand between PLTE and IDAT.
    if (!alphas.empty()) {
        putChunk(png, "tRNS", alphas);
    }

    putChunk(png, "IDAT", zlibStored(scanlines(width, height, depth, pixels)));
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace brannoc
