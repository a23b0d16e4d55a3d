#pragma once

#include <cstdint>
#include <string>

#include <automation/Error.h>

namespace orvdesk {

class AppClass;

// The traffic-light prompt behind AppClass::PromptError.
std::int32_t PromptErrorDialog(AppClass& app, const automation::Error& error,
                               const std::string& source);

}  // namespace orvdesk
