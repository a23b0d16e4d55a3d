#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QStatusBar>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "WindowFixture.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/shared/PopupMenuHolder.h"

namespace orvdesk {
namespace {

// Counts the times a file is written over, by watching its folder: a new file renamed onto its
// name, or the file itself closed after a write (a file with other names, hard links, is
// rewritten in place). Its opens are watched too, only so that two closes after a write, each
// preceded by the file's open, are never merged into one event.
class WritesOver {
  public:
    explicit WritesOver(const std::filesystem::path& file)
        : name_(file.filename().string()), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd_, file.parent_path().c_str(),
                                      IN_MOVED_TO | IN_CLOSE_WRITE | IN_OPEN),
                  0);
    }
    ~WritesOver() { ::close(fd_); }
    WritesOver(const WritesOver&) = delete;
    WritesOver& operator=(const WritesOver&) = delete;

    // The writes since the last call.
    int Count() {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                count += (event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) != 0 && event->len > 0 &&
                         name_ == event->name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

  private:
    std::string name_;
    int fd_;
};

class QtMainWindowTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The bars' arrangement goes to a user folder of the test's own.
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVANE_CONFIG_DIR");
        SplashWindow::UnloadSplash();
        SetProcessStart({});
        WindowFixture::TearDown();
    }

    QtMainWindow& shown() {
        app().SetVisible(true);
        auto* window = dynamic_cast<QtMainWindow*>(app().MainForm());
        EXPECT_NE(window, nullptr);
        QApplication::processEvents();
        return *window;
    }

    std::size_t messages() const {
        std::size_t n = 0;
        for (const auto& prompt : prompts_->Prompts())
            n += prompt.kind == kallow::ScriptedPromptService::Kind::Message;
        return n;
    }
};

TEST_F(QtMainWindowTest, FirstStartOpensMaximizedWithTheProgramsCaption) {
    SplashWindow::ShowSplash();
    QtMainWindow& window = shown();
    // The first activation made a new design, named as File > New names one.
    EXPECT_EQ(window.windowTitle(), "Orvane - [Untitled]");
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(window.minimumSize(), QSize(350, 170));
    EXPECT_NE(window.findChild<QMdiArea*>("MDIClient"), nullptr);
    // The first activation closed the splash and gave the empty project its first branch.
    EXPECT_TRUE(window.Activated());
    EXPECT_EQ(SplashWindow::Current(), nullptr);
    EXPECT_EQ(app().ActiveProject()->Branches()->Count(), 1);
    EXPECT_FALSE(app().ActiveProject()->Dirty());
    EXPECT_EQ(window.findChild<QLabel*>("Message")->text(), "  Press [F1] for Help");
}

TEST_F(QtMainWindowTest, AStoredPlacementIsRestoredAndActivationRunsOnce) {
    settings_->SavePlacement(1, "", {40, 50, 700, 400, false});
    QtMainWindow& window = shown();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.size(), QSize(700, 400));
    window.Activate();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    EXPECT_EQ(app().ActiveProject()->Branches()->Count(), 1);
}

TEST_F(QtMainWindowTest, AnAutomationStartAddsNoBranch) {
    SetProcessStart({true, ""});
    shown();
    EXPECT_EQ(app().ActiveProject()->Branches()->Count(), 0);
    EXPECT_FALSE(app().ActiveProject()->Dirty());
}

TEST_F(QtMainWindowTest, TheCloseQuestionFollowsDirtinessAndTheAnswer) {
    struct Case {
        const char* name;
        bool dirty;
        bool warn;
        std::optional<kallow::MessageAnswer> answer;  // none: no question expected
        bool closes;
    };
    const Case cases[] = {
        {"unchanged: no question", false, true, std::nullopt, true},
        {"changed, warning off: no question", true, false, std::nullopt, true},
        {"No closes without saving", true, true, kallow::MessageAnswer::No, true},
        {"Cancel keeps the window", true, true, kallow::MessageAnswer::Cancel, false},
        {"Yes saves and closes", true, true, kallow::MessageAnswer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QtMainWindow& window = shown();
        app().ActiveProject()->SetDirty(c.dirty);
        app().Options().SetWarnSaveProject(c.warn);
        if (c.answer)
            prompts_->AnswerMessage(*c.answer);
        // Yes saves the untitled project under the name its file dialog gives.
        if (c.answer == kallow::MessageAnswer::Yes)
            prompts_->AnswerFile(QString::fromStdString((folder_ / "closing.dsgn").string()));
        const auto before = messages();
        app().Quit();
        EXPECT_EQ(messages(), before + (c.answer ? 1 : 0));
        if (c.answer) {
            const auto question = std::find_if(
                prompts_->Prompts().rbegin(), prompts_->Prompts().rend(), [](const auto& p) {
                    return p.kind == kallow::ScriptedPromptService::Kind::Message;
                });
            ASSERT_NE(question, prompts_->Prompts().rend());
            EXPECT_EQ(question->title, "Exit Orvane");
            EXPECT_EQ(question->text, "Save changes to Project before proceeding?");
        }
        if (c.answer == kallow::MessageAnswer::Yes) {
            EXPECT_TRUE(std::filesystem::exists(folder_ / "closing.dsgn"));
        }
        EXPECT_EQ(app().MainForm() == nullptr, c.closes);
        EXPECT_EQ(app().Visible(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(window.isVisible());
            // The window that stays keeps the pop-up menus and item pictures of its windows.
            EXPECT_NE(PopupMenuHolder::From(app()), nullptr);
        }
        QApplication::processEvents();
    }
}

TEST_F(QtMainWindowTest, YesWithACancelledSaveKeepsTheWindowOpen) {
    QtMainWindow& window = shown();
    app().ActiveProject()->SetDirty(true);
    app().Options().SetWarnSaveProject(true);
    prompts_->AnswerMessage(kallow::MessageAnswer::Yes);
    prompts_->AnswerCancel();  // the file dialog of the untitled project
    app().Quit();
    EXPECT_NE(app().MainForm(), nullptr);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(QtMainWindowTest, UnloadStoresThePlacementAndLetsTheControllerGo) {
    QtMainWindow& window = shown();
    window.showNormal();
    window.setGeometry(30, 40, 640, 360);
    app().Quit();
    EXPECT_EQ(app().MainForm(), nullptr);
    const auto placement = settings_->RestorePlacement(1, "");
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->width, 640);
    // Shown again, a new window loads from what was stored.
    QtMainWindow& again = shown();
    EXPECT_NE(&again, nullptr);
    EXPECT_FALSE(again.isMaximized());
}

// Leaving the program stores the places of the main window and its tool windows, the switches,
// the recent files and the preferences in one replacement of the settings file, also when the
// file has other names and each write waits for the disk. An automation client's window stores
// its own as it closes, as the controller may stay for long after it.
TEST_F(QtMainWindowTest, LeavingTheProgramWritesTheSettingsFileOnce) {
    struct Case {
        const char* name;
        bool automation;
        bool linked;
        int writesAtClose;
        int writesAtEnd;
    };
    const Case cases[] = {
        {"desktop, a plain file", false, false, 0, 1},
        {"desktop, a file with a second name", false, true, 0, 1},
        {"an automation client's window, a file with a second name", true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetProcessStart({c.automation, ""});
        const auto file = folder_ / "settings.ini";
        const auto link = folder_ / "elsewhere" / "settings.ini";
        std::ofstream(file) << "[1]\nTip of the Day=0\n";
        if (c.linked) {
            std::filesystem::create_directories(link.parent_path());
            std::filesystem::create_hard_link(file, link);
        }
        QtMainWindow& window = shown();
        window.showNormal();
        window.setGeometry(30, 40, 640, 360);
        QApplication::processEvents();
        WritesOver writes(file);
        app().Quit();
        ASSERT_EQ(app().MainForm(), nullptr);
        EXPECT_EQ(writes.Count(), c.writesAtClose);
        app_.reset();
        EXPECT_EQ(writes.Count(), c.writesAtEnd);

        zemtra::ZemtraSettings stored(file);
        const auto placement = stored.RestorePlacement(1, "");
        ASSERT_TRUE(placement.has_value());
        EXPECT_EQ(placement->width, 640);
        EXPECT_NE(stored.ReadNumber(1, "InfoWidth", 0), 0);
        EXPECT_EQ(stored.ReadNumber(1, "AutoCalc", 7), -1);
        EXPECT_EQ(stored.ReadNumber(1, "Tip of the Day", 1), 0);
        if (c.linked) {
            EXPECT_TRUE(std::filesystem::equivalent(file, link));
        }
    }
}

TEST_F(QtMainWindowTest, TheFileMenuReachesTheController) {
    QtMainWindow& window = shown();
    for (const char* name : {"File Menu/New", "File Menu/Open", "File Menu/Save",
                             "File Menu/SaveAs", "File Menu/Exit"})
        EXPECT_NE(window.findChild<QAction*>(name), nullptr) << name;
    window.findChild<QAction*>("File Menu/Exit")->trigger();
    EXPECT_EQ(app().MainForm(), nullptr);
}

TEST_F(QtMainWindowTest, ABurstOfPoweringResultsGivesOneBox) {
    QtMainWindow& window = shown();
    const auto before = messages();
    window.PoweringNotice(brannoc::orvdResultPowerNoPowerSupply);
    window.PoweringNotice(brannoc::orvdResultPowerOverload);
    EXPECT_EQ(messages(), before) << "the box waits until the model call has returned";
    QApplication::processEvents();
    ASSERT_EQ(messages(), before + 1);
    EXPECT_EQ(prompts_->Prompts().back().title, "Powering");
    EXPECT_EQ(prompts_->Prompts().back().text, "Power Supply overloaded, calculations terminated.");
}

TEST_F(QtMainWindowTest, StatusBarTextsAndProgress) {
    QtMainWindow& window = shown();
    window.StatusText("Loading Main Street");
    EXPECT_EQ(window.findChild<QLabel*>("Message")->text(), " Loading Main Street");
    window.InsertModeDisplay(false);
    EXPECT_EQ(window.findChild<QLabel*>("Insert")->text(), "OVR");
    window.StatusProgressVisible(true);
    window.StatusPercent(42);
    EXPECT_TRUE(window.findChild<QWidget*>("Progress")->isVisibleTo(&window));
    window.StatusProgressVisible(false);
    EXPECT_FALSE(window.findChild<QWidget*>("Progress")->isVisibleTo(&window));
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A load reports every item; the bar is put on the screen when its percentage changed and a few
// times a second at most, and nothing else of the frame is painted while the load holds the
// event loop.
TEST_F(QtMainWindowTest, ALoadsProgressPaintsOnlyTheBarAndAFewTimesASecond) {
    QtMainWindow& window = shown();
    QWidget* bar = window.findChild<QStatusBar*>("StatusBar1");
    ASSERT_NE(bar, nullptr);
    PaintCounter barPaints, areaPaints;
    bar->installEventFilter(&barPaints);
    window.MdiArea()->viewport()->installEventFilter(&areaPaints);
    QElapsedTimer took;
    took.start();
    window.StatusProgressVisible(true);
    constexpr int kItems = 300000;
    for (int item = 1; item <= kItems; ++item)
        window.StatusPercent(static_cast<std::int32_t>(std::int64_t{item} * 100 / kItems));
    const qint64 elapsed = took.elapsed();
    window.StatusProgressVisible(false);
    // The show, the first percentage, the end, and one every 200 ms at most in between.
    EXPECT_GE(barPaints.paints, 2) << "the progress was never drawn";
    EXPECT_LE(barPaints.paints, 3 + elapsed / 200) << elapsed << " ms";
    EXPECT_EQ(areaPaints.paints, 0) << "the half-loaded design was painted";
    EXPECT_EQ(window.StatusBar1().LastPercent(), 100);
    bar->removeEventFilter(&barPaints);
    window.MdiArea()->viewport()->removeEventFilter(&areaPaints);
}

TEST_F(QtMainWindowTest, PictureOfTheFrame) {
    settings_->SavePlacement(1, "", {0, 0, 800, 500, false});
    app().Options().SetStatusbar(true);
    QtMainWindow& window = shown();
    window.SetCaption(app().Title());
    window.InsertModeDisplay(true);
    QApplication::processEvents();
    ASSERT_TRUE(window.grab().save(QString::fromStdString(picture("frmDesign").string())));
}

TEST(SplashWindowTest, BandWithRoundedEndsShownOnceAndUnloaded) {
    const QRegion shape = SplashWindow::Shape();
    EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 400, 150));
    EXPECT_TRUE(shape.contains(QPoint(200, 2)));     // the joining rectangle
    EXPECT_TRUE(shape.contains(QPoint(3, 75)));      // the left end's middle
    EXPECT_FALSE(shape.contains(QPoint(3, 3)));      // its corner is cut away
    EXPECT_FALSE(shape.contains(QPoint(396, 146)));  // and the right end's

    SplashWindow* splash = SplashWindow::ShowSplash();
    EXPECT_EQ(SplashWindow::ShowSplash(), splash);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(400, 150));
    EXPECT_EQ(splash->objectName(), "frmSplash");

    // What the eye sees: the picture inside the band, nothing outside it.
    QImage seen(400, 150, QImage::Format_ARGB32);
    seen.fill(Qt::transparent);
    {
        QPainter painter(&seen);
        painter.setClipRegion(shape);
        painter.drawPixmap(0, 0, splash->grab());
    }
    ASSERT_TRUE(
        seen.save(QString::fromStdString(testing::WindowFixture::picture("frmSplash").string())));
    EXPECT_EQ(qAlpha(seen.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(seen.pixel(200, 75)), 255);

    SplashWindow::UnloadSplash();
    EXPECT_EQ(SplashWindow::Current(), nullptr);
}

}  // namespace
}  // namespace orvdesk
