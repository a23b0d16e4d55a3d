/*
 * Draws a symbol by id onto a fresh canvas and encodes the pixels as an indexed PNG. Picture and
 * Icon share one path and differ in size, background and palette length.
 */
#include "SymbolResources.h"

#include <span>

#include <automation/Error.h>

#include "PngWriter.h"
#include "SymbolArt.h"
#include "SymbolCanvas.h"

namespace brannoc {
namespace {

constexpr std::size_t kOpaqueInks = 16;

std::vector<std::uint8_t> render(int symbol, int size, Ink background, std::size_t inks,
                                 const std::string& source) {
    SymbolCanvas canvas(size, background);
    // A false result from Draw is how an id without a picture shows up, so nothing is encoded for
    // it.
    if (!SymbolArt::Draw(symbol, canvas)) {
        throw automation::Error(
            SymbolResources::kResourceNotFound, source,
            "Resource with identifier '" + std::to_string(symbol) + "' not found");
    }
    // Pixels are palette indexes, so `inks` must reach past the highest ink on the canvas.
    return PngWriter::EncodeIndexed(size, size, std::span(kInkPalette).first(inks),
                                    canvas.Pixels());
}

}  // namespace

bool SymbolResources::Exists(int symbol) {
    return SymbolArt::Has(symbol);
}

int SymbolResources::IconSize(int symbol) {
    return symbol <= 150 ? 16 : 32;
}

std::vector<std::uint8_t> SymbolResources::Picture(int symbol, const std::string& source) {
    return render(symbol, kPictureSize, Ink::Silver, kOpaqueInks, source);
}

std::vector<std::uint8_t> SymbolResources::Icon(int symbol, const std::string& source) {
    return render(symbol, IconSize(symbol), Ink::Clear, kInkPalette.size(), source);
}

}  // namespace brannoc
