#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <string>

namespace orvdesk {

// Arguments that nothing could hold are refused before any work is done with them: a client
// that passes megabytes as a key or a file name would otherwise keep every other client waiting
// while the text is compared, copied and written into messages.

// Branch and item keys are a two-letter prefix and ten digits, and the design file keeps them
// in twelve-character fields.
inline constexpr std::size_t kLongestKey = 12;

// The longest text a client may give any member: a design file keeps a field of at most a
// billion bytes and at most that much in one record, which holds no more than a dozen texts; a
// UTF-16 unit takes at most three bytes in the file. Names that the model looks up are texts a
// client gave, so no name is longer either.
inline constexpr qsizetype kLongestText = 16 * 1024 * 1024;

// A text (or a variant holding one) longer than any member keeps fails with error 5 "Invalid
// procedure call or argument", raised by `source`, before any member sees it. Other values pass.
void CheckTextArgument(const QVariant& value, const std::string& source);

// A key longer than any key of a design fails with error 5 "Invalid procedure call or
// argument", as a key that is not there does, raised by `source`.
void CheckKeyArgument(const QString& key, const char* source);
// A file name longer than the file system takes (PATH_MAX bytes, its end included) fails with
// error 75 "Path/File access error", raised by `source`.
void CheckPathArgument(const QString& path, const char* source);

}  // namespace orvdesk
