/*
 * Formats the revision as two numbers without zero padding, so 7 gives "0.7", and returns the
 * version set at build time.
 */
#include "CadVersion.h"

namespace welmar {

std::string VersionText(int major, int minor, int revision) {
    return std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision / 100) + "." + std::to_string(revision % 100);
}

BuildVersion ProgramVersion() {
    return {WELMAR_VERSION_MAJOR, WELMAR_VERSION_MINOR, WELMAR_VERSION_REVISION};
}

}  // namespace welmar
