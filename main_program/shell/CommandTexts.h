#pragma once

#include <span>
#include <string_view>

namespace orvdesk::CommandTexts {

// One text of the program's string table.
struct Entry {
    int number;
    std::string_view text;
};

// The captions and status-bar descriptions of the main window's menus and commands, by their
// string-table number; an empty text for a number the table does not hold.
std::string_view Text(int number);
bool Has(int number);
// Every text, by rising number.
std::span<const Entry> All();

}  // namespace orvdesk::CommandTexts
