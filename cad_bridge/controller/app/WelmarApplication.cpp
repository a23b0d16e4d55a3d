#include "WelmarApplication.h"

#include <QSessionManager>

namespace welmar {
namespace {

bool dieArrived = false;

}  // namespace

WelmarApplication::WelmarApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Asked to keep its data before a log-out, the bridge has nothing to keep. Heard here, the
    // request no longer makes the toolkit close the windows first: a box closed so would let the
    // work it held (the start of the CAD program after the AutoCAD LT note) go on while the
    // session ends.
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
}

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
