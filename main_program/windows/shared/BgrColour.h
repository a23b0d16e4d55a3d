#pragma once

#include <QColor>

#include <cstdint>

namespace orvdesk {

// A colour the design model keeps as the old platform did: red in the low byte, then green, then
// blue.
inline QColor FromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace orvdesk
