#pragma once

#include <string>
#include <vector>

namespace welmar::cadhost {

// The "Edit Attributes" dialog of DDATTE as keys see it: one field per attribute in definition
// order, then OK and Cancel. A field that gains the focus has its text selected, so typing
// replaces it; Enter moves to the next field (the last field keeps the focus), Tab moves on
// to OK and Cancel, Enter on OK applies and Escape closes without change.
class AttributeDialog {
  public:
    struct Field {
        std::string tag;
        std::string prompt;
        std::string value;
    };
    enum class State { Open, Applied, Cancelled };

    AttributeDialog(std::size_t insertIndex, std::vector<Field> fields);

    void Type(char32_t c);  // '\r' Enter, '\t' Tab, 27 Escape, 8 Backspace, others are text
    void FocusField(int index);

    std::size_t InsertIndex() const { return insert_; }
    const std::vector<Field>& Fields() const { return fields_; }
    int Focus() const { return focus_; }  // a field's index, then OK, then Cancel
    int OkIndex() const { return static_cast<int>(fields_.size()); }
    int CancelIndex() const { return OkIndex() + 1; }
    bool TextSelected() const { return selected_; }
    State Result() const { return state_; }

  private:
    std::size_t insert_;
    std::vector<Field> fields_;
    int focus_ = 0;
    bool selected_ = true;
    State state_ = State::Open;
};

}  // namespace welmar::cadhost
