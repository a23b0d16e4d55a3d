#pragma once

#include <QString>

#include <cstddef>

namespace orvdesk {

// Arguments that nothing could hold are refused before any work is done with them: a client
// that passes megabytes as a key or a file name would otherwise keep every other client waiting
// while the text is compared, copied and written into messages.

// Branch and item keys are a two-letter prefix and ten digits, and the design file keeps them
// in twelve-character fields.
inline constexpr std::size_t kLongestKey = 12;

// A key longer than any key of a design fails with error 5 "Invalid procedure call or
// argument", as a key that is not there does, raised by `source`.
void CheckKeyArgument(const QString& key, const char* source);
// A file name longer than the file system takes (PATH_MAX bytes, its end included) fails with
// error 75 "Path/File access error", raised by `source`.
void CheckPathArgument(const QString& path, const char* source);

}  // namespace orvdesk
