#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brannoc {

// What a design file holding `now` would hold with `journal` played back over it. SQLite plays it,
// as it would over the file itself, but on a private copy of the two in the system's temporary
// place, so that nothing beside the design is touched.
struct Playback {
    // The copy could be made: false when the system's temporary place or the journal cannot be
    // written or read, and nothing can be said of the journal.
    bool tried = false;
    // What the copy holds once played; nothing when SQLite refused the journal.
    std::optional<std::string> played;
};
Playback PlayedOnCopy(std::string_view now, const std::filesystem::path& journal);

}  // namespace brannoc
