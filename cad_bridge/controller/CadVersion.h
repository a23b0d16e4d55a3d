#pragma once

#include <string>

namespace welmar {

// The program's version as the bridge reports it: major, minor, the revision's hundreds and its
// last two digits as a number (2.5 revision 208 gives "2.5.2.8").
std::string VersionText(int major, int minor, int revision);

struct BuildVersion {
    int major;
    int minor;
    int revision;
};
// The version this program was built as.
BuildVersion ProgramVersion();

}  // namespace welmar
