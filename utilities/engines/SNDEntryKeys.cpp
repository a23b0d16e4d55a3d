#include "SNDEntryKeys.h"

namespace fennick {

namespace {

bool isDigit(int key) {
    return key >= '0' && key <= '9';
}

bool isEditing(int key) {
    return key == SNDEntryKeys::Backspace || key == SNDEntryKeys::Copy ||
           key == SNDEntryKeys::Paste || key == SNDEntryKeys::Cut;
}

}  // namespace

SNDKeyAction SNDEntryKeys::ValueKey(int key, std::string_view kept, char separator) {
    if (key == Enter) {
        return SNDKeyAction::Next;
    }
    if (key == Point || key == separator) {
        const bool marked = kept.find('.') != std::string_view::npos ||
                            kept.find(separator) != std::string_view::npos;
        return marked ? SNDKeyAction::Refuse : SNDKeyAction::Type;
    }
    return isEditing(key) || isDigit(key) ? SNDKeyAction::Type : SNDKeyAction::Drop;
}

SNDKeyAction SNDEntryKeys::CascadeKey(int key, std::size_t length, bool selection) {
    if (key == Enter) {
        return SNDKeyAction::TypeAndNext;
    }
    if (isEditing(key) || key == Point) {
        return SNDKeyAction::Type;
    }
    if (isDigit(key) && !(length > 2 && !selection)) {
        return SNDKeyAction::Type;
    }
    return SNDKeyAction::Refuse;
}

}  // namespace fennick
