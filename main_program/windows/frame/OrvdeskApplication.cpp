#include "windows/frame/OrvdeskApplication.h"

#include <QThread>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/HelpKey.h"
#include "windows/shared/CommandPictures.h"
#include "windows/shared/LostWindows.h"

namespace orvdesk {

OrvdeskApplication::OrvdeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new HelpKey(this));
    // The command bar's branch picture stands for the program in every title bar; the branch
    // sheets show their own branch icons.
    setWindowIcon(CommandPictures::Picture(293, "Branch"));
    lostWindows_ = std::make_unique<LostWindows>();
}

OrvdeskApplication::~OrvdeskApplication() = default;

bool OrvdeskApplication::notify(QObject* receiver, QEvent* event) {
    // Events of the bus's own thread are not the program's handling.
    const bool own = QThread::currentThread() == thread();
    const bool fromManager = own && fromSessionManager(receiver, event);
    struct Handling {
        std::vector<int>* levels;
        std::vector<std::size_t>* managerMessages;
        ~Handling() {
            if (levels)
                levels->pop_back();
            if (managerMessages)
                managerMessages->pop_back();
        }
    } handling{own ? &loopsAtHandling_ : nullptr, fromManager ? &managerMessages_ : nullptr};
    if (own)
        loopsAtHandling_.push_back(QThread::currentThread()->loopLevel());
    if (fromManager)
        managerMessages_.push_back(loopsAtHandling_.size() - 1);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!controller_ || !UnhandledFaults::ExceptionFilterInstalled())
            throw;
        const automation::Error caught = MainProgram::CurrentError();
        controller_->PromptError(automation::Error(UnhandledFaults::kCrashCode, "MyExceptionFilter",
                                                   caught.Description()),
                                 kSource);
        return false;
    }
}

bool OrvdeskApplication::fromSessionManager(const QObject* receiver, const QEvent* event) {
    // Qt's X platform reads the session manager's connection through a socket notifier owned by
    // an object of its own; the notifier's activation is the manager's message.
    if (event->type() != QEvent::SockAct || receiver == nullptr || receiver->parent() == nullptr)
        return false;
    return qstrcmp(receiver->parent()->metaObject()->className(), "QSmSocketReceiver") == 0;
}

bool OrvdeskApplication::event(QEvent* event) {
    // The manager's die is the one quit sent straight from its message; a quit of the program's
    // own (the last window closed, an automation server gone idle) comes from elsewhere.
    if (event->type() == QEvent::Quit && endOnDie_ && loopsAtHandling_.size() >= 2 &&
        !managerMessages_.empty() && managerMessages_.back() == loopsAtHandling_.size() - 2) {
        endOnDie_();
        return true;
    }
    return QApplication::event(event);
}

bool OrvdeskApplication::HandledStraightFromTheProgramsLoop() const {
    if (QThread::currentThread() != thread())
        return false;
    // The outermost event while the program's own loop runs, and not code of `main` that lets
    // events run before it.
    return loopsAtHandling_.size() == 1 && QThread::currentThread()->loopLevel() > 0;
}

}  // namespace orvdesk
