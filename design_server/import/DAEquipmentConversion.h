#pragma once

namespace brannoc {

class DAProject;
class Project;

// Turns the models of the other vendor's actives, taps, couplers and cables spec files into
// devices of the project's catalogue, with their levels, losses, current limits, key-in codes
// and CAD symbols. The devices stay quiet (loading) until the import releases them. A failing
// value is logged and skipped; a model the catalogue refuses is logged and skipped whole.
class DAEquipmentConversion {
  public:
    static void ConvertActives(const DAProject& daProject, Project& project);
    static void ConvertTaps(const DAProject& daProject, Project& project);
    static void ConvertCouplers(const DAProject& daProject, Project& project);
    static void ConvertCables(const DAProject& daProject, Project& project);
};

}  // namespace brannoc
