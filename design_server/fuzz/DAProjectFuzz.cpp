// Any bytes as a binary or clip project beside a complete spec set: the project may be refused,
// but nothing may crash, and no spec file outside the project's folder may be opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <automation/Error.h>
#include <import/DAProject.h>

#include "FuzzFolder.h"

namespace {

using namespace brannoc;
namespace fs = std::filesystem;

const fs::path& projectFolder() {
    static const fs::path folder = [] {
        const auto path = fuzzing::FuzzFolder() / "networks";
        fs::create_directories(path);
        const std::size_t sizes[] = {1382, 11751, 7872, 1705, 2680, 1};
        for (int kind = 1; kind <= 6; ++kind) {
            const std::vector<char> zeros(sizes[kind - 1], 0);
            for (const auto& folder : {path, fuzzing::FuzzFolder() / "Specs"}) {
                fs::create_directories(folder);
                std::ofstream(folder / ("SET." + std::to_string(kind)), std::ios::binary)
                    .write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
            }
        }
        return path;
    }();
    return folder;
}

bool insideSpecs(const std::string& file) {
    return file.empty() || fs::path(file).parent_path() == fuzzing::FuzzFolder() / "Specs";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* name = (data[0] & 1) != 0 ? "networks/MAIN.901" : "networks/MAIN.@01";
    projectFolder();
    const std::string path = fuzzing::WriteInput(name, data + 1, size - 1);
    DAProject project;
    try {
        project.Load(path);
    } catch (const automation::Error&) {
    }
    for (const auto& file : {project.Parameters().Filename(), project.Actives().Filename(),
                             project.Taps().Filename(), project.Couplers().Filename(),
                             project.Cables().Filename(), project.Pricing().Filename()}) {
        if (!insideSpecs(file)) {
            std::abort();  // a project file led the import outside its spec folder
        }
    }
    return 0;
}
