// Any bytes, as any of the six spec files: a reader may refuse them with an error of its own, but
// nothing may crash or read outside the data.
#include <cstddef>
#include <cstdint>

#include <automation/Error.h>
#include <import/DAActives.h>
#include <import/DACables.h>
#include <import/DACouplers.h>
#include <import/DAParameters.h>
#include <import/DAPricing.h>
#include <import/DATaps.h>

#include "FuzzFolder.h"

namespace {

using namespace brannoc;

template <class Reader>
void load(const std::string& path) {
    Reader reader;
    try {
        reader.Load(path);
    } catch (const automation::Error&) {
    }
    // Whatever happened, the reader stays consistent enough to answer.
    (void)reader.Name();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int kind = 1 + data[0] % 6;
    const std::string path = fuzzing::WriteInput("SET." + std::to_string(kind), data + 1, size - 1);
    switch (kind) {
        case 1:
            load<DAParameters>(path);
            break;
        case 2:
            load<DAActives>(path);
            break;
        case 3:
            load<DATaps>(path);
            break;
        case 4:
            load<DACouplers>(path);
            break;
        case 5:
            load<DACables>(path);
            break;
        default:
            load<DAPricing>(path);
            break;
    }
    return 0;
}
