/*
 * Keeps the fonts of the list grids in one table for the whole process and moves them to and from
 * a settings section. Load and Save build their keys the same way from a font's index, so a
 * section that was saved loads back into the same fonts. A key that is missing falls back to the
 * defaults given in Load.
 */
#include "TextAttributes.h"

#include <cmath>

#include <zemtra/ZemtraSettings.h>

namespace fennick {
namespace {

// Indexes count from 0 and keys from 1: index 0 gives "Font 1".
std::string key(const char* attribute, int index) {
    return std::string(attribute) + " " + std::to_string(index + 1);
}

}  // namespace

TextAttributes& TextAttributes::Current() {
    static TextAttributes table;
    return table;
}

// The same colour that Load falls back to, so a table not yet loaded shows the second font alike.
TextAttributes::TextAttributes() {
    fonts_[1].color = DefaultColor2;
}

void TextAttributes::Load(const zemtra::ZemtraSettings& settings, std::int32_t section) {
    for (int i = 0; i < 2; ++i) {
        FontSetting& font = Font(i);
        font.name = settings.ReadText(section, key("Font", i), "Arial", true);
        font.size = static_cast<float>(settings.ReadNumber(section, key("Size", i), 10, true));
        // Any number but 0 counts as set, so the -1 that Save writes reads back as true.
        font.bold = settings.ReadNumber(section, key("Bold", i), 0, true) != 0;
        font.italic = settings.ReadNumber(section, key("Italic", i), 0, true) != 0;
        font.underline = settings.ReadNumber(section, key("Underline", i), 0, true) != 0;
        font.strikethru = settings.ReadNumber(section, key("Strikethru", i), 0, true) != 0;
        font.color =
            settings.ReadNumber(section, key("Font Color", i), i == 0 ? 0 : DefaultColor2, true);
    }
}

void TextAttributes::Save(zemtra::ZemtraSettings& settings, std::int32_t section) const {
    auto flag = [](bool set) { return set ? -1 : 0; };
    for (int i = 0; i < 2; ++i) {
        const FontSetting& font = Font(i);
        settings.WriteText(section, key("Font", i), font.name, true);
        // A size of 10.5 is stored as 10 and one of 11.5 as 12.
        settings.WriteNumber(section, key("Size", i),
                             static_cast<std::int32_t>(std::nearbyint(font.size)), true);
        settings.WriteNumber(section, key("Bold", i), flag(font.bold), true);
        settings.WriteNumber(section, key("Italic", i), flag(font.italic), true);
        settings.WriteNumber(section, key("Underline", i), flag(font.underline), true);
        settings.WriteNumber(section, key("Strikethru", i), flag(font.strikethru), true);
        settings.WriteNumber(section, key("Font Color", i), font.color, true);
    }
}

}  // namespace fennick
