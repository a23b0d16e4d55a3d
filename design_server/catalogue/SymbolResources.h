#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brannoc {

// The library's pictures of the built-in CAD symbols, one toolbar picture and one icon per
// symbol id, made as PNG bytes on request: nothing is kept between calls.
class SymbolResources {
  public:
    static constexpr int kPictureSize = 12;

    static bool Exists(int symbol);
    // 16 for the ids up to 150, 32 above; icons of the later symbols were made for larger
    // toolbars.
    static int IconSize(int symbol);

    // The 12 by 12 picture, opaque on the toolbar's grey. An id without a picture fails with
    // error 326 from `source`.
    static std::vector<std::uint8_t> Picture(int symbol, const std::string& source);
    // The icon, on a clear background; fails like Picture.
    static std::vector<std::uint8_t> Icon(int symbol, const std::string& source);

    // The error number of an id without a picture, as the platform numbers a missing resource.
    static constexpr std::uint32_t kResourceNotFound = 326;
};

}  // namespace brannoc
