#pragma once

#include <filesystem>
#include <vector>

#include "StreetList.h"

namespace fennick::StreetListFiles {

// The street cache ("Street2.lst"): a 16-bit little-endian count, then per street the name and
// the maps, each as a 16-bit little-endian length and that many Windows-1252 bytes. Bytes after
// the last street are ignored.
//
// The file is checked whole before anything is taken: a damaged one (a count or a length out of
// range, a file shorter than they say) raises an error and gives nothing.
std::vector<Street> ReadCache(const std::filesystem::path& file);

// Writes the cache beside the old one and then replaces it, so a failed write keeps the
// previous list. A text too long for its 16-bit length raises before anything is written.
void WriteCache(const std::filesystem::path& file, const std::vector<Street>& streets);

// One line per street: the name and the maps, each in double quotes (inner quotes doubled),
// separated by a comma, CR LF, Windows-1252.
void WriteDelimited(const std::filesystem::path& file, const std::vector<Street>& streets);

}  // namespace fennick::StreetListFiles
