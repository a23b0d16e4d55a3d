#include <zemtra/WholeFile.h>
#include <zemtra/ZemtraSettings.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "InChild.h"

namespace zemtra {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string fileBytes(const fs::path& file) {
    return WholeFile::Read(file).bytes;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("wholefile-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Open to the other user that the permission cases run as.
        ::chmod(folder_.c_str(), 0777);
    }
    void TearDown() override {
        ::chmod(folder_.c_str(), 0777);
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

// Every refusal and failure names its reason and leaves the file, and each of its names, as it
// was, with nothing of the attempt left beside it.
TEST_F(WholeFileTest, AFailedReplaceKeepsTheOldFileWholeAndSaysWhy) {
    const fs::path file = folder_ / "list.txt";
    const std::string old = "old contents\n";
    const std::string bigger(64 * 1024, 'n');
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::function<std::string(const std::function<std::string()>&)> run;
        int error;
        const char* what;
    } cases[] = {
        {"a folder in its place", [&] { fs::create_directory(file); },
         [](const auto& body) { return body(); }, EISDIR, "is a folder, not a file"},
        {"a named pipe in its place", [&] { ::mkfifo(file.c_str(), 0666); },
         [](const auto& body) { return body(); }, EINVAL, "is a named pipe, not a file"},
        {"a read-only file",
         [&] {
             writeBytes(file, old);
             ::chmod(file.c_str(), 0444);
         },
         testing::AsOtherUser, EACCES, "is read-only"},
        {"a read-only folder",
         [&] {
             writeBytes(file, old);
             ::chmod(file.c_str(), 0666);
             ::chmod(folder_.c_str(), 0755);
         },
         testing::AsOtherUser, EACCES, "cannot be written: no new file can be made beside it"},
        {"a full disk", [&] { writeBytes(file, old); },
         [](const auto& body) { return testing::OnAFullDisk(1024, body); }, EFBIG,
         "cannot be written (File too large)"},
        {"a full disk under a file with two names",
         [&] {
             writeBytes(file, old);
             fs::create_hard_link(file, folder_ / "other name.txt");
         },
         [](const auto& body) { return testing::OnAFullDisk(1024, body); }, EFBIG,
         "cannot be written (File too large)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp();
        const std::vector<std::string> before = namesIn(folder_);
        const std::string failure = c.run([&]() -> std::string {
            const auto replaced = WholeFile::Replace(file, bigger);
            if (!replaced) {
                return "replaced";
            }
            if (replaced->error != c.error || replaced->what.find(c.what) != 0) {
                return "told " + std::to_string(replaced->error) + " " + replaced->what;
            }
            return {};
        });
        EXPECT_EQ(failure, "");
        ::chmod(folder_.c_str(), 0777);
        EXPECT_EQ(namesIn(folder_), before);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(fileBytes(file), old);
        }
        if (fs::exists(folder_ / "other name.txt")) {
            EXPECT_EQ(fileBytes(folder_ / "other name.txt"), old);
            EXPECT_TRUE(fs::equivalent(file, folder_ / "other name.txt"));
        }
    }
}

// A name that takes all the room a name has leaves none for a longer one beside it.
// A new file gets the usual mode under the umask, which is read without being changed.
TEST_F(WholeFileTest, ANewFileTakesTheModeTheUmaskLeaves) {
    const mode_t before = ::umask(027);
    const fs::path file = folder_ / "new.ini";
    const auto failure = WholeFile::Replace(file, "[a]\n");
    const mode_t during = ::umask(before);
    ASSERT_FALSE(failure) << failure->what;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(during, 027u);
}

TEST_F(WholeFileTest, AFileWithTheLongestNameIsReplaced) {
    const fs::path file = folder_ / std::string(255, 'n');
    writeBytes(file, "old");
    EXPECT_FALSE(WholeFile::Replace(file, "new"));
    EXPECT_EQ(fileBytes(file), "new");
    EXPECT_EQ(namesIn(folder_).size(), 1u);
}

// A file with two names is rewritten in place. The program writing it may be killed at any
// moment; every name must still read the whole old or the whole new settings afterwards.
TEST_F(WholeFileTest, AKilledSettingsWriteLeavesEveryNameWholeOldOrNew) {
    // In memory where the system has such a folder: a flush to a real disk takes most of each
    // write, and the test would spend its time waiting for it.
    const fs::path folder = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                                ? fs::path("/dev/shm") / folder_.filename()
                                : folder_;
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::setenv("ORVANE_CONFIG_DIR", folder.c_str(), 1);
    const fs::path file = folder / "settings.ini";
    const fs::path other = folder / "shared.ini";
    const std::string first(40'000, 'o');
    const std::string longer(64'000, 'a');
    const std::string shorter(24'000, 'b');
    const auto settingsWith = [](const std::string& value) { return "[1]\nBig=" + value + "\n"; };
    const std::vector<std::string> whole = {settingsWith(first), settingsWith(longer),
                                            settingsWith(shorter)};
    writeBytes(file, whole[0]);
    fs::create_hard_link(file, other);

    // The writer's own writing child outlives it; as the subreaper the test can wait for it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delay(0, 2'000);
    for (int attempt = 0; attempt < 80; ++attempt) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ZemtraSettings settings;
            for (int write = 0; write < 1000; ++write) {
                settings.WriteText(1, "Big", write % 2 == 0 ? longer : shorter);
            }
            ::_exit(0);
        }
        // Killed a random while after the file begins to change: a write in place is short
        // beside the rest of the store's work, and would seldom be hit at a random moment.
        struct stat before {};
        ::stat(file.c_str(), &before);
        for (int poll = 0; poll < 200'000; ++poll) {
            struct stat now {};
            ::stat(file.c_str(), &now);
            if (now.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
                now.st_mtim.tv_sec != before.st_mtim.tv_sec) {
                break;
            }
        }
        for (int spin = delay(random); spin > 0; --spin) {
            ::getppid();
        }
        ::kill(writer, SIGKILL);
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        for (const fs::path& name : {file, other}) {
            const std::string now = fileBytes(name);
            EXPECT_NE(std::find(whole.begin(), whole.end(), now), whole.end())
                << name << " after try " << attempt << " holds " << now.size() << " bytes";
        }
        ASSERT_TRUE(fs::equivalent(file, other));
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ::unsetenv("ORVANE_CONFIG_DIR");
    fs::remove_all(folder);
}

// A folder in memory where the system has one: the kill tests write often and much, and a
// flush to a real disk would take most of their time.
fs::path memoryFolder(const fs::path& folder) {
    return fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
               ? fs::path("/dev/shm") / folder.filename()
               : folder;
}

// Kills the process that `writer` started to write the file in place, a random while after it
// began; whether it was found in time to be killed. `told` is where the writer tells how its
// write went, readable once it is done.
bool killWritingChild(pid_t writer, int told, std::mt19937& random) {
    const std::string children =
        "/proc/" + std::to_string(writer) + "/task/" + std::to_string(writer) + "/children";
    for (;;) {
        std::ifstream list(children);
        pid_t child = 0;
        if (list >> child && child > 0) {
            for (int spin = std::uniform_int_distribution<int>(0, 20'000)(random); spin > 0;
                 --spin) {
                ::getppid();
            }
            ::kill(child, SIGKILL);
            return true;
        }
        pollfd done{told, POLLIN, 0};
        if (!list.is_open() || ::poll(&done, 1, 0) != 0) {
            return false;
        }
    }
}

// Programs killed while they write settings through a link leave their hidden files beside the
// file the link leads to; the next write removes them all, but for one whose writer still lives
// (it holds a lock on it), the files of the user's that only look alike, and files named as ours
// that no write of this user's left.
TEST_F(WholeFileTest, TheNextWriteRemovesWhatKilledWritesLeftButNoLiveWritersFile) {
    const fs::path folder = memoryFolder(folder_);
    fs::remove_all(folder);
    fs::create_directories(folder / "real");
    const fs::path real = folder / "real" / "settings.ini";
    const fs::path link = folder / "settings.ini";
    writeBytes(real, "[1]\nBig=first\n");
    fs::create_symlink("real/settings.ini", link);
    const std::string longer(64'000, 'a');
    const std::string shorter(24'000, 'b');

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delay(0, 20'000);
    for (int attempt = 0; attempt < 40; ++attempt) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ZemtraSettings settings(link);
            for (int write = 0; write < 1000; ++write) {
                settings.WriteText(1, "Big", write % 2 == 0 ? longer : shorter);
            }
            ::_exit(0);
        }
        for (int spin = delay(random); spin > 0; --spin) {
            ::getppid();
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    const std::string live = ".settings.ini.orvane-0000beef";
    const std::vector<std::string> users = {".settings.ini.orvane-beef",
                                            ".settings.ini.orvane-notmine1",
                                            "settings.ini.orvane-0000cafe"};
    for (const std::string& name : users) {
        writeBytes(folder / "real" / name, "mine");
    }
    writeBytes(folder / "real" / ".settings.ini.orvane-0000dead", "left by a killed write");
    writeBytes(folder / "real" / live, "being written");
    // Named as ours, yet no write of this user's left them: one with a second name, and (where
    // the tests may give a file away) another user's.
    const std::string linked = ".settings.ini.orvane-0000aaaa";
    const std::string others = ".settings.ini.orvane-0000bbbb";
    writeBytes(folder / "real" / linked, "kept by hand");
    fs::create_hard_link(folder / "real" / linked, folder / "real" / "kept by hand");
    writeBytes(folder / "real" / others, "another user's");
    const bool given = ::geteuid() == 0 &&
                       ::chown((folder / "real" / others).c_str(), 65534, 65534) == 0;
    const int running = ::open((folder / "real" / live).c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    ZemtraSettings settings(link);
    settings.WriteText(1, "Big", "last");
    ::close(running);

    std::vector<std::string> expected = users;
    expected.push_back(live);
    expected.push_back(linked);
    expected.push_back("kept by hand");
    if (given) {
        expected.push_back(others);
    }
    expected.push_back("settings.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder / "real"), expected);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(real), "[1]\nBig=last\n");
    fs::remove_all(folder);
}

// The process that rewrites a settings file with two names in place can itself be killed half
// way. The store then says what it left: the new settings (done), the old ones ("left as it
// is"), or a file changed in part, never called unchanged, with the new settings kept whole
// beside it.
TEST_F(WholeFileTest, AKilledRewriteInPlaceIsToldAsWhatItLeft) {
    const fs::path folder = memoryFolder(folder_);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "settings.ini";
    const fs::path other = folder / "shared.ini";
    // Large, so that the write takes long enough to be cut at random points of it.
    const std::vector<std::string> values = {std::string(4 << 20, 'a'), std::string(3 << 20, 'b')};
    const std::vector<std::string> contents = {"[1]\nBig=" + values[0] + "\n",
                                               "[1]\nBig=" + values[1] + "\n"};
    writeBytes(file, contents[1]);
    fs::create_hard_link(file, other);

    std::mt19937 random(20261215);
    int killed = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt));
        const std::string& old = contents[(attempt + 1) % 2];
        const std::string& next = contents[attempt % 2];
        ASSERT_EQ(fileBytes(file), old);
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(channel[0]);
            std::string text = "written";
            try {
                ZemtraSettings(file).WriteText(1, "Big", values[attempt % 2]);
            } catch (const std::exception& error) {
                text = error.what();
            }
            [[maybe_unused]] const ssize_t wrote = ::write(channel[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(channel[1]);
        killed += killWritingChild(writer, channel[0], random) ? 1 : 0;
        std::string told;
        char buffer[512];
        for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
            told.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(channel[0]);
        ::waitpid(writer, nullptr, 0);

        const std::string now = fileBytes(file);
        ASSERT_TRUE(fs::equivalent(file, other));
        const std::string kept = file.string() + ".unsaved";
        if (told == "written") {
            EXPECT_EQ(now, next);
        } else if (told.find("It is left as it is.") != std::string::npos) {
            EXPECT_EQ(now, old) << told;
        } else {
            EXPECT_EQ(told, "Settings were not saved whole: the file \"" + file.string() +
                                "\" was rewritten only in part: the process writing it was "
                                "stopped half way. The new settings are kept in \"" +
                                kept + "\".");
            EXPECT_EQ(fileBytes(kept), next);
            fs::remove(kept);
            // The next write puts the file right.
            EXPECT_FALSE(WholeFile::Replace(file, next));
        }
        if (fileBytes(file) != next) {
            writeBytes(file, next);
        }
    }
    EXPECT_GT(killed, 0) << "no writing process was found to kill";
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zemtra
