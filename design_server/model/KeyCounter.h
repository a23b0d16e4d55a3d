#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brannoc {

// The numbered keys of branches ("BR") and items ("IT"): a prefix and ten zero-padded digits.
namespace KeyCounter {

std::string MakeKey(std::string_view prefix, std::int32_t number);

// The counter a stored next key stands for: the leading number of its last ten characters,
// rounded to a whole number; 0 when they do not start with a number.
std::int32_t NumberOfKey(std::string_view key);

}  // namespace KeyCounter
}  // namespace brannoc
