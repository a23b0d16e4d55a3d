// Any bytes as a street export or as the street list cache: the readers may refuse them, but
// nothing may crash, and whatever was read must go through the cache and come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <automation/Error.h>
#include <engines/StreetList.h>
#include <engines/StreetListFiles.h>

#include "FuzzFolder.h"

namespace {

void roundTrip(const std::vector<fennick::Street>& streets) {
    const auto cache = brannoc::fuzzing::FuzzFolder() / "again.lst";
    try {
        fennick::StreetListFiles::WriteCache(cache, streets);
    } catch (const automation::Error&) {
        return;  // too long for the cache: refused before anything was written
    }
    if (fennick::StreetListFiles::ReadCache(cache) != streets) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennick;
    if (size == 0) {
        return 0;
    }
    try {
        if ((data[0] & 1) != 0) {
            brannoc::fuzzing::WriteInput("Street2.lst", data + 1, size - 1);
            roundTrip(StreetListFiles::ReadCache(brannoc::fuzzing::FuzzFolder() / "Street2.lst"));
        } else {
            brannoc::fuzzing::WriteInput("MAP1.txt", data + 1, size - 1);
            const auto result = StreetList::Compile(brannoc::fuzzing::FuzzFolder(), {"MAP1.txt"});
            if (!result.overflow) {
                roundTrip(result.streets);
            }
        }
    } catch (const automation::Error&) {
    }
    return 0;
}
