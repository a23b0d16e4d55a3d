// Keys typed through the window system as a user types them, for the desktop tests of windows
// whose dialogs come up and go while the keys are still coming: xdotool sends them to whichever
// window has the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>

namespace fennick::typed_keys {

// The bounds are for a program that has lost its way; a loaded machine stays well within them.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 60000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// xdotool's names of the keys that type `text`.
inline QStringList keysOf(const QString& text) {
    QStringList keys;
    for (const QChar c : text) {
        keys << (c == '.' ? QStringLiteral("period") : QString(c));
    }
    return keys;
}

// Types `keys` 20 ms apart and returns at once: the program takes them as they come, as it
// takes a user's.
inline void typeAtOnce(const QStringList& keys) {
    ASSERT_TRUE(QProcess::startDetached("xdotool", QStringList{"key", "--delay", "20"} + keys));
}

// The program's file dialog of `mode` when it is up in front with the keyboard.
inline QFileDialog* fileDialogInFront(QFileDialog::AcceptMode mode) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->isVisible() && dialog->isActiveWindow() &&
                   dialog->acceptMode() == mode
               ? dialog
               : nullptr;
}

// A machine busy elsewhere: each command key (Enter, a Ctrl key) keeps the program from its
// events for a while, so that the keys typed after it reach the window that the window system
// took to have the keyboard then: a dialog that has just closed, or the window behind a dialog
// that is coming up.
class BusyMachine : public QObject {
  public:
    explicit BusyMachine(int milliseconds) : milliseconds_(milliseconds) {
        if (milliseconds_ > 0) {
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
    ~BusyMachine() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !event->spontaneous() ||
            !watched->isWidgetType()) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool command =
            key->key() == Qt::Key_Return ||
            ((key->modifiers() & Qt::ControlModifier) != 0 && key->key() != Qt::Key_Control);
        if (command) {
            QThread::msleep(static_cast<unsigned long>(milliseconds_));
        }
        return false;
    }

  private:
    int milliseconds_;
};

// The machines each case of keys typed in one go is tried on: an idle one, and one that holds
// the program up after each command key.
struct Machine {
    const char* name;
    int busyMs;
};
inline constexpr Machine kMachines[] = {{"an idle machine", 0}, {"a busy machine", 300}};

// Rejects every dialog still up once the time has passed: a lost key leaves a dialog waiting
// for it, and the test would wait inside that dialog's event loop for ever.
class Deadline {
  public:
    explicit Deadline(int milliseconds) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            passed_ = true;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                    // What the dialog held when it was given up, for the failure's message.
                    QString held;
                    if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                        held = " holding \"" + name->text() + "\"";
                    }
                    waiting_ += "\"" + dialog->windowTitle().toStdString() + "\"" +
                                held.toStdString() +
                                (dialog->isActiveWindow() ? "" : " (not active)") + "; ";
                    dialog->reject();
                }
            }
            if (QApplication::activeModalWidget() != nullptr) {
                timer_.start(100);
            }
        });
        timer_.start(milliseconds);
    }
    bool Passed() const { return passed_; }
    // The dialogs that were still waiting when the time had passed.
    const std::string& Waiting() const { return waiting_; }

  private:
    std::string waiting_;
    QTimer timer_;
    bool passed_ = false;
};

// Types `keys` in one go, with no delay between them, as xdotool's "--delay 0" does.
inline void typeInOneGo(const QStringList& keys) {
    ASSERT_TRUE(QProcess::startDetached("xdotool", QStringList{"key", "--delay", "0"} + keys));
}

}  // namespace fennick::typed_keys
