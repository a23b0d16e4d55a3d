#pragma once

#include <string>
#include <string_view>

namespace welmar::cadhost {

// Text in a drawing: names, prompts and attribute values. The host writes drawings in the
// Windows-1252 code page, and a character that page cannot hold goes as CAD programs write one,
// "\U+" and four hex digits of its UTF-16 code unit: one escape for a character of the Basic
// Multilingual Plane, a surrogate pair of two for one beyond it ("😀" is "\U+D83D\U+DE00").
// A control character goes as its own byte, as a drawing read from another program holds it,
// so that it makes no line longer than it was; the line ends and NUL are escaped, so that a line
// end never splits a group, and so is a tab at either end of the text, which readers trim, and
// a backslash that would otherwise start an escape, so that every text reads back as written.
// `endTabsAsTheyAre` writes a tab at either end as its own byte too, for a text whose escapes
// would not fit on its line: the host reads such a tab back, as dxflib keeps a value's blanks.
std::string EncodeDxfText(std::string_view utf8, bool endTabsAsTheyAre = false);
// Windows-1252 bytes to UTF-8, each escape back to its character; a surrogate pair back to the
// one character it stands for.
std::string DecodeDxfText(std::string_view bytes);

}  // namespace welmar::cadhost
