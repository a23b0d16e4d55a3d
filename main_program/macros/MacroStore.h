#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvdesk {

// One macro set as its database keeps it. The database ("Macros1.mdb", "Macros2.mdb" in the
// per-user folder; the old names are kept although the files are SQLite now) has three tables:
//
//   info(key TEXT PRIMARY KEY, value TEXT)             key "layout", value "1"
//   functions(name TEXT PRIMARY KEY,                  the function's name as macros call it
//             code TEXT NOT NULL)                     its source: a function declaration of
//                                                     that name, in the set's language
//   shortcuts(number INTEGER PRIMARY KEY              1 to 9, the macro menus' entries
//               CHECK (number BETWEEN 1 AND 9),
//             function TEXT NOT NULL)                 the name of a row of functions
//
// Functions keep the order of their rows; a shortcut without a row is unassigned. Names are unique
// as written: script function names tell letter case apart, so "Total" and "total" are two
// macros (older databases declared the names case-blind; such a set reads and saves all the same).
struct MacroSet {
    std::vector<std::pair<std::string, std::string>> functions;  // name, code
    std::array<std::string, 9> shortcuts;

    // The code of a function: the one of exactly that name, else the first whose name differs only
    // in letter case; nullptr when none.
    const std::pair<std::string, std::string>* Find(const std::string& name) const;
};

// Every failure is an automation::Error whose description names the file (and the macro where
// one is at fault) in words for the user.
inline constexpr std::uint32_t kMacroStoreError = 0x80042010;

// Raises when the file is missing, is no macro database or names one macro twice. A macro
// without a name (Null or empty) reads as "Unnamed1", "Unnamed2" and so on, names that no other
// macro of the set has, so that it can be seen, renamed and saved.
MacroSet ReadMacroSet(const std::string& file);
// Replaces the file's content as one transaction: on any failure the file keeps what it had.
// Raises when the set has a macro without a name, names one macro twice or the file cannot be
// written. A damaged file, which the engine will not change, is written anew and kept beside it;
// the words that tell the designer so are returned, empty after an ordinary save.
std::string WriteMacroSet(const std::string& file, const MacroSet& set);
// The small sample set that a new installation starts with.
MacroSet DefaultMacroSet();

}  // namespace orvdesk
