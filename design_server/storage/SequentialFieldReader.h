#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <automation/Currency.h>

namespace brannoc {

// One field of the older comma-separated text formats.
struct SequentialField {
    enum class Kind { Empty, Text, Number, Boolean };

    Kind kind = Kind::Empty;
    std::string text;  // a quoted text without its quotes, or the field as written
    bool boolean = false;

    // The field as text: a boolean gives "True" or "False".
    std::string AsText() const;
};

// Reads the fields of the older text project and equipment files one after the other: texts in
// double quotes (which may hold commas), numbers written with a decimal point, and the words
// #TRUE# and #FALSE#, separated by commas or line breaks. Reading past the last field raises
// error 62 "Input past end of file".
class SequentialFieldReader {
  public:
    // `content` as the file holds it; its texts come back in UTF-8.
    explicit SequentialFieldReader(std::string content);
    // Raises error 53 "File not found" when the file cannot be read.
    static SequentialFieldReader FromFile(const std::filesystem::path& file);

    bool AtEnd() const;
    SequentialField Next();

    std::string ReadText() { return Next().AsText(); }
    // The number the field starts with, 0 when it does not start with one.
    automation::Currency ReadFixedPoint();
    // #TRUE# reads as -1 and #FALSE# as 0; other numbers round to the nearest, halves to even.
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    // #TRUE#, or any number other than 0.
    bool ReadBoolean();

    // The decimal number at the start of a text, as far as it reads as one ("12.5abc" gives
    // 12.5, "abc" gives 0).
    static std::string LeadingNumber(std::string_view text);

  private:
    void skipBlanks();
    void skipToSeparator();
    std::string decoded(std::size_t begin, std::size_t length) const;

    std::string content_;
    std::size_t position_ = 0;
    bool marked_ = false;  // the file starts with the UTF-8 byte-order mark
};

}  // namespace brannoc
