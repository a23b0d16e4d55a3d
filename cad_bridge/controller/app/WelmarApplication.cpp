#include "WelmarApplication.h"

#include <QCoreApplication>

namespace welmar {
namespace {

bool dieArrived = false;

}  // namespace

WelmarApplication::WelmarApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool WelmarApplication::SessionManagerSaidDie() {
    return dieArrived;
}

bool WelmarApplication::fromSessionManager(const QObject* receiver, const QEvent* event) {
    // Qt's X platform reads the session manager's connection through a socket notifier owned by
    // an object of its own; the notifier's activation is the manager's message.
    if (event->type() != QEvent::SockAct || receiver == nullptr || receiver->parent() == nullptr)
        return false;
    return qstrcmp(receiver->parent()->metaObject()->className(), "QSmSocketReceiver") == 0;
}

bool WelmarApplication::notify(QObject* receiver, QEvent* event) {
    const bool fromManager = fromSessionManager(receiver, event);
    struct Handling {
        int* depth;
        ~Handling() {
            if (depth)
                --*depth;
        }
    } handling{fromManager ? &managerMessages_ : nullptr};
    if (fromManager)
        ++managerMessages_;
    return QApplication::notify(receiver, event);
}

bool WelmarApplication::event(QEvent* event) {
    // The manager's die is the one quit sent while its message is handled; the program's own
    // quits come from elsewhere.
    if (event->type() == QEvent::Quit && managerMessages_ > 0) {
        dieArrived = true;
        QCoreApplication::exit(0);
        return true;
    }
    return QApplication::event(event);
}

}  // namespace welmar
