/*
 * Runs the attribute dialog as a small state machine over single characters, without any widget.
 * The focus is one index running over the fields, then OK, then Cancel, and selected_ tells
 * whether the next character replaces a field's text. Once Type has left the Open state, further
 * characters are ignored.
 */
#include "AttributeDialog.h"

#include "Utf8.h"

namespace welmar::cadhost {

AttributeDialog::AttributeDialog(std::size_t insertIndex, std::vector<Field> fields)
    : insert_(insertIndex), fields_(std::move(fields)) {}

void AttributeDialog::FocusField(int index) {
    focus_ = index;
    selected_ = index < OkIndex();
}

void AttributeDialog::Type(char32_t c) {
    if (state_ != State::Open)
        return;
    const bool onField = focus_ < OkIndex();
    switch (c) {
        case 27:
            state_ = State::Cancelled;
            return;
        case '\t':
            // With 3 fields, OK is 3 and Cancel is 4, so the modulus is 5 and Tab on Cancel
            // returns to field 0.
            FocusField((focus_ + 1) % (CancelIndex() + 1));
            return;
        case '\r':
            if (focus_ == OkIndex())
                state_ = State::Applied;
            else if (focus_ == CancelIndex())
                state_ = State::Cancelled;
            else
                FocusField(focus_ + 1 < OkIndex() ? focus_ + 1 : focus_);
            return;
        case 8:
            if (onField) {
                std::string& value = fields_[focus_].value;
                // Backspace clears selected text as a whole; otherwise it takes off the last
                // character, not just a byte.
                if (selected_)
                    value.clear();
                else
                    PopUtf8(value);
                selected_ = false;
            }
            return;
        default:
            if (!onField || c < 32)
                return;
            if (selected_)
                fields_[focus_].value.clear();
            selected_ = false;
            AppendUtf8(fields_[focus_].value, c);
    }
}

}  // namespace welmar::cadhost
