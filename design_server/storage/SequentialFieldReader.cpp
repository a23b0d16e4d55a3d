#include "SequentialFieldReader.h"

#include <fstream>
#include <sstream>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>
#include <zemtra/TextEncoding.h>
#include <zemtra/ZemtraUtil.h>

#include <model/AsciiClass.h>
#include <model/orvdErrorEnum.h>

namespace brannoc {
namespace {

namespace platform_error = automation::platform_error;

constexpr std::uint32_t kFileNotFound = 53;

bool isSeparator(char c) {
    return c == ',' || c == '\n' || c == '\r';
}
double leadingNumberOf(const SequentialField& field) {
    if (field.kind == SequentialField::Kind::Boolean) {
        return field.boolean ? -1 : 0;
    }
    const std::string number = SequentialFieldReader::LeadingNumber(field.text);
    return number.empty() ? 0 : zemtra::ZemtraUtil::ToDouble(number);
}

}  // namespace

std::string SequentialField::AsText() const {
    if (kind == Kind::Boolean) {
        return boolean ? "True" : "False";
    }
    return text;
}

SequentialFieldReader::SequentialFieldReader(std::string content) : content_(std::move(content)) {
    // Editors that save UTF-8 on Windows put the byte-order mark first; the older programs never
    // wrote it.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (content_.starts_with(kUtf8Mark)) {
        content_.erase(0, kUtf8Mark.size());
        marked_ = true;
    }
}

// The older programs wrote their texts (names, comments, the equipment file's own name) in
// Windows-1252. A text is taken as UTF-8 only where the file is marked so or its own bytes prove
// it: many ordinary Windows-1252 names ("QR Ø½ 540") read as UTF-8 too, whatever the
// rest of the file holds.
std::string SequentialFieldReader::decoded(std::size_t begin, std::size_t length) const {
    const std::string_view stored = std::string_view(content_).substr(begin, length);
    return marked_ ? zemtra::ValidUtf8(stored) : zemtra::OlderProgramText(stored);
}

SequentialFieldReader SequentialFieldReader::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw automation::Error(kFileNotFound, kLibrarySource, "File not found");
    }
    std::ostringstream content;
    content << in.rdbuf();
    return SequentialFieldReader(content.str());
}

bool SequentialFieldReader::AtEnd() const {
    return content_.find_first_not_of(" \t\r\n", position_) == std::string::npos;
}

void SequentialFieldReader::skipBlanks() {
    while (position_ < content_.size() && IsBlank(content_[position_])) {
        ++position_;
    }
}

// Moves past what follows a field up to and including its separator; a line break written as
// CR LF counts as one separator.
void SequentialFieldReader::skipToSeparator() {
    while (position_ < content_.size() && !isSeparator(content_[position_])) {
        ++position_;
    }
    if (position_ < content_.size()) {
        const char separator = content_[position_++];
        if (separator == '\r' && position_ < content_.size() && content_[position_] == '\n') {
            ++position_;
        }
    }
}

SequentialField SequentialFieldReader::Next() {
    // Only blanks and line breaks left: there is no further field.
    if (AtEnd()) {
        platform_error::Raise(platform_error::InputPastEndOfFile, kLibrarySource);
    }
    skipBlanks();

    SequentialField field;
    if (position_ < content_.size() && content_[position_] == '"') {
        const std::size_t close = content_.find('"', position_ + 1);
        const std::size_t end = close == std::string::npos ? content_.size() : close;
        field.kind = SequentialField::Kind::Text;
        field.text = decoded(position_ + 1, end - position_ - 1);
        position_ = close == std::string::npos ? content_.size() : close + 1;
        skipToSeparator();
        return field;
    }

    const std::size_t begin = position_;
    while (position_ < content_.size() && !isSeparator(content_[position_])) {
        ++position_;
    }
    std::string raw = decoded(begin, position_ - begin);
    raw.erase(raw.find_last_not_of(" \t") + 1);
    skipToSeparator();

    if (raw.empty()) {
        return field;
    }
    field.text = raw;
    if (raw == "#TRUE#" || raw == "#FALSE#") {
        field.kind = SequentialField::Kind::Boolean;
        field.boolean = raw == "#TRUE#";
    } else {
        field.kind = SequentialField::Kind::Number;
    }
    return field;
}

std::string SequentialFieldReader::LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    const std::size_t begin = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return {};
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return std::string(text.substr(begin, i - begin));
}

automation::Currency SequentialFieldReader::ReadFixedPoint() {
    const SequentialField field = Next();
    if (field.kind == SequentialField::Kind::Boolean) {
        return automation::Currency::FromInteger(field.boolean ? -1 : 0);
    }
    const std::string number = LeadingNumber(field.text);
    return number.empty() ? automation::Currency() : zemtra::ZemtraUtil::ToCurrency(number);
}

std::int16_t SequentialFieldReader::ReadInt16() {
    return zemtra::ZemtraUtil::ToInteger(leadingNumberOf(Next()));
}

std::int32_t SequentialFieldReader::ReadInt32() {
    return zemtra::ZemtraUtil::ToLong(leadingNumberOf(Next()));
}

bool SequentialFieldReader::ReadBoolean() {
    const SequentialField field = Next();
    if (field.kind == SequentialField::Kind::Boolean) {
        return field.boolean;
    }
    return leadingNumberOf(field) != 0;
}

}  // namespace brannoc
