/*
 * Builds the dotted version text by integer division and remainder, without zero padding: revision
 * 1205 ends in 12.5.
 */
#include "Version.h"

namespace brannoc {

std::string FormatVersion(int major, int minor, int revision) {
    return std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision / 100) + "." + std::to_string(revision % 100);
}

std::string LibraryVersion() {
    return FormatVersion(kVersionMajor, kVersionMinor, kVersionRevision);
}

}  // namespace brannoc
