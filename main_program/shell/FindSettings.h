#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orvdesk {

// What the Find and Replace dialog remembers between its showings, shared by the main window's
// commands and the dialog.
struct FindSettings {
    std::int32_t scopeIndex = 0;                                   // 0 "This Branch"
    std::int32_t directionIndex = 0;                               // 0 "All"
    std::array<std::int32_t, 7> typeFilters{1, 1, 1, 1, 1, 1, 1};  // 1 checked
    bool findOnly = true;  // the dialog lays itself out for searching only
    std::string findText;  // the remembered find text
    // The remembered replacement, kept by searches that replace.
    std::string replaceText;

    // Searching everywhere in the branch, every device type; the texts stay.
    void Reset() {
        scopeIndex = 0;
        directionIndex = 0;
        typeFilters.fill(1);
    }

    // The one set of the program.
    static FindSettings& Shared() {
        static FindSettings settings;
        return settings;
    }
};

}  // namespace orvdesk
