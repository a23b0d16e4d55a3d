/*
 * Turns the block references of a drawing into the lines of an extract file. ParseExtractTemplate
 * reads the template into fields, and ExtractRecords then goes through the inserts and asks
 * fieldText for each field's value. Quoting, separators and padding are added only at that last
 * stage, so fieldText does not depend on the output format.
 */
#include "AttributeExtract.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/AnsiText.h>
#include <zemtra/PlainNumber.h>

#include <sstream>

namespace welmar::cadhost {

namespace {

constexpr const char* kAttextSource = "cadhost.ATTEXT";

bool digits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty text does not count as digits.
    return !text.empty();
}

// Tags are compared without regard to case, and the first match wins; null means that the insert
// has no such attribute.
const AttributeValue* findAttribute(const Insert& insert, const std::string& tag) {
    for (const AttributeValue& value : insert.attributes)
        if (automation::EqualsNoCase(value.tag, tag))
            return &value;
    return nullptr;
}

// The field as the extract stores it, in Windows-1252: one byte a character, so that a width
// counts characters and a cut never halves one.
std::string fieldText(const Insert& insert, const TemplateField& field) {
    const std::string upper = automation::FoldCase(field.name);
    double number = 0;
    std::string text;
    // The names of the block reference are tested first, so they win over an attribute with the
    // same tag. A name that matches nothing leaves an empty text and the number 0.
    if (upper == automation::FoldCase("BL:NAME"))
        text = insert.block;
    else if (upper == automation::FoldCase("BL:LAYER"))
        text = insert.layer;
    else if (upper == automation::FoldCase("BL:X"))
        number = insert.at.x;
    else if (upper == automation::FoldCase("BL:Y"))
        number = insert.at.y;
    else if (upper == automation::FoldCase("BL:ORIENT"))
        number = insert.rotation;
    else if (const AttributeValue* value = findAttribute(insert, field.name)) {
        text = value->value;
        // An attribute's number has a point in every locale: its leading number, else 0.
        number = zemtra::PlainNumber::ReadLeading(text).value;
    }
    if (field.numeric)
        return zemtra::PlainNumber::Fixed(number, field.decimals);
    // Converting comes before cutting: é takes two bytes in UTF-8 but one here, so the size
    // compared with the width is a number of characters.
    text = zemtra::Utf8ToAnsi(text);
    if (static_cast<int>(text.size()) > field.width)
        text.resize(field.width);
    return text;
}

}  // namespace

std::vector<TemplateField> ParseExtractTemplate(const std::string& text) {
    std::vector<TemplateField> fields;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines are counted too, so that the number in an error matches the line in the
        // template.
        ++number;
        std::istringstream words(line);
        std::string name;
        std::string format;
        // Reading by words also swallows the CR of a CR LF line end. Anything after the format is
        // ignored.
        if (!(words >> name))
            continue;
        words >> format;
        // The checks on length and digits are what lets stoi below run without throwing.
        const bool valid =
            format.size() == 7 &&
            (format[0] == 'C' || format[0] == 'N' || format[0] == 'c' || format[0] == 'n') &&
            digits(format.substr(1));
        if (!valid)
            throw automation::Error(
                automation::platform_error::InvalidProcedureCall, kAttextSource,
                "Invalid field in template line " + std::to_string(number) + ": " + line);
        TemplateField field;
        field.name = name;
        field.numeric = format[0] == 'N' || format[0] == 'n';
        // For example, N008002 gives a number of width 8 with 2 decimals, and C010000 a text of
        // width 10.
        field.width = std::stoi(format.substr(1, 3));
        field.decimals = std::stoi(format.substr(4, 3));
        fields.push_back(field);
    }
    return fields;
}

std::string ExtractRecords(const Drawing& drawing, const std::vector<TemplateField>& fields,
                           ExtractFormat format, int* records) {
    std::string out;
    int count = 0;
    for (const Insert& insert : drawing.inserts) {
        // Only attributes count here, so a template with nothing but BL: fields finds no record
        // unless an attribute bears such a tag.
        bool named = false;
        for (const TemplateField& field : fields)
            named = named || findAttribute(insert, field.name) != nullptr;
        if (!named)
            continue;
        ++count;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const TemplateField& field = fields[i];
            std::string text = fieldText(insert, field);
            if (format == ExtractFormat::Cdf) {
                if (i > 0)
                    out += ',';
                out += field.numeric ? text : "'" + text + "'";
            } else if (static_cast<int>(text.size()) < field.width) {
                // Numbers are set to the right and texts to the left: 3.50 in a width of 8 gets
                // four spaces before it, a text of four characters gets them after it.
                const std::string padding(field.width - text.size(), ' ');
                out += field.numeric ? padding + text : text + padding;
            } else {
                out += text;
            }
        }
        out += "\r\n";
    }
    // The count is optional; a caller that does not need it passes null.
    if (records)
        *records = count;
    return out;
}

}  // namespace welmar::cadhost
