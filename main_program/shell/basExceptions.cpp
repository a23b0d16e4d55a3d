// Interim: counts only; the handlers come with error reporting.
#include "basExceptions.h"

namespace orvdesk::basExceptions {

namespace {
int installed = 0;
}

std::string ExceptionName(std::uint32_t) {
    return {};
}
void InstallExceptionFilter() {
    ++installed;
}
void RemoveExceptionFilter() {
    if (installed > 0)
        --installed;
}
bool ExceptionFilterInstalled() {
    return installed > 0;
}

}  // namespace orvdesk::basExceptions
