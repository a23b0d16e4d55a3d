// Opening and saving a design touch nothing beside it that the program did not write: a user's
// hidden copies, another program's open database, rsync's temporary file while it delivers a
// newer design into the folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <storage/SqliteDatabase.h>

#include "../../bench/PlantBuilder.h"
#include "DesignFileFixture.h"
#include "InnermostFailure.h"
#include "KilledSave.h"

namespace brannoc {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::copyOver;

std::string doneOrWhy(const std::function<void()>& call) {
    return testing::innermostFailureOf(call, "done");
}

class OtherProgramsFilesTest : public testing::DesignFileFixture {
  protected:
    void SetUp() override {
        plant::Equip(*project);
        plant::Build(*project, 500);
        project->Save(file);
    }

    // The names rsync gives its temporary file beside the one it delivers.
    std::vector<std::string> rsyncTemporaries() const {
        std::vector<std::string> found;
        for (const auto& name : folderEntries()) {
            if (name.size() == std::string(".plan.dsgn.XXXXXX").size() &&
                name.rfind(".plan.dsgn.", 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    }

    const std::string file = path("plan.dsgn");
};

// The files the tester found deleted by an open: the user's hidden copies, another program's
// SQLite database it has open, and a file named and held open as rsync's temporary is.
TEST_F(OtherProgramsFilesTest, OpeningAndSavingADesignLeaveTheFilesBesideItAlone) {
    const std::string design = bytesOf(file);
    const std::vector<std::string> kept = {".plan.dsgn.backup", ".plan.dsgn.2024q4",
                                           ".plan.dsgn.sq1ite", ".plan.dsgn.a1B2c3"};
    for (const auto& name : kept) {
        copyOver(path(name), design);
    }
    sqlite::Database other(path(".plan.dsgn.sq1ite"), sqlite::Database::Mode::ReadWrite);
    other.Execute("CREATE TABLE Notes(Text); BEGIN; INSERT INTO Notes VALUES ('open')");
    const int rsync = ::open(path(".plan.dsgn.a1B2c3").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(rsync, 0);
    ASSERT_EQ(::write(rsync, "more", 4), 4);
    std::vector<std::string> before;
    for (const auto& name : kept) {
        before.push_back(bytesOf(path(name)));
    }
    Workspace opening;
    const auto opened = opening.ActiveProject();
    ASSERT_EQ(doneOrWhy([&] { opened->Load(file, false); }), "done");
    ASSERT_EQ(doneOrWhy([&] { opened->Save(file); }), "done");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(fs::exists(path(kept[i])) && bytesOf(path(kept[i])) == before[i]) << kept[i];
    }
    other.Execute("COMMIT");
    ::close(rsync);
}

// rsync delivers a newer design into the folder while the design there is opened: rsync's
// temporary file stays, and rsync finishes with the new design in place.
TEST_F(OtherProgramsFilesTest, ADesignOpenedWhileRsyncDeliversANewerOneLetsRsyncFinish) {
    ASSERT_EQ(std::system("command -v rsync >/dev/null 2>&1"), 0)
        << "rsync is not installed (scripts/install-deps.sh installs it)";
    const std::string source = path("from/plan.dsgn");
    fs::create_directories(path("from"));
    {
        Workspace newer;
        plant::Equip(*newer.ActiveProject());
        plant::Build(*newer.ActiveProject(), 8'000);
        newer.ActiveProject()->Save(source);
    }
    const pid_t delivering = ::fork();
    if (delivering == 0) {
        ::setpgid(0, 0);
        // Slow enough that its temporary file is caught while it lasts.
        ::execlp("rsync", "rsync", "--bwlimit=1000", source.c_str(), folder.c_str(), nullptr);
        ::_exit(127);
    }
    ::setpgid(delivering, delivering);
    while (rsyncTemporaries().empty() && ::waitpid(delivering, nullptr, WNOHANG) == 0) {
    }
    // Held still while the design opens, so that the open certainly meets its temporary file.
    ASSERT_EQ(::killpg(delivering, SIGSTOP), 0) << "rsync ended before its temporary was seen";
    const std::vector<std::string> temporaries = rsyncTemporaries();
    Workspace opening;
    const std::string opened = doneOrWhy([&] { opening.ActiveProject()->Load(file, false); });
    EXPECT_EQ(rsyncTemporaries(), temporaries);
    ::killpg(delivering, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(delivering, &status, 0), delivering);
    EXPECT_EQ(opened, "done");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(bytesOf(file) == bytesOf(source));
}

}  // namespace
}  // namespace brannoc
