// Any bytes as an older project file or equipment file: the file may be refused, but nothing may
// crash, read past its end or leave a failed append's design changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <automation/Error.h>
#include <brannoc/Brannoc.h>
#include <storage/OldProjectReader.h>
#include <storage/OldSpecReader.h>

#include "FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    using namespace brannoc;
    static Workspace workspace;
    // The equipment file that the seed project names.
    static const bool equipment = [] {
        std::ofstream(fuzzing::FuzzFolder() / "e.spe");
        return true;
    }();
    (void)equipment;
    const auto project = workspace.ActiveProject();
    project->Clear();
    const bool spec = (data[0] & 1) != 0;
    const bool flag = (data[0] & 2) != 0;
    try {
        if (spec) {
            const std::string path = fuzzing::WriteInput("input.spe", data + 1, size - 1);
            OldSpecReader(project).LoadOldFormatDevices(path, true, flag);
        } else {
            const std::string path = fuzzing::WriteInput("input.des", data + 1, size - 1);
            project->SetComment("kept");
            OldProjectReader(project, [](const std::string&) {}).LoadOldFormat(path, flag);
            if (flag && project->Comment() != "kept") {
                std::abort();  // an append changed the design it was appended to
            }
        }
    } catch (const automation::Error&) {
    }
    return 0;
}
