#include "Adaptor.h"

#include <QJSEngine>

namespace orvdesk {

namespace {
// Members run one at a time on the user-interface thread, so one slot is enough.
std::optional<automation::Error>& pendingError() {
    static std::optional<automation::Error> error;
    return error;
}
}  // namespace

Adaptor::Adaptor(AdaptorSet& set) : QObject(&set), set_(set) {}

std::optional<automation::Error> Adaptor::TakeError() {
    auto error = std::move(pendingError());
    pendingError().reset();
    return error;
}

void Adaptor::fail(const automation::Error& error) const {
    pendingError() = error;
    // A script sees the failure as a thrown error; its engine reads the number and source back
    // from the pending error.
    if (QJSEngine* engine = qjsEngine(this))
        engine->throwError(QJSValue::GenericError, QString::fromStdString(error.Description()));
}

void RaiseRemoved(const char* source, const char* what) {
    throw automation::Error(automation::platform_error::ObjectNotSet, source,
                            std::string("The ") + what + " was removed from the project.");
}

}  // namespace orvdesk
