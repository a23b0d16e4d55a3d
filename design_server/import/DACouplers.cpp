/*
 * Decodes a couplers spec image into parallel arrays: thirty 15-byte part numbers from byte 15,
 * then thirty 40-byte records from byte 505.
 */
#include "DACouplers.h"

#include <utility>

namespace brannoc {

void DACouplers::Load(const std::string& Path) {
    loadSpec(Path, "4", "Couplers", Trap::PassUp, "Brannoc.DACouplers.Load", [this](DABytes bytes) {
        // Decoding fills a copy, so a read that throws halfway leaves the previously loaded
        // couplers whole.
        State next = state_;
        decode(bytes, next);
        state_ = std::move(next);
    });
}

void DACouplers::decode(DABytes bytes, State& s) {
    for (std::int32_t c = 0; c < 30; ++c) {
        s.partNumber[c] = ReadDAText(bytes, 15 + 15 * c, 14);
    }
    for (std::int32_t c = 0; c < 30; ++c) {
        const std::int32_t record = 505 + 40 * c;
        s.id[c] = ReadDAScaled(bytes, record, 1000000);
        // The tap leg comes before the thru leg.
        s.tapLeg[c] = ReadDALevels(bytes, record + 4);
        s.thruLeg[c] = ReadDALevels(bytes, record + 20);
        // A stored 0 means two legs, a stored 2 four.
        s.numberOfLegs[c] = static_cast<std::int16_t>(ReadDAByte(bytes, record + 36) + 2);
        s.internal[c] = (ReadDAByte(bytes, record + 39) & 0x80u) != 0;
    }
}

}  // namespace brannoc
