// Any bytes as a drawing file of the stand-in CAD host: the drawing may be refused with the
// host's own error, but nothing may crash, escape as another exception or take unbounded memory
// (the run's -rss_limit_mb catches the last).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <automation/Error.h>

#include "DxfFile.h"

namespace {

const std::filesystem::path& cadHostFuzzFolder() {
    static const std::filesystem::path folder = [] {
        ::setenv("ORVANE_LOG_FILE", "/dev/null", 1);
        auto path = std::filesystem::temp_directory_path() /
                    ("cadhost-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(cadHostFuzzFolder(), ignored);
        });
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = (cadHostFuzzFolder() / "input.dxf").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const welmar::cadhost::Drawing drawing = welmar::cadhost::ReadDxf(path);
        // What was read must save again.
        welmar::cadhost::WriteDxf(drawing, (cadHostFuzzFolder() / "saved.dxf").string());
    } catch (const automation::Error&) {
    }
    return 0;
}
