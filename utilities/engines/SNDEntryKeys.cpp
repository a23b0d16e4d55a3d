#include "SNDEntryKeys.h"

namespace fennick {

namespace {

bool isDigitKey(int key) {
    return key >= '0' && key <= '9';
}

template <typename Rule>
SNDPaste pasteBy(std::string_view pasted, int limit, Rule rule) {
    SNDPaste result;
    for (const char c : pasted) {
        const int key = static_cast<unsigned char>(c);
        if (key == '\r' || key == '\n' || key == '\t') {
            continue;
        }
        // Control characters would pass as the editing keys they share a code with.
        const bool printable = key >= 0x20;
        const SNDKeyAction action = printable ? rule(key, result.text) : SNDKeyAction::Drop;
        const bool fits = limit < 0 || result.text.size() < static_cast<std::size_t>(limit);
        if ((action == SNDKeyAction::Type || action == SNDKeyAction::TypeAndNext) && fits) {
            result.text += c;
        } else {
            result.refused = true;
        }
    }
    return result;
}

bool isEditing(int key) {
    return key == SNDEntryKeys::Backspace || key == SNDEntryKeys::Copy ||
           key == SNDEntryKeys::Paste || key == SNDEntryKeys::Cut;
}

}  // namespace

SNDKeyAction SNDEntryKeys::ValueKey(int key) {
    if (key == Enter) {
        return SNDKeyAction::Next;
    }
    // Every character gets in: a key dropped as it is typed leaves digits that make another
    // number ("1e3" would be 13), so leaving the box refuses what is not one number instead.
    return isEditing(key) || key >= 0x20 ? SNDKeyAction::Type : SNDKeyAction::Drop;
}

SNDKeyAction SNDEntryKeys::CascadeKey(int key, std::size_t length, bool selection) {
    if (key == Enter) {
        return SNDKeyAction::TypeAndNext;
    }
    if (isEditing(key) || key == Point) {
        return SNDKeyAction::Type;
    }
    if (isDigitKey(key) && !(length > 2 && !selection)) {
        return SNDKeyAction::Type;
    }
    return SNDKeyAction::Refuse;
}

SNDPaste SNDEntryKeys::PasteValue(std::string_view pasted, int limit) {
    return pasteBy(pasted, limit, [](int key, const std::string&) { return ValueKey(key); });
}

SNDPaste SNDEntryKeys::PasteCascade(std::string_view pasted, int limit) {
    return pasteBy(pasted, limit, [](int key, const std::string& text) {
        return CascadeKey(key, text.size(), false);
    });
}

}  // namespace fennick
