#pragma once

#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk {

// The text an item leaves on the clipboard when the designer copies or cuts it in a branch
// sheet: the device line, the input levels and the thru levels, each ended by CR LF, with one
// entry per displayed frequency. An item kept without its device gives its kept name and no
// level entries.
class ItemClipboard {
  public:
    static std::string Text(const brannoc::BranchItem& item, const std::string& numberFormat,
                            const std::string& decimalSeparator = ".");
};

}  // namespace orvdesk
