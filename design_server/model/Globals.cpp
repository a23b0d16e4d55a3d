/*
 * Keeps one process-wide record with the decimal mark, the error log and the key map of a running
 * load, and turns branch numbers into keys and back. The accessors all reach the record through
 * one function. A LoadKeyMapScope puts an empty map in place, LoadKeyMap gives access to fill it,
 * and MappedLoadKey looks keys up in it until the scope ends.
 */
#include "Globals.h"

#include <cstdio>
#include <locale>

#include <automation/Error.h>
#include <quorva/QuorvaManager.h>
#include <zemtra/ZemtraUtil.h>

namespace brannoc::Globals {
namespace {

// The library runs on its client's thread only, so this state needs no lock.
struct LibraryState {
    std::string decimalSeparator = ".";
    std::shared_ptr<const quorva::QuorvaManager> errorLog;
    std::unique_ptr<KeyMap> loadKeyMap;
};

// Built on the first call, so static initialisers elsewhere can use it whatever their order.
LibraryState& state() {
    static LibraryState instance;
    return instance;
}

}  // namespace

// Widening before the negation keeps the lowest 32-bit number from overflowing.
std::string MakeBranchKey(std::int32_t number) {
    // Ten digits whatever the sign: a negative number keeps its minus in front of them.
    const long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
    char key[24];
    std::snprintf(key, sizeof key, "BR%s%010lld", number < 0 ? "-" : "", magnitude);
    return key;
}

// The two-character prefix is skipped unchecked, and a minus stays with the number: BR-0000000005
// passes on -0000000005.
std::int32_t BranchKeyNumber(std::string_view key) {
    if (key.size() < 2) {
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          "Brannoc");
    }
    return zemtra::ZemtraUtil::ToLong(key.substr(2));
}

const std::string& DecimalSeparator() {
    return state().decimalSeparator;
}

void SetDecimalSeparator(std::string separator) {
    state().decimalSeparator = std::move(separator);
}

std::string LocaleDecimalSeparator() {
    try {
        const std::locale user("");
        return std::string(1, std::use_facet<std::numpunct<char>>(user).decimal_point());
    } catch (const std::runtime_error&) {
        return ".";  // the environment names a locale that is not installed
    }
}

std::shared_ptr<const quorva::QuorvaManager> ErrorLog() {
    return state().errorLog;
}

void SetErrorLog(std::shared_ptr<const quorva::QuorvaManager> log) {
    state().errorLog = std::move(log);
}

KeyMap* LoadKeyMap() {
    return state().loadKeyMap.get();
}

std::string MappedLoadKey(const std::string& key) {
    if (const auto* map = LoadKeyMap()) {
        if (const auto found = map->find(key); found != map->end()) {
            return found->second;
        }
    }
    return key;
}

// Scopes must not nest: an inner one replaces the outer map and leaves none when it ends.
LoadKeyMapScope::LoadKeyMapScope() {
    state().loadKeyMap = std::make_unique<KeyMap>();
}

LoadKeyMapScope::~LoadKeyMapScope() {
    state().loadKeyMap.reset();
}

}  // namespace brannoc::Globals
