#pragma once

#include <cstdint>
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
    // Refused before SQLite saw it: its header claims a larger file than it and the file hold.
    bool oversized = false;
};
Playback PlayedOnCopy(std::string_view now, const std::filesystem::path& journal);

// Whether playing `journal` (its bytes) over a file of `fileSize` bytes stays within what the two
// hold. SQLite first sets the file to the size the journal's header says it had before the write
// ("pages before" times the page size), whatever that is: a header of a few bytes could have it
// write out, and this program then read, gigabytes. A write can leave the file smaller than it
// was only with every page it cut off in its journal, so a genuine journal never claims more than
// the file and its own pages hold. A journal SQLite would not play at all (no journal magic, or
// sizes it refuses) passes: it changes nothing.
bool ClaimsOnlyWhatItHolds(std::string_view journal, std::uint64_t fileSize);

// SQLite's integrity check of a database holding `bytes`, made on a private copy: empty when it is
// whole, else SQLite's first finding (a schema it cannot read included). Nothing when no copy can
// be made.
std::optional<std::string> IntegrityOf(std::string_view bytes);

}  // namespace brannoc
