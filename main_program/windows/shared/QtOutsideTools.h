#pragma once

#include <functional>
#include <memory>

#include "shell/OutsideTools.h"
#include "windows/shared/CadToolsClient.h"

namespace kallow {
struct MailAccount;
}

namespace orvdesk {

class Options;
class ProjectLender;

// How the CAD command reaches the bridge: the lender of this process's projects (none when there
// is no session bus), and how the bridge program is started when no one owns its name.
struct CadBridgeAccess {
    std::function<ProjectLender*()> lender;
    CadToolsClient::Starter starter = CadToolsClient::StartBridgeProgram;
    CadToolsClient::Waits waits{};
};

// The outside tools on Linux: the mail object, help, About and system information of the
// dialog library, programs started through QProcess, web pages through the prompt service, the
// CAD bridge over the session bus.
std::unique_ptr<OutsideTools> NewQtOutsideTools(CadBridgeAccess cad = {});

// The e-mail preferences as the mail object reads them, password from the keyring.
kallow::MailAccount MailAccountOf(const Options& options);

}  // namespace orvdesk
