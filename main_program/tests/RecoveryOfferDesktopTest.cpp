// The offer of a crashed design's automatically saved copy at the next start, on a real X server
// with a window manager (scripts/with-xvfb.sh), the program started as the desktop starts it: the
// question comes by itself a moment after the main window is there, while the designer may be
// typing already. ctest runs this file in English and under a comma-decimal locale.

#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DesktopStart.h"
#include "ScopedVariable.h"
#include "shell/AutoSave.h"
#include "WindowManagerPing.h"
#include "XdotoolKeys.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;

bool waitFor(const std::function<bool()>& done, int milliseconds = 60000) {
    return QTest::qWaitFor(done, milliseconds);
}

QString xdotool(const QStringList& arguments) {
    return testing::AnswerOf(QStringLiteral("xdotool"), arguments);
}

// The first shown window whose whole name matches `pattern` now; empty when there is none.
QString shownWindow(const QString& pattern) {
    return xdotool({"search", "--onlyvisible", "--name", "^(" + pattern + ")$"})
        .section('\n', 0, 0);
}

// Every shown window whose whole name matches `pattern` now.
QStringList shown(const QString& pattern) {
    return xdotool({"search", "--onlyvisible", "--name", "^(" + pattern + ")$"})
        .split('\n', Qt::SkipEmptyParts);
}

QString windowNamed(const QString& pattern) {
    QString id;
    waitFor([&] { return !(id = shownWindow(pattern)).isEmpty(); });
    return id;
}

// The main window is there, in front, or a box of the program has come before it was.
::testing::AssertionResult mainWindowInFront() {
    const QString main = windowNamed(R"(Orvane Design|Orvane - \[Untitled\])");
    if (main.isEmpty())
        return ::testing::AssertionFailure() << "the main window did not show";
    if (!waitFor([&] {
            return xdotool({"getactivewindow"}) == main || !shownWindow("Orvane").isEmpty();
        }))
        return ::testing::AssertionFailure() << "the main window never came in front";
    return ::testing::AssertionSuccess();
}

// A process that has ended: a copy named for it is one no running program owns.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A code as the designer types it in the running locale, key by key.
QStringList code(const char* digits) {
    return orvane::testing::NumberKeys(digits);
}

class RecoveryOfferDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server: run through scripts/with-xvfb.sh";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh installs it)";
        folder = fs::temp_directory_path() / ("orvdesk-recovery-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        user = folder / "user";
    }
    void TearDown() override {
        endProgram();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void endProgram() {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    fs::path folder;
    fs::path user;
    QProcess program;
};

// After a crash an automatically saved copy waits; the designer starts the program and, once
// the main window is there, types on: Ctrl+O and "north" for the file dialog, or a code and
// Enter for the sheet, at 0 and 120 ms a key. The question about the copy comes a moment later,
// unseen: none of those keys answers it ("n" would delete the copy, Enter would open it). It stays
// up until read, and the keys then go where they were typed for: the file dialog Ctrl+O opens
// gets the name, and opens that design; the sheet gets the code.
TEST_F(RecoveryOfferDesktopTest, KeysTypedAsTheProgramComesUpNeverAnswerTheRecoveryQuestion) {
    const struct {
        const char* name;
        QStringList keys;
        // The design the keys open once the question is answered; none for a code.
        const char* opens;
    } cases[] = {
        {"Ctrl+O and a name", {"ctrl+o", "n", "o", "r", "t", "h"}, "north"},
        {"a code and Enter", code("150.7") << "Return", nullptr},
    };
    for (const auto& c : cases) {
        for (const int pace : {0, 120}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(pace) + " ms a key");
            testing::FirstStartSettings(user);
            const fs::path copy = user / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
            fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
            // The file dialogs open in the home folder, where a design lies under the name typed.
            fs::create_directories(folder / "HOME");
            fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", folder / "HOME" / "north",
                          fs::copy_options::overwrite_existing);
            testing::StartAsTheDesktopDoes(program, folder, user, {});

            // The main window is there, in front, or the question has come before it was.
            ASSERT_TRUE(mainWindowInFront());
            xdotool(QStringList{"key", "--delay", QString::number(pace)} + c.keys);

            const QString question = windowNamed(QStringLiteral("Orvane"));
            ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
            ASSERT_TRUE(testing::handledSoFar(question))
                << "the program did not answer the window manager";
            EXPECT_TRUE(fs::exists(copy)) << "a key typed on answered No: the copy is deleted";
            EXPECT_EQ(shown("Orvane"), QStringList{question})
                << "a key typed on answered the question";

            // Read, and answered: Cancel keeps the copy for the next start.
            QTest::qWait(1500);
            xdotool({"key", "Escape"});
            ASSERT_TRUE(waitFor([&] { return !shown("Orvane").contains(question); }))
                << "the question was not answered";
            EXPECT_TRUE(fs::exists(copy)) << "Cancel deleted the copy";
            if (c.opens != nullptr) {
                const QString files = windowNamed(QStringLiteral("Open"));
                ASSERT_FALSE(files.isEmpty()) << "the Ctrl+O typed on brought no file dialog";
                ASSERT_TRUE(testing::handledSoFar(files))
                    << "the program did not answer the window manager";
                xdotool({"key", "Return"});
                EXPECT_FALSE(
                    windowNamed(QRegularExpression::escape(QString("Orvane - [%1]").arg(c.opens)))
                        .isEmpty())
                    << "the name typed on did not reach the file dialog";
            } else {
                // The new design has no devices yet: the code's first key brings the sheet's
                // own box about that.
                EXPECT_TRUE(waitFor([&] {
                    const QStringList boxes = shown("Orvane");
                    return !boxes.isEmpty() && !boxes.contains(question);
                })) << "the code typed on did not reach the sheet";
            }
            endProgram();
            if (HasFailure())
                return;
        }
    }
}

// Alt+F4 typed as the program comes up, for the main window, is the window manager's: on a busy
// desktop it acts on the key once the question about the copy has come in front, and closes that
// instead. The question was never read: it stays, and the copy with it, until it is answered.
// The program reads for longer than a busy machine can hold the key back, so that the key lands
// within the pause however late xdotool types it; the keys after it wait that pause out.
TEST_F(RecoveryOfferDesktopTest, AltF4TypedAsTheProgramComesUpLeavesTheRecoveryQuestionUp) {
    constexpr int kReadingPauseMs = 30000;
    testing::FirstStartSettings(user);
    const fs::path copy = user / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
    {
        const orvane::testing::ScopedVariable pause("ORVANE_READING_PAUSE_MS",
                                                    QByteArray::number(kReadingPauseMs));
        testing::StartAsTheDesktopDoes(program, folder, user, {});
    }

    // The window manager gets to the key only as the question comes in front.
    const QString question = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
    ASSERT_TRUE(waitFor([&] { return xdotool({"getactivewindow"}) == question; }))
        << "the question never came in front";
    xdotool({"key", "alt+F4"});
    // The window manager has acted on its key once it has answered the ping sent after it.
    ASSERT_TRUE(testing::handledSoFar(question)) << "the program did not answer";
    ASSERT_TRUE(testing::handledSoFar(question)) << "the program did not answer";
    EXPECT_EQ(shown("Orvane"), QStringList{question}) << "Alt+F4 closed the question unread";
    EXPECT_TRUE(fs::exists(copy));

    // Read, and copied for a note: Ctrl+C leaves it up. Answered: Yes opens the copy, which
    // becomes the program's own. The pause counts from the Alt+F4, typed before now.
    QTest::qWait(kReadingPauseMs + 500);
    xdotool({"key", "ctrl+c"});
    QString copied;
    EXPECT_TRUE(waitFor([&] {
        copied = testing::AnswerOf(
            QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        return copied.contains(QString::fromStdString(copy.string()));
    })) << "Ctrl+C copied " << copied.toStdString();
    EXPECT_EQ(shown("Orvane"), QStringList{question}) << "Ctrl+C answered the question";
    xdotool({"key", "alt+y"});
    EXPECT_TRUE(waitFor([&] { return !fs::exists(copy); })) << "Yes did not open the copy";
}

// A program starved of the processor, as on a machine much busier than it has cores: it runs
// for a moment now and then until this ends.
class Starved {
  public:
    explicit Starved(pid_t pid)
        : pid_(pid), starving_([this] {
              while (!done_) {
                  ::kill(pid_, SIGSTOP);
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                  ::kill(pid_, SIGCONT);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~Starved() {
        done_ = true;
        starving_.join();
        ::kill(pid_, SIGCONT);
    }
    Starved(const Starved&) = delete;
    Starved& operator=(const Starved&) = delete;

  private:
    pid_t pid_;
    std::atomic<bool> done_{false};
    std::thread starving_;
};

// On a busy machine the program hears that the question has the keyboard long after the window
// manager put it in front of the designer. Read there for a moment, it takes its answer at once.
TEST_F(RecoveryOfferDesktopTest, AQuestionReadWhileTheProgramIsStarvedTakesItsAnswer) {
    testing::FirstStartSettings(user);
    const fs::path copy = user / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
    testing::StartAsTheDesktopDoes(program, folder, user, {});
    // Starved as the main window comes, a moment before the question does.
    ASSERT_FALSE(windowNamed(R"(Orvane Design|Orvane - \[Untitled\])").isEmpty())
        << "the main window did not show";
    QString question;
    {
        const Starved starved(static_cast<pid_t>(program.processId()));
        question = windowNamed(QStringLiteral("Orvane"));
        ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
        ASSERT_TRUE(waitFor([&] { return xdotool({"getactivewindow"}) == question; }))
            << "the question never came in front";
        QTest::qWait(1500);
    }
    // The program has caught up with what the window system told it meanwhile.
    ASSERT_TRUE(testing::handledSoFar(question)) << "the program did not answer";
    xdotool({"key", "alt+y"});
    EXPECT_TRUE(waitFor([&] { return !fs::exists(copy); }))
        << "the answer was taken for a key typed on";
}

// Ctrl+S typed as the program comes up was for the empty design in front then. Yes at the
// question puts the recovered work in its place, "to be saved when you choose": the key saves
// nothing over the design's file, which keeps its last save.
TEST_F(RecoveryOfferDesktopTest, CtrlSTypedBeforeTheQuestionSavesNothingOverTheRecoveredDesignsFile) {
    testing::FirstStartSettings(user);
    const fs::path home = folder / "HOME";
    fs::create_directories(home);
    const fs::path original = home / "orig.dsgn";
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", original,
                  fs::copy_options::overwrite_existing);
    const auto saved = fs::last_write_time(original);
    const fs::path copy = user / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
    std::ofstream(AutoSave::OriginNote(copy)) << original.string() << '\n';
    testing::StartAsTheDesktopDoes(program, folder, user, {});

    ASSERT_TRUE(mainWindowInFront());
    xdotool({"key", "ctrl+s"});

    const QString question = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
    ASSERT_TRUE(waitFor([&] { return xdotool({"getactivewindow"}) == question; }))
        << "the question never came in front";
    QTest::qWait(1500);
    xdotool({"key", "alt+y"});
    const QString recovered = windowNamed(QStringLiteral("Orvane - \\[orig\\]"));
    ASSERT_FALSE(recovered.isEmpty()) << "the copy did not come back as orig";
    // The program reads the keys it hands on itself after a second round.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(testing::handledSoFar(recovered)) << "the program did not answer";
    EXPECT_EQ(fs::last_write_time(original), saved) << "the recovered work was saved over orig";
    EXPECT_FALSE(fs::exists(home / "orig.bak")) << "the last save was moved aside";
}

// The recovery copy is the only place the crashed work lies. Shortcuts typed before the question
// came were for the empty design in front then: File > Exit, Open (Ctrl+O), File > New Project,
// and the keys typed behind them ("n" of "north", No's key, Enter). Once Yes has put the
// recovered design in its place they go nowhere: no question of theirs comes to be answered
// unseen, no file dialog takes a name typed for another window, the program goes on with the
// recovered work, which stays on the disk, and nothing is written.
struct HeldKeysCase {
    const char* name;
    QStringList keys;
    int pace;
};

void PrintTo(const HeldKeysCase& c, std::ostream* out) {
    *out << c.name << " at " << c.pace << " ms a key";
}

class RecoveryHeldKeysDesktopTest : public RecoveryOfferDesktopTest,
                                    public ::testing::WithParamInterface<HeldKeysCase> {};

TEST_P(RecoveryHeldKeysDesktopTest, GoNowhereOnceYesHasPutTheRecoveredDesignInPlace) {
    const HeldKeysCase& c = GetParam();
    testing::FirstStartSettings(user);
    const fs::path copy = user / ("AutoSave-" + std::to_string(endedProcess()) + ".dsgn$");
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", copy);
    const fs::path home = folder / "HOME";
    fs::create_directories(home);
    fs::copy_file(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn", home / "north",
                  fs::copy_options::overwrite_existing);
    const auto northWritten = fs::last_write_time(home / "north");
    testing::StartAsTheDesktopDoes(program, folder, user, {});

    ASSERT_TRUE(mainWindowInFront());
    const QString main = windowNamed(R"(Orvane Design|Orvane - \[Untitled\])");
    xdotool(QStringList{"key", "--delay", QString::number(c.pace)} + c.keys);

    const QString question = windowNamed(QStringLiteral("Orvane"));
    ASSERT_FALSE(question.isEmpty()) << "the copy was not offered";
    ASSERT_TRUE(waitFor([&] { return xdotool({"getactivewindow"}) == question; }))
        << "the question never came in front";
    QTest::qWait(1500);
    xdotool({"key", "y"});
    ASSERT_TRUE(waitFor([&] { return !shown("Orvane").contains(question); }))
        << "the question was not answered";

    // The program reads the keys it hands on itself after a second round.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(testing::handledSoFar(main)) << "the program did not answer";
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended";
    EXPECT_EQ(xdotool({"getactivewindow"}), main) << "a window came up for the keys";
    EXPECT_TRUE(xdotool({"search", "--onlyvisible", "--name", "^(Exit Orvane|Open|New|Save As)$"})
                    .isEmpty())
        << "keys typed for the empty design reached the recovered one";
    // The recovered work lies in the program's own copy until the designer saves it.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(user)) {
        const std::string name = entry.path().filename().string();
        kept = kept || (name.rfind("AutoSave-", 0) == 0 && name.ends_with(".dsgn$") &&
                        fs::file_size(entry.path()) ==
                            fs::file_size(ORVDESK_TEST_DATA_DIR "/Samples/Sample.dsgn"));
    }
    EXPECT_TRUE(kept) << "the recovered design is in no copy on the disk";
    EXPECT_EQ(fs::last_write_time(home / "north"), northWritten) << "north was written over";
    EXPECT_FALSE(fs::exists(home / "n.dsgn")) << "the held name was saved";
}

// Alt+F X "n": File > Exit, then No's key; Ctrl+O "n" Enter and Ctrl+O "north": Open, then a
// name; Alt+F N "n": File > New Project, then No's key.
INSTANTIATE_TEST_SUITE_P(
    TypedAhead, RecoveryHeldKeysDesktopTest, ::testing::ValuesIn([] {
        std::vector<HeldKeysCase> cases;
        for (const int pace : {0, 20, 120}) {
            cases.push_back({"File > Exit and No's key", {"alt+f", "x", "n"}, pace});
            cases.push_back({"Ctrl+O, No's key and Enter", {"ctrl+o", "n", "Return"}, pace});
            cases.push_back({"Ctrl+O and a name", {"ctrl+o", "n", "o", "r", "t", "h"}, pace});
        }
        cases.push_back({"File > New Project and No's key", {"alt+f", "n", "n"}, 0});
        return cases;
    }()));

}  // namespace
}  // namespace orvdesk
