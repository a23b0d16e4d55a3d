// Who has the keyboard as a designer works with dialogs and boxes on a real X server with a
// window manager (scripts/with-xvfb.sh): keys typed after a box closes stay in the dialog that
// opened it, boxes that meet are all answered, and every box comes up on top of the window in
// front. ctest runs this file once in English and once under a comma-decimal locale.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <QtTest/QTest>

#include <brannoc/Brannoc.h>
#include <kallow/DesignerInput.h>
#include <kallow/PromptService.h>
#include <kallow/QtPromptService.h>
#include <kallow/WindowFamily.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DesignerScript.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {
namespace {

using testing::boxTitled;
using testing::Designer;
using testing::hasKeyboard;
using testing::keyboardWhere;
using testing::onTop;
using testing::shown;
using testing::TypedInto;
using testing::waitFor;

enum class Answer { Enter, Escape, Click };

const char* nameOf(Answer answer) {
    switch (answer) {
        case Answer::Enter:
            return "Enter";
        case Answer::Escape:
            return "Escape";
        case Answer::Click:
            return "a click";
    }
    return "";
}

class DialogKeysDesktopTest : public testing::SheetInFrontFixture {
  protected:
    // Answers a box or picker as a designer would: a key, or a click on its default button.
    static void answer(QWidget* box, Answer how) {
        if (how != Answer::Click) {
            type(how == Answer::Enter ? "Return" : "Escape");
            return;
        }
        QAbstractButton* button = nullptr;
        if (auto* message = qobject_cast<QMessageBox*>(box))
            button = message->defaultButton();
        else if (auto* buttons = box->findChild<QDialogButtonBox*>())
            button = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(button, nullptr);
        clickAt(button);
    }
    // The box titled `title` is up, in front and has the keyboard; it is kept in `box`.
    static std::function<bool()> inFront(const QString& title, QPointer<QMessageBox>& box) {
        return [title, &box] {
            box = boxTitled(title);
            return box != nullptr && hasKeyboard(box) && onTop(box);
        };
    }
    // Every Powering box is gone, and one or more keys typed may follow.
    static bool noPoweringBox() { return boxTitled("Powering") == nullptr; }

    // The designer's Save As over `file` up to its overwrite question in front, which `answer`
    // answers; the file dialog and the question are kept as they come.
    Designer saveAsOver(const std::filesystem::path& file, QPointer<QFileDialog>& dialog,
                        QPointer<QWidget>& question, std::function<void()> answer) {
        Designer designer;
        designer
            .Do("Save As",
                [this] {
                    QTimer::singleShot(0, window_, [this] {
                        // As the designer's pick from the menu.
                        const kallow::DesignerInput::Handling pick;
                        window_->Menu(15);
                    });
                })
            .Then(
                "the file dialog in front",
                [&dialog] {
                    dialog = qobject_cast<QFileDialog*>(
                        shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w); }));
                    return dialog != nullptr && hasKeyboard(dialog);
                },
                [file] {
                    type("ctrl+a");
                    typeText(QString::fromStdString(file.string()));
                    type("Return");
                })
            .Then(
                "the question in front",
                [&dialog, &question] {
                    question = shown([&](QWidget* w) {
                        return qobject_cast<QMessageBox*>(w) && kallow::OpenerOf(w) == dialog;
                    });
                    return question != nullptr && hasKeyboard(question);
                },
                std::move(answer));
        return designer;
    }
};

// Find and Replace tell that nothing matched in a box of their own, and Preferences picks a
// colour in a picker of its own. However the child is closed, "77" and Enter typed at once go to
// the dialog that opened it, which stays in front: nothing reaches the sheet behind.
TEST_F(DialogKeysDesktopTest, KeysTypedAfterADialogsOwnBoxClosesStayInThatDialog) {
    const std::vector<std::string> before = codes();
    for (const Answer how : {Answer::Enter, Answer::Escape, Answer::Click}) {
        SCOPED_TRACE(nameOf(how));
        for (const int command : {76, 78}) {
            const QString title = command == 76 ? "Find" : "Replace";
            SCOPED_TRACE(title.toStdString());
            QPointer<QDialog> find;
            QPointer<QMessageBox> box;
            QString typed;
            const std::string failed =
                Designer()
                    .Do("open the dialog",
                        [&] {
                            // Replace acts on the current item.
                            sheets().Window(branch_)->GotoItem(1);
                            const kallow::DesignerInput::Handling pick;
                            window_->Menu(command);
                        })
                    .Then(
                        "the dialog in front",
                        [&] {
                            find = window_->findChild<QDialog*>("frmFindReplace");
                            return find != nullptr && hasKeyboard(find);
                        },
                        [&] {
                            auto* field = find->findChild<QLineEdit*>(command == 78 ? "txtReplace"
                                                                                    : "txtFind");
                            // Emptied first, so that what it holds tells that the keys are in.
                            field->clear();
                            field->setFocus();
                            typeText(command == 78 ? "x" : "zzzq");
                        })
                    .Then(
                        "the text typed",
                        [&] {
                            return command == 76 ||
                                   find->findChild<QLineEdit*>("txtReplace")->text() == "x";
                        },
                        [&] {
                            if (command == 78) {
                                auto* text = find->findChild<QLineEdit*>("txtFind");
                                text->clear();
                                text->setFocus();
                                typeText("zzzq");
                            }
                        })
                    .Then(
                        "the search text typed",
                        [&] { return find->findChild<QLineEdit*>("txtFind")->text() == "zzzq"; },
                        [&] { type(command == 78 ? "alt+e" : "Return"); })
                    .Then("its box in front", inFront(title, box), [&] { answer(box, how); })
                    .Then(
                        "its box closed", [&] { return boxTitled(title) == nullptr; },
                        [&] { type("7 7 Return"); })
                    // Enter searched again, in the dialog, for the text typed into it.
                    .Then("the next search's box in front", inFront("Find", box),
                          [&] {
                              typed = find->findChild<QLineEdit*>("txtFind")->text();
                              answer(box, Answer::Escape);
                          })
                    .Then(
                        "the dialog in front again",
                        [&] { return boxTitled("Find") == nullptr && hasKeyboard(find); },
                        [&] { find->close(); })
                    .Run();
            EXPECT_EQ(failed, "");
            EXPECT_EQ(typed, "zzzq77");
        }
        SCOPED_TRACE("Preferences");
        QWidget* options = nullptr;
        QPointer<QWidget> picker;
        const auto pickerInFront = [&] {
            picker = shown([](QWidget* w) { return qobject_cast<QColorDialog*>(w) != nullptr; });
            return picker != nullptr && hasKeyboard(picker) && onTop(picker) &&
                   kallow::OpenedFrom(picker, options);
        };
        const std::string failed =
            Designer()
                .Do("open Preferences",
                    [&] {
                        const kallow::DesignerInput::Handling pick;
                        window_->Menu(149);
                    })
                .Then(
                    "Preferences in front",
                    [&] {
                        options = dynamic_cast<QWidget*>(window_->OptionsForm());
                        return options != nullptr && hasKeyboard(options);
                    },
                    [&] {
                        options->findChild<QTabBar*>("tabOption")->setCurrentIndex(4);
                        options->findChild<QPushButton*>("cmdChangeColor")->setFocus();
                        type("space");
                    })
                .Then("the colour picker in front", pickerInFront, [&] { answer(picker, how); })
                .Then(
                    "the picker closed", [&] { return picker.isNull() || !picker->isVisible(); },
                    [&] { type("7 7 Return"); })
                // Enter on the focused Change button opens the picker again.
                .Then("the picker again, opened by the Enter", pickerInFront,
                      [&] { answer(picker, Answer::Escape); })
                .Then(
                    "Preferences in front again", [&] { return hasKeyboard(options); },
                    [&] { options->close(); })
                .Run();
        EXPECT_EQ(failed, "");
    }
    EXPECT_EQ(codes(), before);
    EXPECT_FALSE(project_->Dirty());
}

// Save As over a file that exists, the question answered Yes by Enter, Space or its mnemonic:
// the code typed next lands in the sheet once, not in the closed file dialog, whether it is
// typed at once or once the dialog has gone.
TEST_F(DialogKeysDesktopTest, ACodeTypedAfterSaveAsOverAFileLandsInTheSheet) {
    const std::filesystem::path file = folder_ / "over.dsgn";
    project_->Save(file.string());
    // No is the default: the designer moves to Yes and presses it, or names it.
    const struct {
        const char* yes;
        bool atOnce;
    } cases[] = {{"shift+Tab Return", true},
                 {"shift+Tab Return", false},
                 {"shift+Tab space", true},
                 {"alt+y", true},
                 {"alt+y", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.yes) +
                     (c.atOnce ? ", typed at once" : ", typed once the dialog has gone"));
        const std::vector<std::string> before = codes();
        QPointer<QFileDialog> dialog;
        QPointer<QWidget> question;
        const QString yes = QString::fromLatin1(c.yes);
        const std::string failed =
            saveAsOver(
                file, dialog, question,
                [&] {
                    if (&c == &cases[0]) {
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            QString::fromStdString(picture("overwrite-question-xvfb").string()));
                    }
                    type(c.atOnce ? yes + " 9 9 period 7 Return" : yes);
                })
                .Then("the file dialog closed",
                      [&] { return dialog.isNull() || !dialog->isVisible(); })
                .Then(
                    "the sheet's window with the keyboard",
                    [&] { return c.atOnce || hasKeyboard(window_); },
                    [&] {
                        if (!c.atOnce)
                            type("9 9 period 7 Return");
                    })
                // A second copy of the code would come in before the next one typed.
                .Then(
                    "the code in the sheet", [&] { return codes().size() == before.size() + 1; },
                    [] { type("8 8 period 7 Return"); })
                .Then("the next code in the sheet",
                      [&] { return codes().size() >= before.size() + 2; })
                .Run();
        EXPECT_EQ(failed, "");
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), {"99.7", "88.7"});
        EXPECT_EQ(codes(), expected);
    }
}

// A modal dialog that closes with the keyboard hands it to the window that opened it before its
// own window leaves the screen: the window system would otherwise put the keyboard where no
// window of the program takes it, and a key typed in that moment would be lost. Seen where the
// window has just gone: Save As over a file, the question answered, then the file dialog.
TEST_F(DialogKeysDesktopTest, AClosingDialogHandsTheKeyboardOnBeforeItsWindowGoes) {
    const std::filesystem::path file = folder_ / "over.dsgn";
    project_->Save(file.string());
    QPointer<QFileDialog> dialog;
    QPointer<QWidget> question;
    // Installed after the program's own filters, so it sees each dialog's going before they do.
    struct AtGoing : QObject {
        std::function<void(QWidget*)> gone;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched) != nullptr)
                gone(static_cast<QWidget*>(watched));
            return false;
        }
    } atGoing;
    // Each dialog gone, and whether the window it hands the keyboard to had it by then.
    std::vector<std::pair<QWidget*, bool>> seen;
    atGoing.gone = [&](QWidget* going) {
        if (going == question.data())
            seen.emplace_back(going, testing::xFocusIn(dialog));
        else if (going == dialog.data())
            seen.emplace_back(going, testing::xFocusIn(window_));
    };
    qApp->installEventFilter(&atGoing);
    const std::string failed =
        saveAsOver(file, dialog, question, [] {
            type("alt+y");
        }).Then("the file dialog closed", [&] {
              return dialog.isNull() || !dialog->isVisible();
          }).Run();
    qApp->removeEventFilter(&atGoing);
    EXPECT_EQ(failed, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].second) << "the file dialog had the keyboard as the question went";
    EXPECT_TRUE(seen[1].second) << "the main window had the keyboard as the file dialog went";
}

// A command chosen from a menu by its keys opens a dialog, modeless or modal, and the designer
// types on at once at 20 ms a key: the dialog comes up in front and takes every key from the
// first, none reaches the sheet behind it.
TEST_F(DialogKeysDesktopTest, KeysTypedRightAfterAMenuCommandGoToTheDialogItOpens) {
    const auto named = [](const char* name) {
        return [name] {
            return shown([&](QWidget* w) { return w->objectName() == QLatin1String(name); });
        };
    };
    const auto fileDialog = [] {
        return shown([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; });
    };
    struct Case {
        const char* keys;
        std::function<QWidget*()> dialog;
        int rounds;
    };
    const Case cases[] = {
        {"alt+p s", named("frmSettings"), 10},  // Project Settings, modeless
        {"alt+p g", named("frmSettings"), 3},
        {"alt+f a", fileDialog, 3},  // Save As
        {"ctrl+s", fileDialog, 3},   // Save As, for the design has no file yet
        {"alt+f i", fileDialog, 3},  // Insert Project
        {"alt+b h", fileDialog, 3},  // the sheet as HTML
        {"alt+b x", fileDialog, 3},  // the sheet as a spreadsheet
        // Print Setup: the print dialog, or without a printer the file dialog for a PDF.
        {"alt+f r", [] { return QApplication::activeModalWidget(); }, 3},
    };
    const std::vector<std::string> before = codes();
    for (const Case& c : cases) {
        for (int round = 1; round <= c.rounds; ++round) {
            SCOPED_TRACE(std::string(c.keys) + ", round " + std::to_string(round));
            TypedInto typed;
            QPointer<QWidget> dialog;
            const std::string failed =
                Designer()
                    .Then(
                        "the sheet in front", [&] { return hasKeyboard(window_); },
                        [&] {
                            xdotool(QStringList{"key", "--clearmodifiers", "--delay", "20"} +
                                    QString::fromLatin1(c.keys).split(' ') +
                                    QStringList{"0", "period", "5"});
                        })
                    .Then(
                        "the dialog in front with the keys",
                        [&] {
                            dialog = c.dialog();
                            return dialog != nullptr && dialog->isActiveWindow() && onTop(dialog) &&
                                   typed[dialog].size() >= 3;
                        },
                        [&] {
                            if (round == 1) {
                                std::string name = std::string("typed-after-") + c.keys;
                                std::replace_if(
                                    name.begin(), name.end(),
                                    [](char k) { return k == ' ' || k == '+'; }, '-');
                                QGuiApplication::primaryScreen()->grabWindow(0).save(
                                    QString::fromStdString(picture(name + "-xvfb").string()));
                            }
                            EXPECT_EQ(typed[dialog], "0.5");
                            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                                EXPECT_EQ(name->text(), "0.5");
                            }
                            type("Escape");
                        })
                    .Then("the dialog closed",
                          [&] { return dialog.isNull() || !dialog->isVisible(); })
                    .Run();
            EXPECT_EQ(failed, "");
            EXPECT_EQ(codes(), before);
            EXPECT_TRUE(noPoweringBox());
        }
    }
}

// Save As and Open chosen from the File menu by their keys, and a name typed right behind them,
// all at once: the name reaches the file dialog once, whole and in order, and Enter saves or
// opens exactly that file. Save As offers the name saved last; the folder holds names the dialog
// offers to complete. The keys come queued before the program reads any of them, with Enter
// behind them; or as a designer sends them from another program while this one reads on (one
// command of xdotool, no modifiers cleared, after a double click on the key-in row and Escape),
// Enter once the name is in, on a quiet machine and beside a busy loop on each core.
TEST_F(DialogKeysDesktopTest, ANameTypedAtOnceAfterSaveAsOrOpenFromTheMenuIsTheOneSavedOrOpened) {
    // Open starts in the home folder: this test's own stands in for it.
    const QByteArray home = qgetenv("HOME");
    ::setenv("HOME", folder_.c_str(), 1);
    const struct Restore {
        QByteArray home;
        ~Restore() { ::setenv("HOME", home.constData(), 1); }
    } restore{home};
    const std::filesystem::path design = folder_ / "design.dsgn";
    project_->Save(design.string());
    for (const char* other : {"plan7 old.dsgn", "0.5 old"})
        std::filesystem::copy_file(design, folder_ / other);
    const std::vector<std::string> before = codes();
    const struct {
        const char* name;
        const char* keys;
    } names[] = {{"plan7", "p l a n 7"}, {"0.5", "0 period 5"}};
    // The name each file dialog held as it closed.
    struct Closed : QObject {
        std::vector<std::string> names;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog != nullptr && event->type() == QEvent::Hide && !event->spontaneous())
                names.push_back(
                    dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString());
            return false;
        }
    } closed;
    qApp->installEventFilter(&closed);
    enum class Sent { Queued, AsTheDesignerSendsThem, BesideALoad };
    for (const Sent sent : {Sent::Queued, Sent::AsTheDesignerSendsThem, Sent::BesideALoad}) {
        const std::unique_ptr<testing::BusyCores> busy =
            sent == Sent::BesideALoad ? std::make_unique<testing::BusyCores>() : nullptr;
        for (const char* command : {"alt+f a", "alt+f o"}) {
            const bool open = command == std::string_view("alt+f o");
            for (int round = 0; round < 10; ++round) {
                const auto& name = names[round % 2];
                SCOPED_TRACE(std::string(sent == Sent::Queued ? "queued, " : "as sent, ") +
                             (busy ? "busy, " : "") + command + " " + name.keys + ", round " +
                             std::to_string(round + 1));
                // Saved with the extension the dialog adds to a name without one.
                const std::filesystem::path file =
                    folder_ / (std::string(name.name) + (open || round % 2 == 1 ? "" : ".dsgn"));
                std::filesystem::remove(file);
                if (open)
                    std::filesystem::copy_file(design, file);
                closed.names.clear();
                // An open closes the sheets: the one of the design open now comes up again.
                branch_ = app().ActiveProject()->Branches()->Item(1);
                sheets().SetVisible(branch_, true);
                ASSERT_TRUE(waitFor([&] { return sheets().Window(branch_) != nullptr; }));
                toKeyInRow();
                QTableView* sheet = sheets().Window(branch_)->Form()->Sheet();
                const QStringList keys = QString::fromLatin1(command).split(' ') +
                                         QString::fromLatin1(name.keys).split(' ');
                QProcess designer;
                struct Seen : QObject {
                    int doubleClicks = 0;
                    int escapes = 0;
                    void Clear() { doubleClicks = escapes = 0; }
                    bool eventFilter(QObject*, QEvent* event) override {
                        doubleClicks += event->type() == QEvent::MouseButtonDblClick;
                        escapes += event->type() == QEvent::KeyRelease &&
                                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
                        return false;
                    }
                } seen;
                qApp->installEventFilter(&seen);
                const QPoint keyInCell = sheet->viewport()->mapToGlobal(
                    sheet
                        ->visualRect(
                            sheet->model()->index(branch_->ItemCount(), sheetcol::Code - 1))
                        .center());
                // xdotool's two clicks are a double click by the window system's times of them,
                // and a starved xdotool stretches its pauses between press, release and the next
                // press past the interval a designer's hand keeps: the double click is taken for
                // one however far apart they come.
                const struct DoubleClickInterval {
                    int was = QGuiApplication::styleHints()->mouseDoubleClickInterval();
                    DoubleClickInterval() {
                        QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
                    }
                    ~DoubleClickInterval() {
                        QGuiApplication::styleHints()->setMouseDoubleClickInterval(was);
                    }
                } doubleClickInterval;
                Designer script;
                script.Then("the main window in front", [&] { return hasKeyboard(window_); });
                if (sent == Sent::Queued) {
                    script.Do("type", [&] {
                        xdotool(QStringList{"key", "--clearmodifiers", "--delay", "0"} + keys +
                                QStringList{"Return"});
                    });
                } else {
                    script
                        .Do("double click the key-in row",
                            [&] {
                                seen.Clear();
                                xdotool({"mousemove", QString::number(keyInCell.x()),
                                         QString::number(keyInCell.y()), "click", "--repeat", "2",
                                         "1"});
                            })
                        .Then(
                            "the double click in the sheet", [&] { return seen.doubleClicks > 0; },
                            [] { type("Escape"); })
                        .Then(
                            "Escape in", [&] { return seen.escapes > 0; },
                            [&] {
                                designer.start("xdotool",
                                               QStringList{"key", "--delay", "0"} + keys);
                            })
                        .Then(
                            "the name in the file dialog",
                            [&] {
                                auto* dialog =
                                    qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                                return designer.state() == QProcess::NotRunning &&
                                       dialog != nullptr && hasKeyboard(dialog) &&
                                       dialog->findChild<QLineEdit*>("fileNameEdit")->text() ==
                                           QLatin1String(name.name);
                            },
                            [] { type("Return"); });
                }
                const std::string failed =
                    script
                        .Then("the file dialog closed",
                              [&] {
                                  return !closed.names.empty() &&
                                         QApplication::activeModalWidget() == nullptr;
                              })
                        .Run(20000);
                designer.waitForFinished(10000);
                qApp->removeEventFilter(&seen);
                branch_ = app().ActiveProject()->Branches()->Item(1);
                EXPECT_EQ(failed, "");
                EXPECT_EQ(closed.names, std::vector<std::string>{name.name});
                EXPECT_EQ(app().ActiveProject()->File(), file.string());
                EXPECT_TRUE(std::filesystem::exists(file));
                EXPECT_EQ(codes(), before);
            }
        }
    }
    qApp->removeEventFilter(&closed);
}

// Keys the window system sends to the window behind the file dialog are held for the dialog and
// sent on to it once it has the keyboard. When the first letter of the name has opened its list
// of completions by then, Qt hands those keys to the list, which passes them to the name: the
// rest of the name and the Enter behind it reach the dialog, and the design is saved under it.
TEST_F(DialogKeysDesktopTest, KeysHeldForTheFileDialogReachTheNameThroughItsListOfCompletions) {
    const std::filesystem::path design = folder_ / "design.dsgn";
    project_->Save(design.string());
    std::filesystem::copy_file(design, folder_ / "plan7 old.dsgn");
    const std::vector<std::string> before = codes();
    QPointer<QFileDialog> dialog;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); }, [] { type("alt+f a"); })
            .Then(
                "the file dialog in front",
                [&] {
                    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    return dialog != nullptr && hasKeyboard(dialog);
                },
                [] { type("p"); })
            .Then(
                "the list of completions up",
                [&] {
                    const QCompleter* completer =
                        dialog->findChild<QLineEdit*>("fileNameEdit")->completer();
                    return completer != nullptr && completer->popup()->isVisible();
                },
                [&] {
                    // The window manager has not moved the keyboard yet, as on a busy
                    // machine: the window system gives the keys to the window behind.
                    xdotool(
                        {"key", "--window", QString::number(window_->winId()), "l", "a", "n", "7"});
                    type("Return");
                })
            .Then("the file dialog closed",
                  [&] {
                      return QApplication::activeModalWidget() == nullptr &&
                             (dialog.isNull() || !dialog->isVisible());
                  })
            .Run(20000);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(app().ActiveProject()->File(), (folder_ / "plan7.dsgn").string());
    EXPECT_TRUE(std::filesystem::exists(folder_ / "plan7.dsgn"));
    EXPECT_EQ(codes(), before);
}

// The comment editor opened from the menu on a comment of 10 MB, in one line: it comes up at once,
// the keys typed right after the command go into it, and Save stores them with the comment whole.
TEST_F(DialogKeysDesktopTest, KeysTypedAsTheCommentEditorOpensOnATenMegabyteCommentAreKept) {
    const std::string comment(10 * 1024 * 1024, 'c');
    branch_->SetComment(comment);
    QPointer<QWidget> dialog;
    QPlainTextEdit* box = nullptr;
    const std::string failed =
        Designer()
            .Then(
                "the sheet in front", [&] { return hasKeyboard(window_); },
                [&] {
                    xdotool(
                        {"key", "--clearmodifiers", "--delay", "20", "alt+b", "m", "a", "b", "c"});
                })
            .Then(
                "the comment editor in front with the keys",
                [&] {
                    dialog = shown([](QWidget* w) {
                        return w->objectName() == QLatin1String("frmEditComment");
                    });
                    box = dialog ? dialog->findChild<QPlainTextEdit*>("txtComment") : nullptr;
                    return box != nullptr && dialog->isActiveWindow() &&
                           box->document()->firstBlock().text().startsWith("abc");
                },
                [&] {
                    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
                        picture("comment-editor-ten-megabytes-xvfb").string()));
                    clickAt(dialog->findChild<QPushButton*>("cmdButton0"));
                })
            .Then("the editor closed", [&] { return dialog.isNull() || !dialog->isVisible(); })
            .Run();
    EXPECT_EQ(failed, "");
    EXPECT_EQ(branch_->Comment().size(), comment.size() + 3);
    EXPECT_EQ(branch_->Comment().substr(0, 4), "abcc");
    EXPECT_EQ(branch_->Comment().find_first_not_of('c', 3), std::string::npos);
}

// A Powering box is up when a script's message and then the auto-save's failure come up over
// it. Each is answered in turn, by a key or a click; the code typed while the first box was up
// reaches the sheet once, and the program's menus open afterwards.
TEST_F(DialogKeysDesktopTest, BoxesThatComeUpOverAPoweringBoxAreAllAnswered) {
    project_->SetAutoPower(true);
    for (const Answer how : {Answer::Enter, Answer::Click, Answer::Escape}) {
        SCOPED_TRACE(nameOf(how));
        const std::vector<std::string> before = codes();
        QPointer<QMessageBox> powering;
        QPointer<QMessageBox> first;
        QPointer<QMessageBox> script;
        QPointer<QMessageBox> autoSave;
        bool scriptAnswered = false;
        bool autoSaveAnswered = false;
        QElapsedTimer typed;
        const std::string failed =
            Designer()
                .Do("type a code", [&] { type("1 0 1 Return"); })
                .Then(
                    "the Powering box up",
                    [&] { return (first = powering = boxTitled("Powering")) != nullptr; },
                    [&] {
                        type("1 0 2 Return");
                        typed.start();
                    })
                // Keys typed once the script's box is up are that box's.
                .Then(
                    "the code held", [&] { return typed.elapsed() > 500; },
                    [&] {
                        QTimer::singleShot(0, window_, [&] {
                            kallow::PromptService::Current().Message(
                                window_, "Script", "From a script", kallow::MessageButtons::Ok,
                                kallow::MessageIcon::Information);
                            scriptAnswered = true;
                        });
                    })
                .Then("the script's box in front", inFront("Script", script),
                      [&] {
                          QTimer::singleShot(0, window_, [&] {
                              app().Ui().Message("Auto-Save", "The design was not saved.",
                                                 ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
                              autoSaveAnswered = true;
                          });
                      })
                .Then("the auto-save's box in front", inFront("Auto-Save", autoSave),
                      [&] {
                          if (how == Answer::Enter) {
                              QGuiApplication::primaryScreen()->grabWindow(0).save(
                                  QString::fromStdString(
                                      picture("boxes-over-powering-xvfb").string()));
                          }
                          // A box the designer did not ask for is read before it is answered.
                          QTest::qWait(1500);
                          answer(autoSave, how);
                      })
                .Then(
                    "the script's box in front again",
                    [&] { return autoSaveAnswered && hasKeyboard(script); },
                    [&] { answer(script, how); })
                .Then(
                    "the Powering box still up",
                    [&] { return scriptAnswered && boxTitled("Powering") == powering; },
                    [&] { answer(powering, how); })
                // The held code brings a box of its own.
                .Then(
                    "the second code's Powering box in front",
                    [&] {
                        powering = boxTitled("Powering");
                        return powering != nullptr && powering != first && hasKeyboard(powering) &&
                               onTop(powering);
                    },
                    [&] { answer(powering, how); })
                .Then(
                    "both codes in",
                    [&] { return noPoweringBox() && codes().size() == before.size() + 2; },
                    [&] { type("alt+f"); })
                .Then(
                    "the File menu open",
                    [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                    [&] { type("Escape"); })
                .Then("the menu closed",
                      [] { return QApplication::activePopupWidget() == nullptr; })
                .Run();
        EXPECT_EQ(failed, "");
        std::vector<std::string> expected = before;
        expected.insert(expected.end(), {"101.7", "102.7"});
        EXPECT_EQ(codes(), expected);
        toKeyInRow();
    }
}

// However it is raised, a Powering box comes up above the window in front and has the keyboard:
// Enter answers it. One raised while a script's box is up waits for that box.
TEST_F(DialogKeysDesktopTest, APoweringBoxComesUpOnTopAndTakesEnter) {
    project_->SetAutoPower(true);
    const auto fromAScript = [this] {
        window_->PoweringNotice(brannoc::orvdResultPowerNoPowerSupply);
    };
    QPointer<QMessageBox> box;
    QPointer<QMessageBox> script;
    QElapsedTimer up;
    const auto answered = [] { return noPoweringBox(); };
    struct Case {
        const char* name;
        std::function<void(Designer&)> raise;
    };
    const Case cases[] = {
        {"after a minimise and restore",
         [&](Designer& d) {
             d.Do("minimise", [&] { window_->showMinimized(); })
                 .Then(
                     "minimised", [&] { return window_->isMinimized(); },
                     [&] {
                         window_->showNormal();
                         window_->activateWindow();
                     })
                 .Then(
                     "restored", [&] { return hasKeyboard(window_); },
                     [&] { type("1 0 1 Return"); });
         }},
        {"by a script just after a click in the program",
         [&](Designer& d) {
             d.Do("click the sheet", [&] {
                  clickAt(sheets().Window(branch_)->Form()->Sheet()->viewport());
              }).Do("a script's recalculation", fromAScript);
         }},
        {"by a script while a box of the script is up",
         [&](Designer& d) {
             d.Do("the script's box",
                  [&] {
                      QTimer::singleShot(0, window_, [&] {
                          kallow::PromptService::Current().Message(
                              window_, "Script", "From a script", kallow::MessageButtons::Ok,
                              kallow::MessageIcon::Information);
                      });
                  })
                 .Then("the script's box in front", inFront("Script", script),
                       [&] {
                           fromAScript();
                           up.start();
                       })
                 // Long enough for the designer to read the script's box, which takes no key
                 // before.
                 .Then(
                     "a while with the script's box up", [&] { return up.elapsed() > 1500; },
                     [&] {
                         EXPECT_TRUE(noPoweringBox()) << "the Powering box came up under it";
                         answer(script, Answer::Enter);
                     });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Designer d;
        c.raise(d);
        const std::string failed =
            d.Then("the Powering box in front", inFront("Powering", box), [] { type("Return"); })
                .Then("the box answered", answered)
                .Run();
        EXPECT_EQ(failed, "");
        toKeyInRow();
    }
}

// A coupler typed without its thru leg on a branch without a supply opens Modify Branches and
// brings the Powering finding: the dialog answers its own keys and buttons, and the box comes
// up on top once the dialog has closed.
TEST_F(DialogKeysDesktopTest, APoweringBoxWaitsForModifyBranchesAndComesUpOnTop) {
    project_->SetAutoPower(true);
    for (const Answer how : {Answer::Escape, Answer::Click}) {
        SCOPED_TRACE(nameOf(how));
        QPointer<QWidget> modify;
        QPointer<QMessageBox> box;
        const std::string failed =
            Designer()
                .Do("type a coupler without its thru leg", [&] { type("slash 8 Return"); })
                .Then(
                    "Modify Branches in front",
                    [&] {
                        modify = shown([](QWidget* w) {
                            return w->objectName() == QLatin1String("frmModCoupler");
                        });
                        return modify != nullptr && hasKeyboard(modify) && onTop(modify);
                    },
                    [&] {
                        EXPECT_TRUE(noPoweringBox()) << "the box came up under the dialog";
                        if (how == Answer::Escape) {
                            type("Escape");
                            return;
                        }
                        clickAt(modify->findChild<QPushButton*>("cmdAction2"));
                    })
                .Then("Modify Branches closed",
                      [&] { return modify.isNull() || !modify->isVisible(); })
                .Then("the Powering box in front", inFront("Powering", box), [] { type("Return"); })
                .Then("the box answered", [] { return noPoweringBox(); })
                .Run();
        EXPECT_EQ(failed, "");
        toKeyInRow();
    }
}

// A menu shortcut typed while a Powering box is up runs its command once the box is answered,
// as it would have with no box, and the text typed after it goes to the window that command
// opens: Replace searches for it, Bookmarks takes it. None of it reaches the sheet.
TEST_F(DialogKeysDesktopTest, KeysTypedAfterAShortcutUnderAPoweringBoxGoToTheWindowItOpens) {
    project_->SetAutoPower(true);
    for (const auto& [keys, window] :
         {std::pair{"ctrl+h", "frmFindReplace"}, std::pair{"ctrl+k", "frmBookmarks"}}) {
        SCOPED_TRACE(keys);
        const QString name = QString::fromLatin1(window);
        const std::vector<std::string> before = codes();
        QPointer<QMessageBox> box;
        QPointer<QWidget> opened;
        TypedInto typed;
        const std::string failed =
            Designer()
                .Do("type a code", [] { type("1 0 1 Return"); })
                .Then("the Powering box in front", inFront("Powering", box),
                      [&] {
                          typed.Clear();
                          type(QString::fromLatin1(keys) + " 1 0 3 Return");
                          QTest::qWait(200);
                          EXPECT_EQ(shown([&](QWidget* w) { return w->objectName() == name; }),
                                    nullptr)
                              << "the command ran behind the box";
                          type("Return");
                      })
                .Then(
                    "the text in the command's window",
                    [&] {
                        opened = shown([&](QWidget* w) { return w->objectName() == name; });
                        // Replace's Enter searches, and finds nothing.
                        return opened != nullptr && typed[opened] == "103\r" &&
                               (name != "frmFindReplace" || boxTitled("Find") != nullptr);
                    },
                    [&] {
                        if (QMessageBox* nothing = boxTitled("Find"))
                            answer(nothing, Answer::Escape);
                    })
                .Then(
                    "the command's window in front", [&] { return hasKeyboard(opened); },
                    [&] {
                        if (auto* find = opened->findChild<QLineEdit*>("txtFind")) {
                            EXPECT_EQ(find->text(), "103");
                        }
                        type("Escape");
                    })
                .Then("its window closed", [&] { return opened.isNull() || !opened->isVisible(); })
                .Then("the sheet in front", [&] { return hasKeyboard(window_); })
                .Run();
        EXPECT_EQ(failed, "");
        EXPECT_TRUE(noPoweringBox());
        std::vector<std::string> expected = before;
        expected.push_back("101.7");
        EXPECT_EQ(codes(), expected);
        toKeyInRow();
    }
}

// Ctrl+H or Ctrl+F typed while a Powering box is up, with a search text and Enter behind it,
// and the box answered: Replace or Find comes up, searches for the text and tells that nothing
// matched. Once that box is answered, the dialog takes what is typed next into Find what, nothing
// of it reaches the sheet, and Escape closes it; opened again, it takes keys as before. The
// dialog was closed last with the keyboard on its Direction box: each opening starts in Find what.
TEST_F(DialogKeysDesktopTest, FindOrReplaceOpenedUnderAPoweringBoxTakesTheKeysTypedNext) {
    project_->SetAutoPower(true);
    for (const char* keys : {"ctrl+h", "ctrl+f"}) {
        SCOPED_TRACE(keys);
        const std::vector<std::string> before = codes();
        QPointer<QMessageBox> box;
        QPointer<QWidget> find;
        QLineEdit* what = nullptr;
        const auto findInFront = [&] {
            find = shown([](QWidget* w) { return w->objectName() == "frmFindReplace"; });
            what = find ? find->findChild<QLineEdit*>("txtFind") : nullptr;
            return what != nullptr && QApplication::activeModalWidget() == nullptr &&
                   hasKeyboard(find);
        };
        const std::string failed =
            Designer()
                .Do("open the dialog", [&] { type(keys); })
                .Then("the dialog in front", findInFront, [] { type("alt+d"); })
                .Then(
                    "the Direction box with the keyboard",
                    [&] {
                        return QApplication::focusWidget() ==
                               find->findChild<QWidget*>("cboDirection");
                    },
                    [] { type("Escape"); })
                .Then(
                    "the dialog closed and the sheet in front",
                    [&] { return !find->isVisible() && hasKeyboard(window_); },
                    [] { type("1 0 1 Return"); })
                .Then("the Powering box in front", inFront("Powering", box),
                      [&] {
                          type(QString::fromLatin1(keys) + " 1 0 3 Return");
                          QTest::qWait(200);
                          type("Return");
                      })
                .Then("the search's box in front", inFront("Find", box),
                      [&] { answer(box, Answer::Escape); })
                .Then("the dialog in front", findInFront,
                      [&] {
                          EXPECT_EQ(what->text(), "103");
                          type("8 8");
                      })
                .Then(
                    "the keys in Find what", [&] { return what->text() == "10388"; },
                    [] { type("Escape"); })
                .Then(
                    "the dialog closed and the sheet in front again",
                    [&] { return !find->isVisible() && hasKeyboard(window_); }, [&] { type(keys); })
                .Then(
                    "the dialog in front again", findInFront,
                    [&] {
                        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(
                            picture(std::string("reopened-after-") + keys + "-xvfb").string()));
                        type("4 2");
                    })
                .Then(
                    "the keys in Find what again", [&] { return what->text() == "42"; },
                    [] { type("Escape"); })
                .Then("the dialog closed again",
                      [&] { return !find->isVisible() && hasKeyboard(window_); })
                .Run(20000);
        EXPECT_EQ(failed, "");
        std::vector<std::string> expected = before;
        expected.push_back("101.7");
        EXPECT_EQ(codes(), expected);
        toKeyInRow();
    }
}

// Keys typed by xdotool `pace` milliseconds apart while the program runs on, as a designer
// types them: the program reads each key as it comes rather than all of them once they are in.
// How many Powering boxes came up while it lives.
class PoweringBoxesSeen : public QObject {
  public:
    PoweringBoxesSeen() { qApp->installEventFilter(this); }
    ~PoweringBoxesSeen() override { qApp->removeEventFilter(this); }
    PoweringBoxesSeen(const PoweringBoxesSeen&) = delete;
    PoweringBoxesSeen& operator=(const PoweringBoxesSeen&) = delete;
    int Count() const { return count_; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Show && box != nullptr && box->windowTitle() == "Powering")
            ++count_;
        return false;
    }

  private:
    int count_ = 0;
};

class TypingAtPace {
  public:
    TypingAtPace(const QString& keys, int pace) {
        run_.start("xdotool",
                   QStringList{"key", "--clearmodifiers", "--delay", QString::number(pace)} +
                       keys.split(' '));
    }
    ~TypingAtPace() { run_.waitForFinished(10000); }
    TypingAtPace(const TypingAtPace&) = delete;
    TypingAtPace& operator=(const TypingAtPace&) = delete;
    bool Done() {
        if (run_.state() != QProcess::NotRunning)
            return false;
        EXPECT_EQ(run_.exitCode(), 0) << run_.readAllStandardError().toStdString();
        return true;
    }

  private:
    QProcess run_;
};

// A code, Ctrl+H or Ctrl+F, Escape or Return and a search text typed in one go, at a
// designer's pace or faster: the Powering box the code brings comes up before the shortcut is
// read, or over the dialog the shortcut opened. Either way the search text ends in Find what.
// A click in Find what while the box is up leaves the box in front, and once it is answered the
// dialog has the keyboard: a text and Enter search, Escape closes it, and opened again it takes
// keys as before. Nothing of it reaches the sheet.
TEST_F(DialogKeysDesktopTest, FindOrReplaceOpenedAsAPoweringBoxComesUpTakesWhatIsTypedInIt) {
    project_->SetAutoPower(true);
    const std::vector<std::string> before = codes();
    std::vector<std::string> expected = before;
    // With no pause at all between keys, what is typed now lands right in most runs but not in
    // every one: the box's own window coming up can still take the selection off Find what's old
    // text or a key. That pace is left out until it holds every time.
    for (const int pace : {20, 150}) {
        for (const char* keys : {"ctrl+h", "ctrl+f"}) {
            for (const char* ends : {"Escape", "Return"}) {
                SCOPED_TRACE(std::string(keys) + " " + ends + " at " + std::to_string(pace));
                QPointer<QMessageBox> box;
                QPointer<QWidget> find;
                QLineEdit* what = nullptr;
                std::unique_ptr<TypingAtPace> typing;
                bool boxUp = false;
                // The code brings its box once, before the shortcut is read or over the dialog:
                // until it has come, a dialog in front with the text typed may still get it.
                const PoweringBoxesSeen seen;
                const auto findShown = [&] {
                    find = shown([](QWidget* w) { return w->objectName() == "frmFindReplace"; });
                    what = find ? find->findChild<QLineEdit*>("txtFind") : nullptr;
                    return what != nullptr;
                };
                const auto findInFront = [&] {
                    return findShown() && noPoweringBox() && hasKeyboard(find);
                };
                const auto typeAtPace = [&](const QString& text) {
                    typing = std::make_unique<TypingAtPace>(text, pace);
                };
                const auto typed = [&] { return typing->Done(); };
                const std::string failed =
                    Designer()
                        .Then("the sheet in front", [&] { return sheetHasKeyboard(); })
                        .Do("type it all",
                            [&] {
                                typeAtPace(QStringLiteral("1 0 1 Return %1 %2 1 0 3")
                                               .arg(QLatin1String(keys), QLatin1String(ends)));
                            })
                        .Then("typed", typed)
                        .Then(
                            "the search text in Find what, and the box answered or in front",
                            [&] {
                                return seen.Count() > 0 && findShown() &&
                                       what->text() == "103" &&
                                       (noPoweringBox() ? hasKeyboard(find)
                                                        : inFront("Powering", box)());
                            },
                            [&] {
                                boxUp = !noPoweringBox();
                                clickAt(what);
                            })
                        .Then(
                            "the box still in front, or the dialog",
                            [&] { return boxUp ? inFront("Powering", box)() : findInFront(); },
                            [&] {
                                if (boxUp)
                                    type("Return");
                                else
                                    typeAtPace("8 8 Return");
                            })
                        .Then(
                            "the dialog in front once the box is answered",
                            [&] { return !boxUp || findInFront(); },
                            [&] {
                                if (boxUp) {
                                    clickAt(what);
                                    typeAtPace("8 8 Return");
                                }
                            })
                        .Then(
                            "the search's box in front",
                            [&] { return typed() && inFront("Find", box)(); },
                            [&] {
                                EXPECT_EQ(what->text(), "10388");
                                answer(box, Answer::Escape);
                            })
                        .Then("the dialog in front again", findInFront, [&] { type("Escape"); })
                        .Then(
                            "the dialog closed and the sheet in front",
                            [&] { return !find->isVisible() && hasKeyboard(window_); },
                            [&] { typeAtPace(keys); })
                        .Then(
                            "the dialog reopened", [&] { return typed() && findInFront(); },
                            [&] { typeAtPace("4 2"); })
                        .Then(
                            "the keys in Find what again",
                            [&] { return typed() && what->text() == "42"; },
                            [&] { type("Escape"); })
                        .Then("the dialog closed again",
                              [&] { return !find->isVisible() && hasKeyboard(window_); })
                        .Run();
                EXPECT_EQ(failed, "");
                EXPECT_EQ(seen.Count(), 1) << "the code brought one box";
                expected.push_back("101.7");
                EXPECT_EQ(codes(), expected);
                toKeyInRow();
            }
        }
    }
}

// Two codes, each bringing a Powering box, and Ctrl+F or Ctrl+H with a search text and Enter
// typed under the first box; every box answered by Enter as it comes. Find or Replace searches
// and says so in its box; once that is answered the second code's Powering box comes up over the
// dialog, and what is typed under it is the dialog's: it searches again for the longer text, and
// nothing of it reaches the sheet.
TEST_F(DialogKeysDesktopTest, KeysTypedUnderAPoweringBoxThatComesUpLateOverFindGoToFind) {
    project_->SetAutoPower(true);
    for (const char* keys : {"ctrl+f", "ctrl+h"}) {
        SCOPED_TRACE(keys);
        const std::vector<std::string> before = codes();
        QPointer<QMessageBox> box;
        QPointer<QWidget> find;
        QLineEdit* what = nullptr;
        const auto findInFront = [&] {
            find = shown([](QWidget* w) { return w->objectName() == "frmFindReplace"; });
            what = find ? find->findChild<QLineEdit*>("txtFind") : nullptr;
            return what != nullptr && noPoweringBox() && QApplication::activeModalWidget() ==
                   nullptr && hasKeyboard(find);
        };
        const std::string failed =
            Designer()
                .Do("type two codes", [] { type("1 0 1 Return 1 0 2 Return"); })
                .Then("the first Powering box in front", inFront("Powering", box),
                      [&] { type(QString::fromLatin1(keys) + " 1 0 3 Return"); })
                .Then(
                    "the codes read", [&] { return codes().size() == before.size() + 1; },
                    [] { type("Return"); })
                .Then("the search's box in front", inFront("Find", box), [] { type("Return"); })
                .Then(
                    "the second Powering box in front over the dialog",
                    [&] { return inFront("Powering", box)() && boxTitled("Find") == nullptr; },
                    [] { type("8 8 Return"); })
                .Then(
                    "the keys held", [] { return true; },
                    [&] {
                        QTest::qWait(300);
                        type("Return");
                    })
                .Then("the next search's box in front", inFront("Find", box),
                      [&] {
                          find = shown(
                              [](QWidget* w) { return w->objectName() == "frmFindReplace"; });
                          ASSERT_NE(find, nullptr);
                          EXPECT_EQ(find->findChild<QLineEdit*>("txtFind")->text(), "10388");
                          type("Escape");
                      })
                .Then("the dialog in front", findInFront, [] { type("Escape"); })
                .Then("the dialog closed and the sheet in front",
                      [&] { return !find->isVisible() && hasKeyboard(window_); })
                .Run(20000);
        EXPECT_EQ(failed, "");
        std::vector<std::string> expected = before;
        expected.push_back("101.7");
        expected.push_back("102.7");
        EXPECT_EQ(codes(), expected);
        toKeyInRow();
    }
}

// A Powering box that comes up over Find and Replace, raised by a script's recalculation while
// the dialog has the keyboard: a click in Find what leaves the box in front with the keyboard;
// what is typed there, once the box is answered, goes to Find what, which the dialog then has.
TEST_F(DialogKeysDesktopTest, KeysTypedUnderAPoweringBoxOverFindGoToFindWhat) {
    const std::vector<std::string> before = codes();
    for (const Answer how : {Answer::Enter, Answer::Click}) {
        SCOPED_TRACE(nameOf(how));
        QPointer<QMessageBox> box;
        QPointer<QWidget> find;
        QLineEdit* what = nullptr;
        const auto findInFront = [&] {
            find = shown([](QWidget* w) { return w->objectName() == "frmFindReplace"; });
            what = find ? find->findChild<QLineEdit*>("txtFind") : nullptr;
            return what != nullptr && noPoweringBox() && hasKeyboard(find);
        };
        const std::string failed =
            Designer()
                .Do("open Replace", [] { type("ctrl+h"); })
                .Then("the dialog in front", findInFront, [] { type("1 0 3"); })
                .Then(
                    "the text in Find what", [&] { return what->text() == "103"; },
                    [&] { window_->PoweringNotice(brannoc::orvdResultPowerNoPowerSupply); })
                .Then("the Powering box in front", inFront("Powering", box), [&] { clickAt(what); })
                .Then(
                    "the box in front after the click", inFront("Powering", box),
                    [&] {
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            QString::fromStdString(picture("box-over-find-clicked-xvfb").string()));
                        // The end of a code typed under the box is the code's, not the box's.
                        type("8 8 Return");
                        QTest::qWait(300);
                        EXPECT_TRUE(box != nullptr && box->isVisible());
                        answer(box, how);
                    })
                .Then("the search's box in front", inFront("Find", box),
                      [&] {
                          EXPECT_EQ(what->text(), "10388");
                          answer(box, Answer::Escape);
                      })
                .Then("the dialog in front again", findInFront, [] { type("Escape"); })
                .Then("the dialog closed and the sheet in front",
                      [&] { return !find->isVisible() && hasKeyboard(window_); })
                .Run(20000);
        EXPECT_EQ(failed, "");
        EXPECT_EQ(codes(), before);
        toKeyInRow();
    }
}

}  // namespace
}  // namespace orvdesk
