#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "HostCore.h"

namespace welmar::cadhost {

// An object of the automation model, named by its path ("/Application", "/Documents/1",
// "/Documents/1/Layers/2"); paths travel as object paths on the bus.
struct ObjectRef {
    std::string path;
    bool operator==(const ObjectRef&) const = default;
};
using AutoValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, ObjectRef>;

// Errors of the automation model, raised as automation::Error.
namespace automation_error {
inline constexpr std::uint32_t UnknownName = 0x80020006;
inline constexpr std::uint32_t InvalidArgument = 0x80070057;
inline constexpr std::uint32_t KeyNotFound = 0x80200010;
inline constexpr std::uint32_t LinetypeNotLoaded = 0x80200011;
inline constexpr std::uint32_t FileNotFound = 0x80200012;
}  // namespace automation_error

// "AutoCAD.Application" and "Icad.Application" as members by name: Application (Visible,
// Caption, Version, ActiveDocument, Documents), Documents (Count, Item, Add), Document (Name,
// ActiveLayer, Layers, LineTypes), Layers (Count, Item, Add), Layer (Name, Color, Linetype),
// LineTypes (Count, Item, Load).
class AutomationModel {
  public:
    explicit AutomationModel(HostCore& host);

    static constexpr const char* kRoot = "/Application";

    AutoValue Get(const std::string& object, const std::string& member);
    void Set(const std::string& object, const std::string& member, const AutoValue& value);
    AutoValue Call(const std::string& object, const std::string& member,
                   const std::vector<AutoValue>& arguments);

  private:
    HostCore& host_;
};

}  // namespace welmar::cadhost
