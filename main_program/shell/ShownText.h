#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvdesk {

// How much of a designer's or a script's text a window puts in one line (a caption, a status
// panel, a title, a cell, a tool tip): more than any screen is wide. A text may be megabytes
// long, and laying all of it out, which the window system does again on every change and
// repaint, keeps the program from answering anyone for seconds.
inline constexpr std::size_t kLongestShownText = 1000;  // bytes of UTF-8

// `text` as a window shows it: whole when it is short enough, else cut before a character and
// ended with an ellipsis.
std::string ShownText(std::string_view text);

}  // namespace orvdesk
