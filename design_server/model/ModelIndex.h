#pragma once

#include <cstddef>
#include <cstdint>

#include "ErrorHandler.h"
#include "orvdErrorEnum.h"

namespace brannoc {

// Every per-frequency store of the model holds frequency indexes 0 to 4 and every per-leg store
// legs 0 to 8. Indexes that come from outside are checked against these bounds, so that no read
// or write leaves the store; a bad one fails with 0x80041C0D "Invalid property value".
inline std::size_t FrequencySlot(std::int32_t f, const char* source) {
    if (f < 0 || f > 4) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source);
    }
    return static_cast<std::size_t>(f);
}

// Output legs 1 to 8: leg 0 is never a place a branch or a power block can be.
inline std::size_t OutputLegSlot(std::int32_t leg, const char* source) {
    if (leg < 1 || leg > 8) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, source);
    }
    return static_cast<std::size_t>(leg);
}

}  // namespace brannoc
