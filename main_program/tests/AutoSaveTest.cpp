#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <brannoc/Brannoc.h>

#include "OldTextProject.h"
#include "ShellFixture.h"
#include "shell/AutoSave.h"
#include "shell/Options.h"

namespace orvdesk::doubles {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using TimePoint = AutoSave::TimePoint;

// 2024-03-05 10:00:35: ticks ten seconds apart land at 5 s past the minute boundaries' sides.
const TimePoint kStart = sys_days{2024y / 3 / 5} + 10h + 35s;

class AutoSaveTest : public ShellFixture {
  protected:
    AutoSave& Begin(bool on, int interval) {
        auto& a = Start();
        a.Options().SetAutoSave(on);
        a.Options().SetAutoSaveInterval(interval);
        a.SetVisible(true);
        now = kStart;
        autoSave = std::make_unique<AutoSave>(
            a, [this] { return now; }, folder / "recovery");
        autoSave->Start();
        forms.Take();
        return *autoSave;
    }

    // Ticks every ten seconds up to `seconds` after the start, passing the controller's calls
    // on to the auto-save as the main window does; returns the seconds at which a tick saved.
    std::vector<int> RunUntil(int seconds) {
        std::vector<int> saves;
        while (now + 10s <= kStart + std::chrono::seconds(seconds)) {
            now += 10s;
            autoSave->Tick();
            if (passWindowCalls())
                saves.push_back(
                    static_cast<int>(duration_cast<std::chrono::seconds>(now - kStart).count()));
        }
        return saves;
    }

    // True when a save restarted the clock.
    bool passWindowCalls() {
        bool saved = false;
        for (const auto& call : forms.Take()) {
            calls.push_back(call);
            if (call == "Main.SetAutoSaveEnabled(1)")
                autoSave->SetEnabled(true);
            else if (call == "Main.SetAutoSaveEnabled(0)")
                autoSave->SetEnabled(false);
            else if (call == "Main.ResetLastAutoSave")
                autoSave->ResetLastAutoSave(), saved = true;
        }
        return saved;
    }

    void Titled() {
        ASSERT_TRUE(app->Save(Path("plant.dsgn"), nullptr));
        forms.Take();
        ASSERT_FALSE(app->ActiveProject()->Dirty());
    }
    void Change() {
        app->ActiveProject()->Branches()->Add();
        ASSERT_TRUE(app->ActiveProject()->Dirty());
    }

    TimePoint now;
    std::unique_ptr<AutoSave> autoSave;
    CallLog calls;
};

TEST(AutoSaveClockTest, MinutesAreClockMinuteBoundaries) {
    const TimePoint ten = sys_days{2024y / 3 / 5} + 10h;
    struct Case {
        TimePoint from, to;
        std::int64_t minutes;
    } cases[] = {
        {ten + 59s, ten + 60s, 1},        {ten, ten + 59s, 0},   {ten + 1s, ten + 10min, 10},
        {ten + 59s, ten + 9min + 59s, 9}, {ten + 5min, ten, -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoSave::MinutesBetween(c.from, c.to), c.minutes);
}

TEST_F(AutoSaveTest, OffNeverSaves) {
    auto& autoSave = Begin(false, 1);
    Titled();
    Change();
    EXPECT_FALSE(autoSave.Enabled());
    EXPECT_TRUE(RunUntil(30 * 60).empty());
    EXPECT_TRUE(app->ActiveProject()->Dirty());
}

TEST_F(AutoSaveTest, AChangeAtMinuteThreeIsSavedByTheFirstTickPastTenBoundaries) {
    Begin(true, 10);
    Titled();
    autoSave->ResetLastAutoSave();  // the clock runs from 10:00:35
    EXPECT_TRUE(RunUntil(3 * 60).empty());
    Change();
    // Ten boundaries are crossed at 10:10:00; the next tick is at 10:10:05.
    EXPECT_EQ(RunUntil(25 * 60), (std::vector<int>{9 * 60 + 30}));
    EXPECT_FALSE(app->ActiveProject()->Dirty());
    EXPECT_EQ(app->ActiveProject()->File(), Path("plant.dsgn"));
}

TEST_F(AutoSaveTest, AnUnchangedProjectIsNeverSavedButIsOnceItChanges) {
    Begin(true, 10);
    Titled();
    const auto written = fs::last_write_time(Path("plant.dsgn"));
    EXPECT_TRUE(RunUntil(60 * 60).empty());
    EXPECT_EQ(fs::last_write_time(Path("plant.dsgn")), written);
    Change();
    EXPECT_EQ(RunUntil(60 * 60 + 10), (std::vector<int>{60 * 60 + 10}));
}

TEST_F(AutoSaveTest, AnUntitledProjectGetsARecoveryCopyAndStaysUntitledAndChanged) {
    Begin(true, 1);
    Change();
    EXPECT_EQ(RunUntil(60), (std::vector<int>{30}));  // 10:01:05
    const fs::path copy = autoSave->RecoveryFile();
    EXPECT_EQ(copy.parent_path(), folder / "recovery");
    EXPECT_EQ(copy.string().back(), '$');
    EXPECT_TRUE(fs::exists(copy));
    // Still untitled, so "Save" asks for a name, and still changed, so closing asks.
    EXPECT_EQ(app->ActiveProject()->File(), "");
    EXPECT_TRUE(app->ActiveProject()->Dirty());
    EXPECT_EQ(app->RecentFile(0), "");

    autoSave.reset();  // the program ends normally
    EXPECT_FALSE(fs::exists(copy));
}

// The number of a process that has ended.
using Answer = ShellUi::Answer;

pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(AutoSaveTest, AfterACrashTheNextStartOffersTheRecoveryCopy) {
    Begin(true, 1);
    Change();
    Change();
    RunUntil(60);
    const fs::path recovery = folder / "recovery";
    const auto copyOf = [&](pid_t pid) {
        const fs::path copy = recovery / ("AutoSave-" + std::to_string(pid) + ".dsgn$");
        fs::copy_file(autoSave->RecoveryFile(), copy, fs::copy_options::overwrite_existing);
        return copy;
    };
    // The program died: its copy stays under the number of a process that no longer runs. A
    // program that still runs (this one's parent) owns its copy.
    const fs::path left = copyOf(endedProcess());
    const fs::path running = copyOf(::getppid());
    const fs::path crashed = folder / "crashed.dsgn$";
    fs::copy_file(left, crashed);
    const auto branches = app->ActiveProject()->Branches()->Count();
    autoSave.reset();

    // The next start, with a design of its own.
    app->NewProject("");
    app->ActiveProject()->SetName("Fresh");
    autoSave = std::make_unique<AutoSave>(*app, [this] { return now; }, recovery);
    ASSERT_EQ(autoSave->OrphanedCopies(), std::vector<fs::path>{left});
    const struct {
        Answer answer;
        bool opened;
        bool kept;
    } cases[] = {
        {Answer::Cancel, false, true}, {Answer::No, false, false}, {Answer::Yes, true, false}};
    for (const auto& c : cases) {
        if (!fs::exists(left))
            fs::copy_file(crashed, left);
        ui.prompts.clear();
        ui.answers = {c.answer};
        EXPECT_EQ(autoSave->OfferRecovery(), c.opened);
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_NE(ui.prompts[0].text.find(left.string()), std::string::npos) << ui.prompts[0].text;
        EXPECT_EQ(fs::exists(left), c.kept);
    }
    // Opened: the crashed design, untitled and changed, so that closing asks where to keep it.
    EXPECT_EQ(app->ActiveProject()->Branches()->Count(), branches);
    EXPECT_EQ(app->ActiveProject()->File(), "");
    EXPECT_TRUE(app->ActiveProject()->Dirty());
    EXPECT_EQ(app->RecentFile(0), "");
    // Nothing more to offer; the running program's copy was never offered.
    ui.prompts.clear();
    EXPECT_FALSE(autoSave->OfferRecovery());
    EXPECT_TRUE(ui.prompts.empty());
    EXPECT_TRUE(fs::exists(running));
    fs::remove(running);
}

// A log-out ends the program with a changed design: its copy outlives the process, with the
// name of the design's file beside it; an unchanged design leaves nothing behind.
TEST_F(AutoSaveTest, ASessionEndKeepsAChangedDesignsCopyForTheNextStart) {
    Begin(true, 10);
    Titled();
    EXPECT_FALSE(autoSave->KeepForNextStart());
    EXPECT_FALSE(fs::exists(autoSave->RecoveryFile()));
    Change();
    EXPECT_TRUE(autoSave->KeepForNextStart());
    const fs::path copy = autoSave->RecoveryFile();
    // Only a copy: the design's own file, its changes and the recent list are as they were.
    EXPECT_EQ(app->ActiveProject()->File(), Path("plant.dsgn"));
    EXPECT_TRUE(app->ActiveProject()->Dirty());
    EXPECT_EQ(app->RecentFile(0), Path("plant.dsgn"));
    autoSave.reset();
    ASSERT_TRUE(fs::exists(copy));
    std::ifstream note(AutoSave::OriginNote(copy));
    std::string origin;
    std::getline(note, origin);
    EXPECT_EQ(origin, Path("plant.dsgn"));
    // A process serving scripts lives on after one client's design was kept: the copy of a
    // controller made later never goes over it, nor goes with it at its ordinary end.
    const std::string kept = [&] {
        std::ifstream in(copy, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    AutoSave later(*app, [this] { return now; }, folder / "recovery");
    EXPECT_NE(later.RecoveryFile(), copy);
    ASSERT_TRUE(later.SaveRecoveryCopy());
    EXPECT_TRUE(fs::exists(later.RecoveryFile()));
    std::ifstream still(copy, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(still), {}) == kept);
}

// A session manager asks for the data before it ends the session: the copy is written at once,
// the design stays changed, and a session that then goes on to an ordinary end removes it; one
// that ends keeps it.
TEST_F(AutoSaveTest, ACopyForASessionManagerGoesAtAnOrdinaryEndAndStaysAtALogOut) {
    for (const bool logOut : {false, true}) {
        SCOPED_TRACE(logOut ? "log-out" : "ordinary end");
        Begin(true, 10);
        EXPECT_FALSE(autoSave->SaveRecoveryCopy());
        Change();
        ASSERT_TRUE(autoSave->SaveRecoveryCopy());
        const fs::path copy = autoSave->RecoveryFile();
        EXPECT_TRUE(fs::exists(copy));
        EXPECT_TRUE(app->ActiveProject()->Dirty());
        if (logOut) {
            EXPECT_TRUE(autoSave->KeepForNextStart());
        }
        autoSave.reset();
        EXPECT_EQ(fs::exists(copy), logOut);
        fs::remove(copy);
    }
}

// The copy's offer names where its design came from, and Yes makes it that design again: a
// design file is saved to unasked, anything else asks for a design file's name.
TEST_F(AutoSaveTest, TheRecoveryOfferNamesTheFileTheDesignCameFrom) {
    struct Case {
        const char* from;  // empty: a design never saved
        const char* words;
        const char* nameAsked;  // the name a save offers, empty when it asks nothing
    } cases[] = {
        {"", "a design that had no file name yet was found", ""},
        {"Old.des", "a design read from the older text project ", "Old.dsgn"},
        {"plant.dsgn", "a design with changes not yet saved to ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Begin(true, 10);
        const std::string from = *c.from ? Path(c.from) : std::string();
        if (std::string(c.from) == "Old.des") {
            std::ofstream(Path("equip.spe")) << kOldEquipment;
            std::ofstream(Path("Old.des")) << wholeOldPlant();
            app->fProjectLoad(from, false);
            ASSERT_EQ(app->ActiveProject()->File(), from);
        } else if (!from.empty()) {
            Titled();
        }
        Change();
        const auto branches = app->ActiveProject()->Branches()->Count();
        ASSERT_TRUE(autoSave->KeepForNextStart());
        const fs::path kept = autoSave->RecoveryFile();
        autoSave.reset();
        // The program that wrote it has ended.
        const fs::path copy =
            kept.parent_path() / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
        fs::rename(kept, copy);
        if (fs::exists(AutoSave::OriginNote(kept)))
            fs::rename(AutoSave::OriginNote(kept), AutoSave::OriginNote(copy));

        app->NewProject("");
        autoSave = std::make_unique<AutoSave>(
            *app, [this] { return now; }, folder / "recovery");
        ui.prompts.clear();
        ui.answers = {Answer::Yes};
        ASSERT_TRUE(autoSave->OfferRecovery());
        ASSERT_EQ(ui.prompts.size(), 1u);
        EXPECT_NE(ui.prompts[0].text.find(std::string(c.words) + from), std::string::npos)
            << ui.prompts[0].text;
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_FALSE(fs::exists(AutoSave::OriginNote(copy)));
        // Until it is saved the recovered design lies on the disk as this program's own copy,
        // still naming its file, which an ordinary end removes.
        const fs::path own = autoSave->RecoveryFile();
        EXPECT_TRUE(fs::exists(own));
        std::string note;
        std::getline(std::ifstream(AutoSave::OriginNote(own)), note);
        EXPECT_EQ(note, from);
        EXPECT_EQ(app->ActiveProject()->Branches()->Count(), branches);
        EXPECT_EQ(app->ActiveProject()->File(), from);
        EXPECT_TRUE(app->ActiveProject()->Dirty());

        ui.dialogs.clear();
        ui.files.clear();
        const bool saved = app->Save("", nullptr);
        if (c.nameAsked == nullptr) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(ui.dialogs.empty());
            EXPECT_FALSE(app->ActiveProject()->Dirty());
        } else {
            EXPECT_FALSE(saved);
            ASSERT_EQ(ui.dialogs.size(), 1u);
            EXPECT_EQ(ui.dialogs[0].fileName, c.nameAsked);
        }
        autoSave.reset();
        EXPECT_FALSE(fs::exists(own));
        EXPECT_FALSE(fs::exists(AutoSave::OriginNote(own)));
        app.reset();
    }
}

// How often the error log names the auto-save.
std::size_t autoSaveFailures() {
    std::ifstream in(std::getenv("ORVANE_LOG_FILE"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    std::size_t count = 0;
    for (auto at = log.find(AutoSave::kSource); at != std::string::npos;
         at = log.find(AutoSave::kSource, at + 1))
        ++count;
    return count;
}

TEST_F(AutoSaveTest, AFailedSaveGoesToTheErrorPromptAndIsTriedAgainAtTheNextTick) {
    Begin(true, 1);
    // A file where the recovery folder should be.
    std::ofstream(folder / "recovery") << "in the way";
    Change();
    const std::size_t before = autoSaveFailures();
    EXPECT_TRUE(RunUntil(60).empty());  // the tick at 10:01:05 fails
    EXPECT_EQ(autoSaveFailures(), before + 1);
    EXPECT_TRUE(RunUntil(120).empty());  // and the next attempt comes one interval later
    EXPECT_EQ(autoSaveFailures(), before + 2);
    EXPECT_TRUE(app->ActiveProject()->Dirty());
    EXPECT_EQ(app->ActiveProject()->File(), "");
}

}  // namespace
}  // namespace orvdesk::doubles
