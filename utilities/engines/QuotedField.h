#pragma once

#include <string>

namespace fennick {

// A field of a comma-separated list file in double quotes, inner quotes doubled, so that a name
// like THE "LOOP" stays one field.
inline std::string QuotedField(const std::string& text) {
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        if (c == '"') {
            field += '"';
        }
    }
    return field + '"';
}

}  // namespace fennick
