#include "DACables.h"

#include <utility>

#include <zemtra/ZemtraUtil.h>

namespace brannoc {

void DACables::Load(const std::string& Path) {
    loadSpec(Path, "5", "Cables", Trap::PassUp, "Brannoc.DACables.Load", [this](DABytes bytes) {
        State next = state_;
        decode(bytes, next);
        state_ = std::move(next);
    });
}

void DACables::decode(DABytes bytes, State& s) {
    for (std::int32_t c = 0; c < 40; ++c) {
        s.partNumber[c] = ReadDAText(bytes, 15 * c, 14);
    }
    for (std::int32_t c = 0; c < 40; ++c) {
        const std::int32_t record = 600 + 20 * c;
        s.loopR[c] = ReadDAScaled(bytes, record, 1000);
        daLevel loss = ReadDALevels(bytes, record + 4);
        loss.daLevels[2] = -loss.daLevels[2];
        loss.daLevels[3] = -loss.daLevels[3];
        s.loss[c] = loss;
    }
    // The connector word is little-endian, like every number of these files: the byte at the
    // higher offset is the high byte (0x04 0x01 reads 0x0104, amplifier and coupler).
    for (std::int32_t c = 0; c < 40; ++c) {
        const std::int32_t word = 1400 + 2 * c;
        s.connectorType[c] =
            zemtra::ZemtraUtil::MakeWord(ReadDAByte(bytes, word + 1), ReadDAByte(bytes, word));
    }
    for (std::int32_t c = 0; c < 40; ++c) {
        s.feedThruPartNumber[c] = ReadDAText(bytes, 1480 + 30 * c, 14);
        s.pinPartNumber[c] = ReadDAText(bytes, 1495 + 30 * c, 14);
    }
}

}  // namespace brannoc
