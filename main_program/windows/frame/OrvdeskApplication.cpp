#include "windows/frame/OrvdeskApplication.h"

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/HelpKey.h"
#include "windows/shared/CommandPictures.h"

namespace orvdesk {

OrvdeskApplication::OrvdeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new HelpKey(this));
    // The command bar's branch picture stands for the program in every title bar; the branch
    // sheets show their own branch icons.
    setWindowIcon(CommandPictures::Picture(293, "Branch"));
}

bool OrvdeskApplication::notify(QObject* receiver, QEvent* event) {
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

}  // namespace orvdesk
