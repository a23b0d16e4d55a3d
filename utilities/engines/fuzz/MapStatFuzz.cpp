// Any bytes as a map statistics file: the reader and the totals compiler may refuse it, but
// nothing may crash, no quantity read may be infinite, and a totals file the compiler writes must
// read back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <automation/Error.h>
#include <engines/MapStatFile.h>
#include <engines/TotalsCompiler.h>

#include "FuzzFolder.h"

namespace {

void checkQuantities(const fennick::MapStatRecord& record) {
    for (const auto& entry : record.entries) {
        if (!std::isfinite(entry.quantity)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennick;
    const std::string path = brannoc::fuzzing::WriteInput("input.bom", data, size);
    try {
        checkQuantities(MapStatFile::Read(path, "fuzz"));
    } catch (const automation::Error&) {
    }
    const auto totals = brannoc::fuzzing::FuzzFolder() / MapStatFile::TotalsName;
    std::error_code ignored;
    std::filesystem::remove(totals, ignored);
    try {
        TotalsCompiler::Compile({path, path}, totals, std::tm{});
    } catch (const automation::Error&) {
        return 0;
    }
    try {
        checkQuantities(MapStatFile::Read(totals, "fuzz"));
    } catch (const automation::Error&) {
        std::abort();  // the compiler wrote a totals file that cannot be opened
    }
    return 0;
}
