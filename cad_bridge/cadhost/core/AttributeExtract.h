#pragma once

#include <string>
#include <vector>

#include "Drawing.h"

namespace welmar::cadhost {

// One line of an extraction template: a field name (an attribute tag, or BL:NAME, BL:LAYER,
// BL:X, BL:Y, BL:ORIENT for the block reference itself) and its format, Cwww000 for a
// character field of width www, Nwwwddd for a number of width www with ddd decimals.
struct TemplateField {
    std::string name;
    bool numeric = false;
    int width = 0;
    int decimals = 0;
};

enum class ExtractFormat { Cdf, Sdf };

// Throws automation::Error naming the line when a field cannot be read.
std::vector<TemplateField> ParseExtractTemplate(const std::string& text);

// One line per block reference that holds at least one attribute the template names, in the
// drawing's order, each ended by CR LF, as the extract file holds them: in Windows-1252, where a
// field's width is its number of characters (a character beyond the code page is a "?"). CDF
// separates fields by "," and quotes character fields with "'"; SDF pads every field to its
// width.
std::string ExtractRecords(const Drawing& drawing, const std::vector<TemplateField>& fields,
                           ExtractFormat format, int* records = nullptr);

}  // namespace welmar::cadhost
