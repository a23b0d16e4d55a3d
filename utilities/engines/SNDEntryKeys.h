#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fennick {

// What a key typed into one of the noise and distortion calculator's boxes does.
enum class SNDKeyAction {
    Type,         // the box takes the key
    TypeAndNext,  // the box takes the key and the focus moves on
    Next,         // the focus moves on; the key goes nowhere
    Refuse,       // a beep; the key goes nowhere
    Drop,         // the key goes nowhere, silently
};

// What a paste leaves in a box, and whether any of the pasted characters was left out.
struct SNDPaste {
    std::string text;
    bool refused = false;
};

// The boxes' key rules, the key given as the character code their key handling knows (13 Enter,
// 8 Backspace, 46 ".", 3, 22 and 24 for Ctrl+C, Ctrl+V and Ctrl+X, else the typed character).
class SNDEntryKeys {
  public:
    static constexpr int Enter = 13;
    static constexpr int Backspace = 8;
    static constexpr int Point = 46;
    static constexpr int Copy = 3;
    static constexpr int Paste = 22;
    static constexpr int Cut = 24;

    // A device value or the CSO factor: every character and the editing keys, so that what is
    // typed stays as typed; whether it is a number is judged when the box is left.
    static SNDKeyAction ValueKey(int key);
    // The cascade count: digits while the box holds fewer than three or some are selected; the
    // editing keys and "." always.
    static SNDKeyAction CascadeKey(int key, std::size_t length, bool selection);

    // A paste replaces the box's whole text, wherever the caret was, with the characters of
    // `pasted` that the same keys typed one by one into the emptied box would take, up to
    // `limit` characters (none when negative). Line ends and tabs of a copied text are skipped.
    static SNDPaste PasteValue(std::string_view pasted, int limit);
    static SNDPaste PasteCascade(std::string_view pasted, int limit);
};

}  // namespace fennick
