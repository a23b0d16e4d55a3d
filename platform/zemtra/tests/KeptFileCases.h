#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zemtra/WholeFile.h>

namespace zemtra::testing {

// The files a user may keep where a program writes over one, for the tests of every writer:
// each case sets one up at `file` with old contents, and after the write checks it is still as
// set up: its mode, a symbolic link to it, its other name, a file of the user's beside it.
struct KeptFileCase {
    const char* name;
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)>
        setUp;
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)>
        check;
};

inline void WriteKeptBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::vector<KeptFileCase> KeptFileCases() {
    namespace fs = std::filesystem;
    const auto modeOf = [](const fs::path& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_mode & 07777;
    };
    return {
        {"a private file",
         [](const fs::path&, const fs::path& file) {
             WriteKeptBytes(file, "old");
             ::chmod(file.c_str(), 0600);
         },
         [modeOf](const fs::path&, const fs::path& file) { EXPECT_EQ(modeOf(file), 0600u); }},
        {"a symbolic link",
         [](const fs::path& folder, const fs::path& file) {
             fs::create_directory(folder / "real");
             WriteKeptBytes(folder / "real" / "kept", "old");
             ::chmod((folder / "real" / "kept").c_str(), 0640);
             fs::create_symlink("real/kept", file);
         },
         [modeOf](const fs::path& folder, const fs::path& file) {
             EXPECT_TRUE(fs::is_symlink(file));
             EXPECT_EQ(WholeFile::Read(folder / "real" / "kept").bytes,
                       WholeFile::Read(file).bytes);
             EXPECT_EQ(modeOf(folder / "real" / "kept"), 0640u);
         }},
        {"a hard link",
         [](const fs::path& folder, const fs::path& file) {
             WriteKeptBytes(file, "old");
             fs::create_hard_link(file, folder / "other name");
         },
         [](const fs::path& folder, const fs::path& file) {
             EXPECT_TRUE(fs::equivalent(file, folder / "other name"));
             EXPECT_EQ(WholeFile::Read(folder / "other name").bytes, WholeFile::Read(file).bytes);
         }},
        {"a file of the user's named like a temporary one",
         [](const fs::path&, const fs::path& file) {
             WriteKeptBytes(file, "old");
             WriteKeptBytes(file.string() + ".tmp", "mine");
             WriteKeptBytes(file.string() + ".part", "mine too");
         },
         [](const fs::path&, const fs::path& file) {
             EXPECT_EQ(WholeFile::Read(file.string() + ".tmp").bytes, "mine");
             EXPECT_EQ(WholeFile::Read(file.string() + ".part").bytes, "mine too");
         }},
    };
}

// Runs `write` over each kept file named `name` in a folder of its own: the file must read as
// written (`written` says whether the bytes are the new ones), be kept as set up, and nothing
// of the write may be left beside it.
inline void ExpectEveryKeptFileKept(const std::string& name,
                                    const std::function<void(const std::filesystem::path&)>& write,
                                    const std::function<bool(const std::string&)>& written) {
    namespace fs = std::filesystem;
    const auto namesUnder = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            names.push_back(fs::relative(entry.path(), folder).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const KeptFileCase& c : KeptFileCases()) {
        SCOPED_TRACE(c.name);
        const fs::path folder =
            fs::temp_directory_path() / ("kept-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / name;
        c.setUp(folder, file);
        const std::vector<std::string> before = namesUnder(folder);
        write(file);
        EXPECT_TRUE(written(WholeFile::Read(file).bytes));
        c.check(folder, file);
        EXPECT_EQ(namesUnder(folder), before);
        fs::remove_all(folder);
    }
}

}  // namespace zemtra::testing
