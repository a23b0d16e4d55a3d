#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace brannoc::fuzzing {

// The readers take their input from files, so every run writes its input into a folder of its
// own. The log goes nowhere: the readers log every failure they pass up.
inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        ::setenv("ORVANE_LOG_FILE", "/dev/null", 1);
        auto path =
            std::filesystem::temp_directory_path() / ("brannoc-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzFolder(), ignored);
        });
        return path;
    }();
    return folder;
}

inline std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const auto path = FuzzFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

}  // namespace brannoc::fuzzing
