#include "ShownText.h"

namespace orvdesk {

std::string ShownText(std::string_view text) {
    if (text.size() <= kLongestShownText)
        return std::string(text);
    std::size_t end = kLongestShownText;
    // Never in the middle of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "\u2026";
}

}  // namespace orvdesk
