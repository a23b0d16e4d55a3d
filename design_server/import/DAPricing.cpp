/*
 * Loads a pricing spec through loadSpec with an empty decoder.
 */
#include "DAPricing.h"

namespace brannoc {

void DAPricing::Load(const std::string& Path) {
    loadSpec(Path, "6", "Pricing", Trap::PassUp, "Brannoc.DAPricing.Load", [](DABytes) {});
}

}  // namespace brannoc
