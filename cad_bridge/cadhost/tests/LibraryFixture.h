#pragma once

#include "HostFixture.h"

namespace welmar::cadhost::test {

// A host whose support path is the data folder the build writes, as installed.
struct LibraryHost : HostFixture {
    LibraryHost() {
        session.SetSupportPath({std::string(CADHOST_DATA_DIR) + "/Symbols", folder.path.string()});
    }
};

}  // namespace welmar::cadhost::test
