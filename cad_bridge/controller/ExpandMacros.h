#pragma once

#include <string>

namespace welmar {

class CadOptions;
class ItemValues;

// Fills a command text's macros: each "{name}" becomes an option value ("{Scale}") or, for a
// name beginning with "#", a value of the picked item followed by ";" ("{#Name}"), or "\" alone
// when no item was picked. The text is scanned again from its start after every replacement, so
// option values may hold macros; item values are inserted as they are and never scanned again,
// and the characters of the command language in them (";", "^", "\", "[", "]" and control
// characters) become blanks, so that project texts can neither loop nor type commands.
// Raises the error of an item value that cannot be read.
std::string ExpandMacros(const std::string& text, const CadOptions& options,
                         const ItemValues* item);

}  // namespace welmar
