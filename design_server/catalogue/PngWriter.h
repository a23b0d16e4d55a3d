#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brannoc {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A minimal PNG encoder for small palette images: the pixel data goes into stored (uncompressed)
// deflate blocks, which every PNG reader accepts and which keeps the library free of a
// compression dependency. At a few hundred bytes per picture compression would gain nothing.
class PngWriter {
  public:
    // One palette index per pixel, row by row. The bit depth is the smallest that holds the
    // palette (at most 256 entries); palette entries that are not opaque go into a tRNS chunk.
    static std::vector<std::uint8_t> EncodeIndexed(int width, int height,
                                                   std::span<const Rgba> palette,
                                                   std::span<const std::uint8_t> pixels);

    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
    static std::uint32_t Adler32(std::span<const std::uint8_t> bytes);
};

}  // namespace brannoc
