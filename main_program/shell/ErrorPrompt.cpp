// Interim: logs and answers Ignore; the traffic-light dialog comes with error reporting.
#include "ErrorPrompt.h"

#include "basDesign.h"

namespace orvdesk {

std::int32_t PromptErrorDialog(AppClass&, const automation::Error& error,
                               const std::string& source) {
    basDesign::LogError(error, source);
    return 2;
}

}  // namespace orvdesk
