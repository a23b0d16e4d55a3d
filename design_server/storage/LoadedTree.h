#pragma once

namespace brannoc {

class Project;

// What every load leaves behind, whichever reader filled the project: key counters past every
// key in use, so that the next branch or item never collides with a loaded one, and no branch
// hanging from an item whose leg does not feed it (such a branch becomes a root, logged).
namespace LoadedTree {

void Settle(Project& project);

}  // namespace LoadedTree
}  // namespace brannoc
