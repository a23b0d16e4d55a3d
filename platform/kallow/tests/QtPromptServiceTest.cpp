// The real dialogs of the prompt service, played by a timer as a user would answer them.
#include <kallow/QtPromptService.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace kallow {
namespace {

// Runs `play` on the modal dialog once it is up.
void whenModal(const std::function<void(QWidget&)>& play) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, play] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            play(*modal);
        }
    });
    poll->start(10);
}

TEST(QtPromptServiceTest, TheFontDialogHandsBackTheColourChosenBesideTheFont) {
    QtPromptService prompts;
    const struct {
        const char* what;
        QColor initial;
        const char* pick;  // the colour list's entry chosen; none: left as it opened
        QColor expected;
    } cases[] = {
        {"a standard colour picked", QColor(0, 0, 0), "Red", QColor(255, 0, 0)},
        {"the colour it came with", QColor(0, 0, 255), nullptr, QColor(0, 0, 255)},
        {"a colour of no name stays as custom", QColor(18, 52, 86), nullptr, QColor(18, 52, 86)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QColor sampleColour;
        whenModal([&](QWidget& dialog) {
            auto* colours = dialog.findChild<QComboBox*>("cboColor");
            if (colours == nullptr) {
                ADD_FAILURE() << "no colour choice in the font dialog";
                static_cast<QDialog&>(dialog).reject();
                return;
            }
            if (c.pick != nullptr) {
                colours->setCurrentIndex(colours->findText(c.pick));
            }
            if (auto* sample = dialog.findChild<QLineEdit*>("qt_fontDialog_sampleEdit")) {
                sampleColour = sample->palette().color(QPalette::Text);
            }
            dialog.findChild<QPushButton*>("cmdOK")->click();
        });
        FontChoice initial;
        initial.name = "DejaVu Sans";
        initial.pointSize = 12;
        initial.bold = true;
        initial.color = c.initial;
        const auto chosen = prompts.ChooseFont(nullptr, initial);
        if (!chosen.has_value()) {
            continue;
        }
        EXPECT_EQ(chosen->color, c.expected);
        EXPECT_EQ(sampleColour, c.expected) << "the sample shows the colour";
        EXPECT_EQ(chosen->pointSize, 12);
        EXPECT_TRUE(chosen->bold);
    }

    whenModal([](QWidget& dialog) { dialog.findChild<QPushButton*>("cmdCancel")->click(); });
    EXPECT_FALSE(prompts.ChooseFont(nullptr, FontChoice{}).has_value());
}

TEST(QtPromptServiceTest, AMessageWhoseOwnerClosesMeanwhileEndsAsACancel) {
    QtPromptService prompts;
    auto* owner = new QWidget();
    owner->setAttribute(Qt::WA_DeleteOnClose);
    owner->show();
    QPointer<QWidget> watched = owner;
    // Another request served while the box is up closes the window the box belongs to.
    whenModal([owner](QWidget&) { owner->close(); });
    EXPECT_EQ(prompts.Message(owner, "Street List", "The list is damaged.", MessageButtons::Ok,
                              MessageIcon::Warning),
              MessageAnswer::Cancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Enter answers with the button the question names as its default, counted by its place in the
// box; a place the set does not have leaves Enter on the first button.
TEST(QtPromptServiceTest, EnterPressesTheDefaultButtonTheQuestionNames) {
    const struct {
        MessageButtons buttons;
        MessageDefault place;
        MessageAnswer expected;
    } cases[] = {
        {MessageButtons::OkCancel, MessageDefault::First, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageDefault::Second, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageDefault::Second, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageDefault::Third, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageDefault::Second, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageDefault::Third, MessageAnswer::Ignore},
        {MessageButtons::Ok, MessageDefault::Third, MessageAnswer::Ok},
        {MessageButtons::YesNo, MessageDefault::Third, MessageAnswer::Yes},
    };
    QtPromptService prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + static_cast<int>(c.place));
        whenModal([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(prompts.Message(nullptr, "Are you sure? ", "Delete it?", c.buttons,
                                  MessageIcon::Question, c.place),
                  c.expected);
    }
}

// A box answers at once to the key that names a button, with or without Alt, as it does to
// Enter: the window behind it has the keyboard for the very next key.
TEST(QtPromptServiceTest, ABoxIsAnsweredAtOnceByTheKeyThatNamesAButton) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        MessageAnswer expected;
    } cases[] = {
        {Qt::Key_Y, Qt::AltModifier, MessageAnswer::Yes},
        {Qt::Key_Y, Qt::NoModifier, MessageAnswer::Yes},
        {Qt::Key_N, Qt::AltModifier, MessageAnswer::No},
        {Qt::Key_Return, Qt::NoModifier, MessageAnswer::No},
    };
    QtPromptService prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        bool closedByTheKey = false;
        whenModal([&](QWidget& box) {
            box.activateWindow();
            // A shortcut reaches only the active window, which the first box may not be yet.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            QTest::keyClick(&box, c.key, c.modifiers);
            closedByTheKey = !box.isVisible();
            if (!closedByTheKey) {
                static_cast<QDialog&>(box).reject();
            }
        });
        EXPECT_EQ(prompts.Message(nullptr, "Save As", "Plant.dsgn already exists.",
                                  MessageButtons::YesNo, MessageIcon::Warning,
                                  MessageDefault::Second),
                  c.expected);
        EXPECT_TRUE(closedByTheKey);
    }
}

// Ctrl+C on a box copies its title, text and buttons, for the designer to paste into a mail or a
// note; the box stays up for its answer. So does a box a window makes for itself and runs through
// the service.
TEST(QtPromptServiceTest, CtrlCOnABoxCopiesItsTextAndLeavesItUp) {
    QtPromptService prompts;
    const auto message = [&](MessageButtons buttons) {
        return [&prompts, buttons] {
            prompts.Message(nullptr, "Orvane", "Plant.dsgn could not be opened.", buttons,
                            MessageIcon::Warning);
        };
    };
    const struct {
        const char* name;
        std::function<void()> show;
    } cases[] = {
        {"a notice", message(MessageButtons::Ok)},
        {"a question whose Cancel keeps", message(MessageButtons::YesNoCancel)},
        {"a window's own box",
         [&] {
             QMessageBox box(QMessageBox::Warning, "Orvane", "Plant.dsgn could not be opened.",
                             QMessageBox::Yes | QMessageBox::No);
             prompts.RunDialog(box);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->clear();
        QString copied;
        bool stayedUp = false;
        whenModal([&](QWidget& box) {
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            stayedUp = box.isVisible();
            static_cast<QDialog&>(box).reject();
        });
        c.show();
        EXPECT_TRUE(copied.contains("Orvane")) << copied.toStdString();
        EXPECT_TRUE(copied.contains("Plant.dsgn could not be opened.")) << copied.toStdString();
        EXPECT_TRUE(stayedUp) << "Ctrl+C answered the box";
    }
}

// A short text under a long title: the box is wide enough for the whole title and the title
// bar's buttons, so no window manager has to cut it.
TEST(QtPromptServiceTest, AMessageBoxIsAsWideAsItsTitle) {
    const QString title = QStringLiteral("About Orvane CAD, the bridge to the drawing program");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        QDir().mkpath(QDir::temp().filePath(QStringLiteral("kallow-pictures")));
        box->grab().save(QDir::temp().filePath(QStringLiteral("kallow-pictures/message.png")));
        box->accept();
    });
    QtPromptService prompts;
    prompts.Message(nullptr, title, QStringLiteral("OK"), MessageButtons::Ok, MessageIcon::None);
    EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

}  // namespace
}  // namespace kallow
