#pragma once

#include <string>

namespace orvdesk {

// The program's numbered texts: captions, messages, status texts and file-dialog descriptions
// that the shell and its windows load by number. The command bars' captions and descriptions
// are kept in their own part of the table (CommandTexts).
class StringTable {
  public:
    // The text of `id`; an unknown number raises automation::Error 326 with the source
    // "Orvdesk.StringTable".
    static std::string Text(int id);
    // True when `id` names a text.
    static bool Has(int id);
};

}  // namespace orvdesk
