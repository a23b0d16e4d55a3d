#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "DAFixture.h"

namespace brannoc::testing {

// A decimal value as the imported files' currency fields hold it.
inline automation::Currency Dec(double value) {
    return automation::Currency::FromDouble(value);
}

// Millionths, the unit in which the other vendor's binary files store every number.
constexpr std::int32_t Millionths(double value) {
    return static_cast<std::int32_t>(value * 1000000.0 + (value < 0 ? -0.5 : 0.5));
}

// A level at the four frequencies, in decibels.
struct Level4 {
    double high = 0, low = 0, returnHigh = 0, returnLow = 0;
};

// A complete spec set of the other vendor, built field by field: each setter writes the field of
// one model at the offset its file's layout gives. Files that are not written are absent.
class DASpecSet {
  public:
    DASpecSet()
        : parameters_(1382),
          actives_(13939),
          taps_(7872),
          couplers_(1705),
          cables_(2680),
          pricing_(1) {
        // A usable tap choice for every drop count, as every real parameters file has.
        for (int drops = 1; drops <= 32; ++drops) {
            MinPortsForDrops(drops, static_cast<std::uint8_t>(drops <= 2 ? 2 : drops <= 4 ? 4 : 8));
        }
    }

    // --- Parameters (kind 1) ---
    DASpecSet& MinPortsForDrops(int drops, std::uint8_t ports) {
        parameters_.Byte(33 + drops, ports);
        return *this;
    }
    DASpecSet& HTHPartNum(std::string_view text) { return paramText(66, text); }
    DASpecSet& StraightSplicePartNum(std::string_view text) { return paramText(81, text); }
    DASpecSet& TerminatorPartNum(std::string_view text) { return paramText(96, text); }
    DASpecSet& TapWindow(Level4 level) { return put(parameters_, 370, level); }
    DASpecSet& MaxCrossover(double value) { return scaled(parameters_, 406, value); }
    DASpecSet& MaxLECascade(double value) { return scaled(parameters_, 414, value); }
    DASpecSet& TestSignal(int n, Level4 level) {
        return put(parameters_, 442 + 20 * (n - 1), level);
    }
    DASpecSet& MaxAmpAmplifier(double value) { return scaled(parameters_, 778, value); }
    DASpecSet& MaxAmpBridgerPort(double value) { return scaled(parameters_, 782, value); }
    DASpecSet& MaxAmpCoupler(double value) { return scaled(parameters_, 786, value); }
    DASpecSet& MaxAmpLineExtender(double value) { return scaled(parameters_, 790, value); }
    DASpecSet& MaxAmpTap(double value) { return scaled(parameters_, 794, value); }
    DASpecSet& PowerSupply(int n, std::string_view part, double volts, double amps,
                           double capacity) {
        paramText(845 + 15 * (n - 1), part);
        const std::size_t slot = 1090 + 20 * (n - 1);
        return scaled(parameters_, slot, volts)
            .scaled(parameters_, slot + 4, amps)
            .scaled(parameters_, slot + 8, capacity);
    }

    // --- Actives (kind 2, the layout of 50 models) ---
    DASpecSet& Active(int model, std::string_view forward, std::string_view returnModule,
                      Level4 input, Level4 output, double volts, double amps) {
        text(actives_, 1459 + 15 * (model - 1), forward, 15);
        text(actives_, 2224 + 15 * (model - 1), returnModule, 15);
        const std::size_t record = 4756 + 92 * (model - 1);
        put(actives_, record, input).put(actives_, record + 16, output);
        return scaled(actives_, record + 40, volts).scaled(actives_, record + 44, amps);
    }
    // The large layout interleaves the levels of its two bridgers.
    DASpecSet& BridgerLevels(int bridger, Level4 level) {
        const std::size_t at = 4664;
        if (bridger == 1) {
            return scaled(actives_, at + 16, level.high)
                .scaled(actives_, at + 20, level.low)
                .scaled(actives_, at + 8, level.returnHigh)
                .scaled(actives_, at + 12, level.returnLow);
        }
        return scaled(actives_, at, level.high)
            .scaled(actives_, at + 4, level.low)
            .scaled(actives_, at + 24, level.returnHigh)
            .scaled(actives_, at + 28, level.returnLow);
    }

    // --- Taps (kind 3): tap value t 1..40, port kind p 0..3 ---
    DASpecSet& TapID(int t, double id) { return scaled(taps_, 2592 + 132 * (t - 1), id); }
    DASpecSet& Tap(int p, int t, std::string_view part, Level4 portLoss, Level4 thruLoss) {
        text(taps_, 60 + 60 * (t - 1) + 15 * p, part, 15);
        const std::size_t record = 2592 + 132 * (t - 1);
        return put(taps_, record + 4 + 32 * p, portLoss).put(taps_, record + 20 + 32 * p, thruLoss);
    }
    DASpecSet& TapPowering(int p, double minVolts, double amps) {
        return scaled(taps_, 2464 + 32 * p, minVolts).scaled(taps_, 2464 + 32 * p + 4, amps);
    }

    // --- Couplers (kind 4): c 1..30 ---
    DASpecSet& Coupler(int c, std::string_view part, int legs, Level4 tapLeg, Level4 thruLeg) {
        text(couplers_, 15 + 15 * (c - 1), part, 15);
        const std::size_t record = 505 + 40 * (c - 1);
        couplers_.Byte(record + 36, static_cast<std::uint8_t>(legs - 2));
        return put(couplers_, record + 4, tapLeg).put(couplers_, record + 20, thruLeg);
    }

    // --- Cables (kind 5): c 1..40; the return losses are written as the file stores them ---
    DASpecSet& Cable(int c, std::string_view part, double loopR, Level4 loss,
                     std::uint16_t connector = 0) {
        text(cables_, 15 * (c - 1), part, 15);
        const std::size_t record = 600 + 20 * (c - 1);
        cables_.Int32(record, static_cast<std::int32_t>(loopR * 1000));
        put(cables_, record + 4, {loss.high, loss.low, -loss.returnHigh, -loss.returnLow});
        cables_.Byte(1400 + 2 * (c - 1), static_cast<std::uint8_t>(connector & 0xFF));
        cables_.Byte(1401 + 2 * (c - 1), static_cast<std::uint8_t>(connector >> 8));
        return *this;
    }

    // Writes base.1 to base.6 into `folder`, leaving out the kinds listed in `missing`.
    void WriteTo(const std::filesystem::path& folder, const std::string& base,
                 const std::vector<int>& missing = {}) const {
        std::filesystem::create_directories(folder);
        const ByteImage* images[] = {&parameters_, &actives_, &couplers_,
                                     &cables_,     &pricing_, &taps_};
        const int kinds[] = {1, 2, 4, 5, 6, 3};
        for (int i = 0; i < 6; ++i) {
            if (std::find(missing.begin(), missing.end(), kinds[i]) == missing.end()) {
                images[i]->WriteTo(folder / (base + "." + std::to_string(kinds[i])));
            }
        }
    }

  private:
    DASpecSet& paramText(std::size_t offset, std::string_view value) {
        return text(parameters_, offset, value, 15);
    }
    DASpecSet& text(ByteImage& image, std::size_t offset, std::string_view value,
                    std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            image.Byte(offset + i, i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
        }
        return *this;
    }
    DASpecSet& scaled(ByteImage& image, std::size_t offset, double value) {
        image.Int32(offset, Millionths(value));
        return *this;
    }
    DASpecSet& put(ByteImage& image, std::size_t offset, Level4 level) {
        image.Level(offset, Millionths(level.high), Millionths(level.low),
                    Millionths(level.returnHigh), Millionths(level.returnLow));
        return *this;
    }

    ByteImage parameters_, actives_, taps_, couplers_, cables_, pricing_;
};

// A binary project (extension beginning "9") whose six spec names all are `specBase`.
inline ByteImage DABinaryProject(const std::string& specBase) {
    ByteImage image(256, 0x20);
    for (std::size_t k = 0; k < 6; ++k) {
        image.Text(96 + 16 * k, specBase).Byte(96 + 16 * k + specBase.size(), 0);
    }
    return image;
}

// The header record of a clip project: the branch count in field 2, the six spec names in fields
// 13 to 18 and the start levels of frequencies 0 to 3 in fields 19 to 22.
inline std::string DAClipHeader(int branches, const std::string& specBase,
                                const std::vector<std::string>& startLevels = {"0", "0", "0",
                                                                               "0"}) {
    std::string line = "00000,0," + std::to_string(branches);
    for (int field = 3; field <= 12; ++field) {
        line += ",";
    }
    for (int k = 1; k <= 6; ++k) {
        line += "," + specBase;
    }
    for (const std::string& level : startLevels) {
        line += "," + level;
    }
    return line + "\r\n";
}

}  // namespace brannoc::testing
