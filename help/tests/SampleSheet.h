#pragma once

#include <brannoc/Brannoc.h>

#include <string>

namespace orvane::helptest {

// The sample design that new projects take their settings and equipment from, opened in the
// workspace with the automatic switches as the program ships them (all on).
std::shared_ptr<brannoc::Project> OpenSample(brannoc::Workspace& workspace);

// Checks an item against a page's "the sheet then shows" cell when the cell names a row
// ("<code>*12.1</code> <b>Line extender</b>..."): the Code cell, written with the desktop's
// decimal mark, and the device. Returns whether the cell named one.
bool ExpectShownRow(const brannoc::BranchItem& item, const std::string& shows);

}  // namespace orvane::helptest
