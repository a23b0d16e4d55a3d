#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brannoc {

// What a design file holding `now` would hold with `journal` played back over it. SQLite plays it,
// as it would over the file itself, but on a private copy of the two in the system's temporary
// place, so that nothing beside the design is touched. Nothing when no copy can be made or SQLite
// refuses the journal.
std::optional<std::string> PlayedOnCopy(std::string_view now, const std::filesystem::path& journal);

}  // namespace brannoc
