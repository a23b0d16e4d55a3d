/*
 * Draws a symbol's images from its id and guards its per-type flags. Both flag accessors turn the
 * device type into an array position through flagIndex, which raises before the array is touched.
 */
#include "CadItem.h"

#include <automation/Error.h>

#include "SymbolResources.h"

namespace brannoc {

std::vector<std::uint8_t> CadItem::Icon() const {
    return SymbolResources::Icon(symbol_, "Brannoc.CadItem.Icon");
}

// Draws from the symbol id, not the name, so renaming a symbol leaves its picture as it was.
std::vector<std::uint8_t> CadItem::Picture() const {
    return SymbolResources::Picture(symbol_, "Brannoc.CadItem.Picture");
}

bool CadItem::UseWithType(orvdDeviceTypeEnum index) const {
    return useWithType_[flagIndex(index, "Brannoc.CadItem.UseWithType")];
}

void CadItem::SetUseWithType(orvdDeviceTypeEnum index, bool value) {
    useWithType_[flagIndex(index, "Brannoc.CadItem.UseWithType.Let")] = value;
}

// Accepts 0 to 7, one position for each flag; 8 or a negative value raises the error with the
// caller's source text.
std::size_t CadItem::flagIndex(orvdDeviceTypeEnum index, const char* source) {
    if (index < 0 || static_cast<std::size_t>(index) >= kDeviceTypeFlags) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange, source);
    }
    return static_cast<std::size_t>(index);
}

}  // namespace brannoc
