#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <automation/Currency.h>

#include "DASpecFile.h"
#include "daLevel.h"

namespace brannoc {

// Reader of the other vendor's cables spec file (kind "5"): 40 cable types.
class DACables : public DASpecFile {
  public:
    // Bits of ConnectorType: the devices a cable's connectors fit.
    enum ConnectorBits : std::int32_t {
        LineExtender = 1,
        Amplifier = 4,
        EQ = 16,
        Tap = 64,
        Coupler = 256,
    };

    void Load(const std::string& Path);

    const std::string& PartNumber(std::int32_t cable) const {
        return daItem(state_.partNumber, cable);
    }
    // Loop resistance per 1,000 feet.
    automation::Currency LoopR(std::int32_t cable) const { return daItem(state_.loopR, cable); }
    // Loss per 100 feet; the return values are stored with the opposite sign and read negated.
    daLevel Loss(std::int32_t cable) const { return daItem(state_.loss, cable); }
    const std::string& FeedThruPartNumber(std::int32_t cable) const {
        return daItem(state_.feedThruPartNumber, cable);
    }
    const std::string& PinPartNumber(std::int32_t cable) const {
        return daItem(state_.pinPartNumber, cable);
    }
    std::int32_t ConnectorType(std::int32_t cable) const {
        return daItem(state_.connectorType, cable);
    }

  private:
    struct State {
        std::array<std::string, 40> partNumber, feedThruPartNumber, pinPartNumber;
        std::array<automation::Currency, 40> loopR{};
        std::array<daLevel, 40> loss{};
        std::array<std::int32_t, 40> connectorType{};
    };

    static void decode(DABytes bytes, State& state);

    State state_;
};

}  // namespace brannoc
