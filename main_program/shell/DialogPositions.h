#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

namespace orvdesk {

class PlacedForm;

// Where the dialogs were last closed during this run, by form name; never stored, so every run
// starts with the dialogs centred.
class DialogPositions {
  public:
    // Left, Top, Width, Height in twips.
    using Rect = std::array<float, 4>;

    // Moves the dialog to where it was last closed (with that size only when `size`), or
    // centres it, its frame included, with its own size on a screen of the given measures
    // (twips). A dialog that cannot be placed stays where its own layout put it.
    void Position(PlacedForm& form, bool size, float screenWidth, float screenHeight) noexcept;
    // Remembers the dialog's rectangle, replacing what was kept under its name.
    void SaveMyPos(const PlacedForm& form) noexcept;

    std::optional<Rect> Find(const std::string& formName) const;
    void Clear() { table_.clear(); }

  private:
    std::map<std::string, Rect> table_;
};

}  // namespace orvdesk
