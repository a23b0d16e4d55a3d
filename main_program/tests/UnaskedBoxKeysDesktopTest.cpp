// A box the designer did not raise, on a real X server with a window manager
// (scripts/with-xvfb.sh): it is read before it is answered. Keys typed ahead for something else
// never answer it, however soon it comes up behind them. ctest runs this file once in English
// and once under a comma-decimal locale.
#include <QAbstractNativeEventFilter>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "DesignerScript.h"

namespace orvdesk {
namespace {

namespace fs = std::filesystem;
using testing::Designer;
using testing::hasKeyboard;
using testing::shown;

// The pause after which a box the designer did not raise takes keys, with room to spare.
constexpr int kReadingPauseMs = 1500;

// Whether every key the window system had sent the program before the call has been handled:
// the program's own X connection reads a change it makes to a property of its main window after
// them, and the event loop has run once after that.
class KeysIn : public QAbstractNativeEventFilter {
  public:
    explicit KeysIn(QWidget* window) : window_(window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x_ = x11->connection();
        static const char name[] = "_ORVANE_TEST_KEYS_IN";
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, sizeof name - 1, name), nullptr);
        atom_ = reply != nullptr ? reply->atom : XCB_NONE;
        free(reply);
        qApp->installNativeEventFilter(this);
    }
    ~KeysIn() override { qApp->removeNativeEventFilter(this); }
    KeysIn(const KeysIn&) = delete;
    KeysIn& operator=(const KeysIn&) = delete;

    void Ask() {
        seen_ = false;
        looped_ = false;
        xcb_change_property(x_, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window_->winId()),
                            atom_, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(x_);
    }
    bool Done() const { return looped_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY ||
            static_cast<const xcb_property_notify_event_t*>(message)->atom != atom_)
            return false;
        if (!std::exchange(seen_, true))
            QMetaObject::invokeMethod(
                qApp, [this] { looped_ = true; }, Qt::QueuedConnection);
        return true;
    }

  private:
    QWidget* window_;
    xcb_connection_t* x_ = nullptr;
    xcb_atom_t atom_ = XCB_NONE;
    bool seen_ = false;
    bool looped_ = false;
};

class UnaskedBoxKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    fs::path savedDesign(const std::string& name, int branches) {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        plant::Equip(*design);
        for (int i = 0; i < branches; ++i)
            design->Branches()->Add()->AddItem("*12");
        const fs::path file = folder_ / name;
        design->Save(file.string());
        return file;
    }
    // The journal of a save of `file` killed between writing pages and its commit.
    static void leaveJournal(const fs::path& file) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            try {
                brannoc::sqlite::Database db(file.string(),
                                             brannoc::sqlite::Database::Mode::ReadWrite);
                db.Execute(
                    "PRAGMA cache_size = 1; BEGIN; DELETE FROM BranchItem; DELETE FROM Branch; "
                    "CREATE TABLE Filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                    "i + 1 FROM n WHERE i < 200) INSERT INTO Filler SELECT randomblob(2000) FROM "
                    "n");
                ::kill(::getpid(), SIGKILL);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::waitpid(writer, nullptr, 0);
    }
    static QMessageBox* asideBox() {
        return qobject_cast<QMessageBox*>(shown([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box != nullptr && box->text().contains("journal");
        }));
    }
};

// A design with another design's journal beside it, opened by its path typed into File > Open,
// and an Enter typed right behind the one that opens it: the box that tells the journal was put
// aside comes up, and stays up, until the designer has seen it and answers it.
TEST_F(UnaskedBoxKeysDesktopTest, AnEnterTypedAheadDoesNotAnswerTheJournalPutAsideBox) {
    const fs::path plan = savedDesign("plan.dsgn", 3);
    const fs::path other = savedDesign("other.dsgn", 1);
    leaveJournal(other);
    ASSERT_TRUE(fs::exists(other.string() + "-journal"));
    fs::rename(other.string() + "-journal", plan.string() + "-journal");

    KeysIn keysIn(window_);
    QProcess designer;
    QPointer<QMessageBox> box;
    const std::string failed =
        Designer()
            .Do("Ctrl+O", [] { type("ctrl+o"); })
            .Then(
                "the file dialog in front",
                [] {
                    QWidget* dialog =
                        shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
                    return dialog != nullptr && hasKeyboard(dialog);
                },
                [&] {
                    type("ctrl+a");
                    typeText(QString::fromStdString(plan.string()));
                    designer.start("xdotool", {"key", "--delay", "20", "Return", "Return"});
                })
            .Then("the box in front with every key in",
                  [&] {
                      box = asideBox();
                      if (box == nullptr || !hasKeyboard(box) ||
                          designer.state() != QProcess::NotRunning)
                          return false;
                      keysIn.Ask();
                      return true;
                  })
            .Then(
                "the keys handled", [&] { return keysIn.Done() || box.isNull(); },
                [&] {
                    EXPECT_FALSE(box.isNull() || !box->isVisible())
                        << "the Enter typed ahead answered the box";
                    // The designer reads it, then answers.
                    QTest::qWait(kReadingPauseMs);
                    type("Return");
                })
            .Then("the box answered", [] { return asideBox() == nullptr; })
            .Run(30000);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(app().ActiveProject()->File(), plan.string());
}

}  // namespace
}  // namespace orvdesk
