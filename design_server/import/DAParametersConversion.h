#pragma once

#include <memory>

namespace brannoc {

class DAParameters;
class Project;

// Turns the other vendor's parameters spec into the project's settings: the tap port count for
// each drop count, the line equalizer's trigger tilt, the wanted tap levels and the devices the
// spec names (splice, terminator, HTH and power supplies). Each failing step is logged and
// skipped; the others still run.
class DAParametersConversion {
  public:
    static void Convert(const DAParameters& parameters, Project& project);
};

}  // namespace brannoc
