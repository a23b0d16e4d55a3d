#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brannoc {

// What a design file holding `now` would hold with `journal` played back over it. SQLite plays it,
// as it would over the file itself, but on a private copy of the two in the system's temporary
// place, so that nothing beside the design is touched: the copy's journal names no other file.
struct Playback {
    // The copy could be made: false when the system's temporary place or the journal cannot be
    // written or read, and nothing can be said of the journal.
    bool tried = false;
    // What the copy holds once played; nothing when SQLite refused the journal.
    std::optional<std::string> played;
};
Playback PlayedOnCopy(std::string_view now, const std::filesystem::path& journal);

// SQLite's integrity check of a database holding `bytes`, made on a private copy: empty when it is
// whole, else SQLite's first finding (a schema it cannot read included). Nothing when no copy can
// be made.
std::optional<std::string> IntegrityOf(std::string_view bytes);

}  // namespace brannoc
