#pragma once

#include <memory>

#include "shell/OutsideTools.h"

namespace kallow {
struct MailAccount;
}

namespace orvdesk {

class Options;

// The outside tools on Linux: the mail object, help, About and system information of the
// dialog library, programs started through QProcess, web pages through the prompt service. The
// CAD bridge and the report module are not there yet: making them fails, and the commands say so.
std::unique_ptr<OutsideTools> NewQtOutsideTools();

// The e-mail preferences as the mail object reads them, password from the keyring.
kallow::MailAccount MailAccountOf(const Options& options);

}  // namespace orvdesk
