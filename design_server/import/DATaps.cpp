/*
 * Decodes a taps file from fixed byte offsets into a copy of the state, which replaces the member
 * only after the whole decoding succeeded.
 */
#include "DATaps.h"

#include <utility>

#include "DAFields.h"

namespace brannoc {
namespace {

constexpr std::int32_t kTapRecords = 2592;
constexpr std::int32_t kTapRecordBytes = 132;

}  // namespace

void DATaps::Load(const std::string& Path) {
    loadSpec(Path, "3", "Taps", Trap::None, nullptr, [this](DABytes bytes) {
        State next = state_;
        decode(bytes, next);
        state_ = std::move(next);
    });
}

void DATaps::decode(DABytes bytes, State& s) {
    for (std::int32_t t = 0; t < 40; ++t) {
        for (std::int32_t p = 0; p < 4; ++p) {
            // The last text, t = 39 and p = 3, starts at 60 + 2340 + 45 = 2445, before the
            // voltages at 2464.
            s.partNumber[p][t] = ReadDAText(bytes, 60 + 60 * t + 15 * p, 14);
        }
    }
    // Minimum voltages and currents belong to the port kinds: all 40 values of a kind share them.
    for (std::int32_t p = 0; p < 4; ++p) {
        for (std::int32_t v = 0; v < 4; ++v) {
            // The last pair starts at 2464 + 96 + 24 = 2584 and its current at 2588.
            const std::int32_t offset = 2464 + 32 * p + 8 * v;
            s.minVoltage[p][v] = ReadDAScaled(bytes, offset, kDAMillionths);
            s.current[p][v] = ReadDAScaled(bytes, offset + 4, kDAMillionths);
        }
    }
    for (std::int32_t t = 0; t < 40; ++t) {
        const std::int32_t record = kTapRecords + kTapRecordBytes * t;
        s.id[t] = ReadDAScaled(bytes, record, kDAMillionths);
        for (std::int32_t p = 0; p < 4; ++p) {
            // Thru losses follow 16 bytes behind; 4 + 4 * 32 makes the 132 bytes of a record.
            s.portLoss[p][t] = ReadDALevels(bytes, record + 4 + 32 * p);
            s.thruLoss[p][t] = ReadDALevels(bytes, record + 20 + 32 * p);
        }
    }
}

}  // namespace brannoc
