#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "HostFixture.h"

namespace welmar::cadhost::test {

// A host whose support path is the data folder the build writes, as installed.
struct LibraryHost : HostFixture {
    LibraryHost() {
        session.SetSupportPath({std::string(CADHOST_DATA_DIR) + "/Symbols", folder.path.string()});
    }
};

// The bytes of a file in the tests' fixtures folder; empty when it is not there.
inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(CADHOST_TEST_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace welmar::cadhost::test
