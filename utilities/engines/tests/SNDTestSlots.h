#pragma once

#include "engines/SNDCalculator.h"

namespace fennick::testing {

// The worked example's device: rated 46 dBmV, run at 44, gain 26, noise figure 8, XMod 57,
// CTB 60, CSO 62, four in cascade.
inline void fillExampleSlot(SNDCalculator& calc, int slot, std::int32_t count = 4) {
    calc.SetCurrentDevice(slot);
    calc.SetEntry(0, 46);
    calc.SetEntry(1, 44);
    calc.SetEntry(2, 26);
    calc.SetEntry(3, 8);
    calc.SetEntry(4, 57);
    calc.SetEntry(5, 60);
    calc.SetEntry(6, 62);
    calc.SetCascadeCount(count);
}

}  // namespace fennick::testing
