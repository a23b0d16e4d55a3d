#pragma once

#include <QKeyEvent>

#include <optional>

#include "KeyLayout.h"

namespace welmar::cadhost {

// A key pressed on the host's own windows, as the host's keyboard model takes it.
inline std::optional<KeyEvent> KeyFromQt(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyEvent{0, false, U'\r'};
        case Qt::Key_Escape:
            return KeyEvent{0, false, char32_t(27)};
        case Qt::Key_Tab:
            return KeyEvent{0, false, U'\t'};
        case Qt::Key_Backspace:
            return KeyEvent{0, false, char32_t(8)};
        default:
            break;
    }
    const QString text = event.text();
    if (text.isEmpty() || text[0].unicode() < 32)
        return std::nullopt;
    return KeyEvent{0, false, text.toUcs4().value(0)};
}

}  // namespace welmar::cadhost
