/*
 * Decodes a parameters spec by fixed byte offsets, without any search or parsing of tags. Load
 * hands loadSpec a callback, which fills a copy of the current state through decode and then moves
 * that copy into state_. A read outside the data raises before the move, so the object never holds
 * half a file. The last field ends at byte 1381, so a file needs at least 1382 bytes.
 */
#include "DAParameters.h"

#include <utility>

#include <zemtra/ZemtraUtil.h>

#include "DAFields.h"

namespace brannoc {
namespace {

constexpr std::int32_t kTextLast = 14;  // every text of this file is 15 bytes

}  // namespace

void DAParameters::Load(const std::string& Path) {
    loadSpec(Path, "1", "Parameters", Trap::PassUp, "Brannoc.DAParameters.Load",
             [this](DABytes bytes) {
                 // Decoding goes into a copy, because a read that raises halfway must leave the
                 // values of an earlier load untouched.
                 State next = state_;
                 decode(bytes, next);
                 state_ = std::move(next);
             });
}

void DAParameters::decode(DABytes bytes, State& s) {
    for (std::int32_t n = 1; n <= 16; ++n) {
        s.tapTypeForDrops[static_cast<std::size_t>(n - 1)] = ReadDAByte(bytes, n);
    }
    // The first loop takes bytes 1 to 16 and this one bytes 34 to 65; the drop count n is itself
    // part of the offset, while the arrays start at 0.
    for (std::int32_t n = 1; n <= 32; ++n) {
        s.minPortsForDrops[static_cast<std::size_t>(n - 1)] = ReadDAByte(bytes, 33 + n);
    }
    s.hthPartNum = ReadDAText(bytes, 66, kTextLast);
    s.straightSplicePartNum = ReadDAText(bytes, 81, kTextLast);
    s.terminatorPartNum = ReadDAText(bytes, 96, kTextLast);
    for (std::int32_t n = 1; n <= 5; ++n) {
        s.ugHousing[static_cast<std::size_t>(n - 1)] =
            ReadDAText(bytes, 156 + 15 * (n - 1), kTextLast);
    }
    const std::uint8_t flags = ReadDAByte(bytes, 351);
    // Bit k of the byte goes to entry k, so flags of 5 (binary 101) set entries 0 and 2; the two
    // highest bits are not kept.
    for (std::size_t k = 0; k < s.strandTrenchCalc.size(); ++k) {
        s.strandTrenchCalc[k] = (flags >> k) & 1u;
    }
    s.tapWindow = ReadDALevels(bytes, 370);

    const std::pair<std::int32_t, automation::Currency State::*> scaled[] = {
        {386, &State::niuPenetration},  {390, &State::offHook},      {394, &State::ring},
        {398, &State::additionalLines}, {406, &State::maxCrossover}, {410, &State::maxRetCrossover},
        {414, &State::maxLECascade},    {418, &State::linesPerForm}, {422, &State::signalDBuV},
    };
    for (const auto& [offset, member] : scaled) {
        s.*member = ReadDAScaled(bytes, offset, kDAMillionths);
    }
    // Whole numbers are also kept in millionths, so a stored 2000000 becomes 2.
    s.measureUnit = zemtra::ZemtraUtil::ToLong(ReadDAScaled(bytes, 426, kDAMillionths));
    s.bfdRepCable = ReadDAScaled(bytes, 434, kDAMillionths);
    for (std::int32_t n = 1; n <= 15; ++n) {
        // The signals lie 20 bytes apart but only the first 16 bytes of each are read; signal 2
        // starts at 462.
        s.testSignal[static_cast<std::size_t>(n - 1)] = ReadDALevels(bytes, 442 + 20 * (n - 1));
    }

    const std::pair<std::int32_t, automation::Currency State::*> limits[] = {
        {758, &State::ffdRepCable},      {762, &State::powerInterpolation},
        {766, &State::overvoltageCheck}, {774, &State::maxAmpInserter},
        {778, &State::maxAmpAmplifier},  {782, &State::maxAmpBridgerPort},
        {786, &State::maxAmpCoupler},    {790, &State::maxAmpLineExtender},
        {794, &State::maxAmpTap},
    };
    for (const auto& [offset, member] : limits) {
        s.*member = ReadDAScaled(bytes, offset, kDAMillionths);
    }
    s.eqPlacement = zemtra::ZemtraUtil::ToLong(ReadDAScaled(bytes, 798, kDAMillionths));

    for (std::int32_t n = 1; n <= 15; ++n) {
        s.powerSupply[static_cast<std::size_t>(n - 1)] =
            ReadDAText(bytes, 845 + 15 * (n - 1), kTextLast);
    }
    for (std::int32_t n = 1; n <= 15; ++n) {
        // Supply n has its name in one table and its ratings in another, tied only by n: supply 3
        // has its name at byte 875 and its ratings at 1130, 1134 and 1138.
        const std::int32_t slot = 1090 + 20 * (n - 1);
        const auto i = static_cast<std::size_t>(n - 1);
        s.psVoltage[i] = ReadDAScaled(bytes, slot, kDAMillionths);
        s.psCurrent[i] = ReadDAScaled(bytes, slot + 4, kDAMillionths);
        s.psCapacity[i] = ReadDAScaled(bytes, slot + 8, kDAMillionths);
    }
}

}  // namespace brannoc
