#pragma once

#include <cstdint>

class QWidget;

namespace orvdesk {

// The X11 window of `window`, a sub-window of the main window's area or a window of its own on
// the screen: its own window, which a caller can place, capture or hand to another program as
// that window alone. A sub-window is drawn in the main window's X11 window until a caller asks
// for its handle; from then on it has one of its own.
std::int64_t OwnWindowId(QWidget& window);

}  // namespace orvdesk
