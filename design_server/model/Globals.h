#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorva {
class QuorvaManager;
}

namespace brannoc {

// Library-wide helpers and the little state that all objects of the library share in a process.
namespace Globals {

// "BR" and the branch number in ten digits: 12 gives BR0000000012, -5 gives BR-0000000005.
std::string MakeBranchKey(std::int32_t number);
// The number of a branch key: the text after its first two characters, as a whole number.
std::int32_t BranchKeyNumber(std::string_view key);

// The decimal mark of the user's locale, set by each workspace creation.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string separator);
std::string LocaleDecimalSeparator();

// The error log of the latest workspace; none before the first workspace.
std::shared_ptr<const quorva::QuorvaManager> ErrorLog();
void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> log);

// While a project loads: key in the file being read -> key given in this project.
using KeyMap = std::unordered_map<std::string, std::string>;
// The map of the running load, or null outside a load.
KeyMap* LoadKeyMap();
// The key the project gave a stored key: the stored one unless the running load replaced it.
std::string MappedLoadKey(const std::string& key);

// Holds the load's key map for as long as it lives, so the map goes whether the load succeeds or
// fails.
class LoadKeyMapScope {
  public:
    LoadKeyMapScope();
    ~LoadKeyMapScope();
    LoadKeyMapScope(const LoadKeyMapScope&) = delete;
    LoadKeyMapScope& operator=(const LoadKeyMapScope&) = delete;
};

}  // namespace Globals
}  // namespace brannoc
