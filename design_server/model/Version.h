#pragma once

#include <string>

namespace brannoc {

// The library's own version numbers.
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 5;
inline constexpr int kVersionRevision = 207;

// Major, minor, revision / 100 and the revision's last two digits, joined by points: 2.5.2.7.
std::string FormatVersion(int major, int minor, int revision);
std::string LibraryVersion();

}  // namespace brannoc
