/*
 * Folds ASCII capitals byte by byte, for a whole string or for a comparison that makes no copies.
 */
#include "TextCompare.h"

#include <algorithm>

namespace automation {
namespace {

// Independent of the locale: bytes outside A to Z, including those of UTF-8 sequences, pass
// unchanged.
char foldChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldChar);
    return folded;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldChar(x) == foldChar(y);
           });
}

}  // namespace automation
