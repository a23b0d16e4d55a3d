// A box the designer did not raise, on a real X server with a window manager
// (scripts/with-xvfb.sh): it is read before it is answered. Keys typed ahead for something else
// never answer it, however soon it comes up behind them. ctest runs this file once in English
// and once under a comma-decimal locale.
#include <QAbstractNativeEventFilter>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <kallow/XKeyboard.h>

#include <brannoc/Brannoc.h>
#include <storage/SqliteDatabase.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "DAImportFixture.h"
#include "DesignerScript.h"
#include "TornDesign.h"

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

// Keeps from the toolkit, while `on`, the window system's word that the keyboard has come to
// `window`: as the toolkit itself drops that word when it comes while a modal box is still up.
class FocusUnheard : public QAbstractNativeEventFilter {
  public:
    explicit FocusUnheard(QWidget* window) : window_(window) {
        qApp->installNativeEventFilter(this);
    }
    ~FocusUnheard() override { qApp->removeNativeEventFilter(this); }
    FocusUnheard(const FocusUnheard&) = delete;
    FocusUnheard& operator=(const FocusUnheard&) = delete;

    bool on = false;
    bool kept = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!on || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_focus_in_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN ||
            event->event != static_cast<xcb_window_t>(window_->winId()))
            return false;
        kept = true;
        return true;
    }

  private:
    QWidget* window_;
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

// A box's end hands the keyboard to the window behind it before the box's window has gone, and
// the toolkit, hearing of it while the box is still up, drops the word. Once the box has gone,
// the window behind has the keyboard for the program too, not only for the window system: the
// shortcut typed next (Ctrl+O) opens File > Open.
TEST_F(UnaskedBoxKeysDesktopTest, TheKeyboardHandedOnAsABoxEndsIsTheWindowsOnceTheBoxHasGone) {
    FocusUnheard unheard(window_);
    QPointer<QMessageBox> box;
    const auto message = [] {
        return qobject_cast<QMessageBox*>(shown([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box != nullptr && box->text().contains("handed on");
        }));
    };
    const std::string failed =
        Designer()
            .Do("the box",
                [&] {
                    QMetaObject::invokeMethod(
                        window_,
                        [this] {
                            kallow::PromptService::Current().Message(
                                window_, "Orvane", "The keyboard is handed on.",
                                kallow::MessageButtons::Ok, kallow::MessageIcon::Information);
                        },
                        Qt::QueuedConnection);
                })
            .Then(
                "the box in front",
                [&] {
                    box = message();
                    return box != nullptr && hasKeyboard(box);
                },
                [&] {
                    unheard.on = true;
                    kallow::XKeyboardTo(window_);
                })
            .Then(
                "the window system's word on it, unheard", [&] { return unheard.kept; },
                [&] {
                    unheard.on = false;
                    box->reject();
                })
            .Then(
                "the box gone", [&] { return message() == nullptr; }, [] { type("ctrl+o"); })
            .Then(
                "File > Open in front",
                [] {
                    QWidget* dialog =
                        shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
                    return dialog != nullptr && hasKeyboard(dialog);
                },
                [] { testing::RejectShownDialogs(); })
            .Run(30000);
    EXPECT_EQ(failed, "");
}

// A code as the designer types it in the running locale, key by key.
QStringList code(const char* digits) {
    return orvane::testing::NumberKeys(digits);
}

// A box the program raises by itself, while the designer types on for the sheet.
struct UnaskedCase {
    std::string name;
    // Brings the box about: types the keys `pace` ms apart through `designer`, and whatever
    // else brings the box.
    std::function<void(QProcess& designer, int pace)> start;
    std::function<QMessageBox*()> box;
    // The code typed on for the sheet, which lands there once the box is answered; none when
    // the sheet it was typed for is gone with the design.
    std::string lands;
    // Else the words of the question the code brings in the sheet of a design with no devices:
    // its first key asks whether to open the equipment editor. The code was typed before the box
    // was read, so the question waits to be read too, and is asked once for the whole code.
    const char* landsInBox = nullptr;
};

// A box that the designer's keys did not ask for, with keys typed on for the sheet: a script's
// Alert (Yes or No) that comes while a code is typed, the box that a design opened through
// File > Open is damaged, the box that a save a reader holds off was not made. None of them is
// answered by the keys typed on: each stays up until the designer has read it, and the keys go
// where they were typed for. At 0 and at 120 ms a key.
TEST_F(UnaskedBoxKeysDesktopTest, ABoxNotAskedForTakesNoneOfTheKeysTypedOnForTheSheet) {
    const fs::path torn = savedDesign("torn.dsgn", 0);
    {
        brannoc::Workspace workspace;
        auto design = workspace.ActiveProject();
        plant::Equip(*design);
        plant::Build(*design, 600);
        design->Save(torn.string());
    }
    testing::TearItemPages(torn.string());
    // The design under two names, so that its save writes into the file, and another program
    // reading it by its other name for longer than the save waits.
    const fs::path plan = folder_ / "plan.dsgn";
    const fs::path otherName = folder_ / "designer's plan.dsgn";
    std::unique_ptr<brannoc::sqlite::Database> reader;

    const auto typeOn = [](QProcess& designer, const QStringList& keys, int pace) {
        designer.start("xdotool", QStringList{"key", "--delay", QString::number(pace)} + keys);
    };
    // A project of the other vendor's whose spec files lie nowhere.
    const fs::path noSpecs = folder_ / "imports" / "MAIN.901";
    fs::create_directories(noSpecs.parent_path());
    brannoc::testing::DABinaryProject("NORTH").WriteTo(noSpecs);
    // A dialog runs an event loop of its own: what is typed into it is typed from inside that
    // loop, once the dialog `which` finds has the keyboard.
    const auto inFront = [this](std::function<QWidget*()> which, std::function<void()> then) {
        auto* poll = new QTimer(window_);
        QObject::connect(poll, &QTimer::timeout, [poll, which, then] {
            QWidget* dialog = which();
            if (dialog == nullptr || !hasKeyboard(dialog))
                return;
            poll->stop();
            poll->deleteLater();
            then();
        });
        poll->start(20);
    };
    // File > Open with the path of `file` typed into its dialog, then `then`.
    const auto openNamed = [inFront](const fs::path& file, std::function<void()> then) {
        type("ctrl+o");
        inFront(
            [] {
                return shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
            },
            [file, then] {
                type("ctrl+a");
                typeText(QString::fromStdString(file.string()));
                then();
            });
    };
    const auto boxSaying = [](const char* words) {
        return [words]() -> QMessageBox* {
            return qobject_cast<QMessageBox*>(shown([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                return box != nullptr && box->text().contains(words);
            }));
        };
    };
    const UnaskedCase cases[] = {
        {"a script's Alert while a code is typed",
         [&](QProcess& designer, int pace) {
             typeOn(designer, QStringList{"Return"} + code("122.7") + QStringList{"Return"}, pace);
             // As a script's call comes in from the bus: queued, once the program is back in
             // its event loop.
             QMetaObject::invokeMethod(
                 window_,
                 [this] {
                     kallow::PromptService::Current().Message(
                         window_, "Script", "Go on with the script?", kallow::MessageButtons::YesNo,
                         kallow::MessageIcon::Question);
                 },
                 Qt::QueuedConnection);
         },
         boxSaying("Go on with the script?"), "122.7"},
        {"the box of a save a reader holds off",
         [&](QProcess& designer, int pace) {
             project_->Save(plan.string());
             fs::remove(otherName);
             fs::create_hard_link(plan, otherName);
             project_->SetDirty(true);
             reader = std::make_unique<brannoc::sqlite::Database>(
                 otherName.string(), brannoc::sqlite::Database::Mode::ReadOnly);
             reader->Execute("BEGIN; SELECT COUNT(*) FROM BranchItem");
             typeOn(designer, QStringList{"ctrl+s"} + code("122.7") + QStringList{"Return"}, pace);
         },
         boxSaying("another program reads or writes it"), "122.7"},
        {"the damaged design's box at open",
         [&](QProcess& designer, int pace) {
             project_->SetDirty(false);
             openNamed(torn, [&designer, pace, typeOn] {
                 typeOn(designer, QStringList{"Return"} + code("150.7") + QStringList{"Return"},
                        pace);
             });
         },
         boxSaying("is damaged"), ""},
        {"the box that an import found none of its spec files",
         [&](QProcess& designer, int pace) {
             app().ActiveProject()->SetDirty(false);
             openNamed(noSpecs, [this, &designer, pace, typeOn, inFront] {
                 type("Return");
                 // The import's options, the answer to the file dialog's Enter, OK'd by Enter
                 // at once, with the code typed on behind it.
                 inFront(
                     [] {
                         return shown(
                             [](QWidget* w) { return w->objectName() == "frmDAGetOptions"; });
                     },
                     [&designer, pace, typeOn] {
                         typeOn(designer,
                                QStringList{"Return"} + code("150.7") + QStringList{"Return"},
                                pace);
                     });
             });
         },
         boxSaying("None of the spec files"), "", "There are no devices available to input."},
    };
    KeysIn keysIn(window_);
    for (const UnaskedCase& c : cases) {
        for (const int pace : {0, 120}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(pace) + " ms a key");
            const std::vector<std::string> before = codes();
            QProcess designer;
            QPointer<QMessageBox> box;
            QPointer<QMessageBox> question;
            bool askedAgain = false;
            bool keysAsked = false;
            Designer script;
            script.Do("the keys", [&] { c.start(designer, pace); })
                .Then("the box in front with every key typed",
                      [&] {
                          box = c.box();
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
                            << "a key typed on answered the box";
                        // The designer reads it, then answers.
                        QTest::qWait(kReadingPauseMs);
                        type("Escape");
                    });
            if (c.landsInBox == nullptr) {
                script.Then("the box answered, the code typed on in the sheet", [&] {
                    if (c.box() != nullptr)
                        return false;
                    if (c.lands.empty())
                        return true;
                    const std::vector<std::string> now = codes();
                    return now.size() == before.size() + 1 && now.back() == c.lands;
                });
            } else {
                // The keys handed on to the sheet once the box has gone are read, the question
                // their first key asked in front.
                script
                    .Then(
                        "the box answered, the sheet's question in front",
                        [&] {
                            question = boxSaying(c.landsInBox)();
                            if (c.box() != nullptr || question == nullptr || !hasKeyboard(question))
                                return false;
                            keysIn.Ask();
                            return true;
                        })
                    .Then(
                        "the keys handed on handled",
                        [&] { return keysIn.Done() || question.isNull(); },
                        [&] {
                            EXPECT_FALSE(question.isNull() || !question->isVisible())
                                << "a key handed on answered the sheet's question";
                            QTest::qWait(kReadingPauseMs);
                            type("Escape");
                        })
                    // Once the question is answered the rest of the code goes on to the sheet.
                    // A question it asks again is told and answered here, inside its own loop,
                    // until every key has been read.
                    .Then("the question answered once, the rest of the code handled", [&] {
                        if (!question.isNull() && question->isVisible())
                            return false;
                        if (QMessageBox* again = boxSaying(c.landsInBox)()) {
                            askedAgain = true;
                            keysAsked = false;
                            again->reject();
                            return false;
                        }
                        if (!keysAsked) {
                            if (!sheetHasKeyboard())
                                return false;
                            keysIn.Ask();
                            keysAsked = true;
                            return false;
                        }
                        return keysIn.Done();
                    });
            }
            const std::string failed = script.Run(40000);
            EXPECT_FALSE(askedAgain) << "the rest of the code asked the question again";
            designer.waitForFinished(10000);
            if (reader) {
                reader->Execute("COMMIT");
                reader.reset();
            }
            EXPECT_EQ(failed, "") << "codes: " << ::testing::PrintToString(codes());
            testing::RejectShownDialogs();
            // The next case starts from the sheet's key-in row, where the design is still open.
            if (c.lands.empty())
                continue;
            project_->SetDirty(false);
            toKeyInRow();
            ASSERT_TRUE(testing::waitFor([&] { return sheetHasKeyboard(); }));
        }
    }
}

}  // namespace
}  // namespace orvdesk
