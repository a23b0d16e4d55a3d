#pragma once

#include <QString>

#include <string>

namespace orvdesk {

// A text of the design model, UTF-8, as Qt shows it.
inline QString q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace orvdesk
