#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace orvane::testing {

// Runs `then` once, from within the event loop of the first modal box shown while it lives,
// posted as the session bus hands a program a client's call: the call then runs with the command
// that opened the box still waiting below it.
class WhenABoxIsUp : public QObject {
  public:
    explicit WhenABoxIsUp(std::function<void(QDialog&)> then) : then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    // The box it ran for; `shown` stays true once one was, after the box has gone too.
    QPointer<QDialog> box;
    bool shown = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isModal() && !shown) {
            shown = true;
            box = dialog;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!box.isNull())
                        then_(*box);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void(QDialog&)> then_;
};

}  // namespace orvane::testing
