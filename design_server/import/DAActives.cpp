/*
 * Decodes an actives file by fixed byte offsets into the reader's tables. Load hands the bytes to
 * decode, which picks one of two layouts by size, refuses a file below that layout's minimum, and
 * then copies table after table through a few small lambdas. Since both layouts share the table
 * shapes, the code differs between them just in offsets, model count and the bridger levels. All
 * offsets count from 0 at the start of the file.
 */
#include "DAActives.h"

#include <utility>

#include <model/orvdErrorEnum.h>

#include "DAFields.h"

namespace brannoc {

// Where the tables of one layout start; both layouts hold the same tables in the same shapes.
struct DAActives::Layout {
    std::int32_t models;
    std::int32_t minimumSize;  // one past the last byte every file of the layout must hold
    std::int32_t forwardPads, returnPads, forwardModules, returnModules, forwardEQs, returnEQs;
    std::int32_t eqPartNumbers, bridgerPartNumbers, padPrefixes, eqPrefixes, bridgerLevels;
    std::int32_t modelRecords, modelStride, modelSteps;
    std::int32_t forwardValues, returnValues, eqLosses, bridgerTable;
};

namespace {

// Files up to this size hold 31 models, larger ones 50.
constexpr std::size_t kSmallLayoutLimit = 11753;

// A bank of 30 five-byte texts takes 150 bytes, yet the next one starts 155 on; the last 5 bytes
// are skipped. Value banks likewise use 360 of their 372 bytes.
constexpr std::int32_t kBankBytes = 155;
constexpr std::int32_t kValueBankBytes = 372;
constexpr std::int32_t kLevelBytes = 16;
constexpr std::int32_t kBridgerRecordBytes = 40;

}  // namespace

void DAActives::Load(const std::string& Path) {
    loadSpec(Path, "2", "Actives", Trap::PassUp, "Brannoc.DAActives.Load", [this](DABytes bytes) {
        // Decoding works on a copy, so an exception partway leaves the earlier tables whole.
        // Because the copy starts from the current state, entries the new file does not fill keep
        // their earlier values.
        State next = state_;
        decode(bytes, next);
        state_ = std::move(next);
    });
}

void DAActives::decode(DABytes bytes, State& s) {
    // The minimum follows from the last byte read: the eighth bridger record starts at 11438 + 7 *
    // 40 = 11718 and its port byte lies at 11750, hence 11751. When an offset changes, this must
    // be worked out again.
    static constexpr Layout kSmall{31,   11751, 133,  753,  1383, 1863, 2333, 2953, 3583,  3718,
                                   3838, 3926,  4026, 4150, 132,  80,   8250, 9738, 11238, 11438};
    // Here the equalizer losses come last, after the bridger table, and the minimum is 13888 + 51
    // = 13939.
    static constexpr Layout kLarge{50,   13939, 209,  829,  1459, 2224, 2979, 3599,  4229,  4364,
                                   4484, 4572,  4664, 4756, 92,   40,   9364, 10852, 13888, 12552};
    const bool small = bytes.size() <= kSmallLayoutLimit;
    const Layout& at = small ? kSmall : kLarge;
    // The reads below rely on this check, apart from the equalizer losses, which test their own
    // range. A file of 11754 to 13938 bytes counts as large and is refused here.
    if (bytes.size() < static_cast<std::size_t>(at.minimumSize)) {
        throw automation::Error(library_error::TapsOrImportFile, "Brannoc",
                                "File is too short or damaged: it has " +
                                    std::to_string(bytes.size()) +
                                    " bytes, and an actives file of its layout needs " +
                                    std::to_string(at.minimumSize) + ".");
    }

    const auto textBanks = [&](std::int32_t start, Banks<std::string>& table) {
        for (std::int32_t b = 0; b < 4; ++b) {
            for (std::int32_t e = 0; e < 30; ++e) {
                // Entries are 5 bytes apart but 4 are read. Bank 1, entry 2 of the small layout's
                // forward pads lies at 133 + 155 + 10 = 298.
                table[b][e] = ReadDAText(bytes, start + kBankBytes * b + 5 * e, 4);
            }
        }
    };
    const auto texts = [&](std::int32_t start, std::int32_t width, auto& table,
                           std::int32_t count) {
        for (std::int32_t k = 0; k < count; ++k) {
            // The last byte of each slot is left out, so a 15-byte slot gives at most 14
            // characters.
            table[static_cast<std::size_t>(k)] = ReadDAText(bytes, start + width * k, width - 1);
        }
    };

    textBanks(at.forwardPads, s.forwardPad);
    textBanks(at.returnPads, s.returnPad);
    texts(at.forwardModules, 15, s.forwardModule, at.models);
    texts(at.returnModules, 15, s.returnModule, at.models);
    textBanks(at.forwardEQs, s.forwardEQ);
    textBanks(at.returnEQs, s.returnEQ);
    texts(at.eqPartNumbers, 15, s.eqPartNumber, 8);
    texts(at.bridgerPartNumbers, 15, s.bridgerPartNumber, 8);
    texts(at.padPrefixes, 11, s.padPrefix, 8);
    texts(at.eqPrefixes, 11, s.eqPrefix, 8);

    // The small layout has levels for one bridger; element 1 is not touched.
    if (small) {
        s.bridgerLevels[0] = ReadDALevels(bytes, at.bridgerLevels);
    } else {
        // The large layout interleaves the two bridgers' levels in this order.
        static constexpr std::pair<std::size_t, std::size_t> kOrder[] = {
            {1, 0}, {1, 1}, {0, 2}, {0, 3}, {0, 0}, {0, 1}, {1, 2}, {1, 3}};
        for (std::int32_t i = 0; i < 8; ++i) {
            const auto [bridger, frequency] = kOrder[i];
            // For i = 2 the value at 4664 + 8 = 4672 goes to bridger 0, frequency 2.
            s.bridgerLevels[bridger].daLevels[frequency] =
                ReadDAScaled(bytes, at.bridgerLevels + 4 * i, kDAMillionths);
        }
    }

    for (std::int32_t m = 0; m < at.models; ++m) {
        const std::int32_t record = at.modelRecords + at.modelStride * m;
        s.inputLevel[m] = ReadDALevels(bytes, record);
        s.outputLevel[m] = ReadDALevels(bytes, record + kLevelBytes);
        for (std::int32_t step = 0; step < 6; ++step) {
            // Voltage and current alternate, 4 bytes each. In the small layout, step 2 of model 0
            // has its voltage at 4150 + 80 + 16 = 4246 and its current at 4250.
            const std::int32_t offset = record + at.modelSteps + 8 * step;
            s.voltage[m][step] = ReadDAScaled(bytes, offset, kDAMillionths);
            s.current[m][step] = ReadDAScaled(bytes, offset + 4, kDAMillionths);
        }
    }

    const auto valueBanks = [&](std::int32_t start, Banks<automation::Currency>& pad,
                                Banks<automation::Currency>& eqHigh,
                                Banks<automation::Currency>& eqLow) {
        for (std::int32_t b = 0; b < 4; ++b) {
            for (std::int32_t e = 0; e < 30; ++e) {
                const std::int32_t entry = start + kValueBankBytes * b + 12 * e;
                pad[b][e] = ReadDAScaled(bytes, entry, kDAMillionths);
                eqHigh[b][e] = ReadDAScaled(bytes, entry + 4, kDAMillionths);
                eqLow[b][e] = ReadDAScaled(bytes, entry + 8, kDAMillionths);
            }
        }
    };
    valueBanks(at.forwardValues, s.forwardPadDB, s.forwardEQHigh, s.forwardEQLow);
    valueBanks(at.returnValues, s.returnPadDB, s.returnEQHigh, s.returnEQLow);

    // Consecutive 16-byte records. A large file needs only the first 51 bytes of the table, so
    // a record that does not lie wholly inside the file is left as it was.
    for (std::int32_t k = 0; k < 8; ++k) {
        const std::int32_t offset = at.eqLosses + kLevelBytes * k;
        if (static_cast<std::size_t>(offset + kLevelBytes) <= bytes.size()) {
            s.eqLoss[k] = ReadDALevels(bytes, offset);
        }
    }

    for (std::int32_t k = 0; k < 8; ++k) {
        const std::int32_t record = at.bridgerTable + kBridgerRecordBytes * k;
        s.bridgerLoss[k][0] = ReadDALevels(bytes, record);
        s.bridgerLoss[k][1] = ReadDALevels(bytes, record + kLevelBytes);
        // The file stores the port count less one, so a stored 0 gives 1.
        s.bridgerPorts[k] = automation::Currency::FromInteger(ReadDAByte(bytes, record + 32) + 1);
    }
}

}  // namespace brannoc
