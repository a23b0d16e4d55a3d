#include "windows/frame/OrvdeskApplication.h"

#include "shell/AppClass.h"
#include "shell/basDesign.h"
#include "shell/basExceptions.h"
#include "windows/frame/HelpKey.h"

namespace orvdesk {

OrvdeskApplication::OrvdeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new HelpKey(this));
}

bool OrvdeskApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!controller_ || !basExceptions::ExceptionFilterInstalled())
            throw;
        const automation::Error caught = basDesign::CurrentError();
        controller_->PromptError(
            automation::Error(basExceptions::kCrashCode, "MyExceptionFilter", caught.Description()),
            kSource);
        return false;
    }
}

}  // namespace orvdesk
