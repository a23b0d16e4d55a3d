/*
 * Routes one command key either to a built-in action of the host or, as expanded text, to the CAD
 * driver. For driver commands the watched windows are refreshed first, then the key is looked up
 * and its macros filled, and then the driver is called.
 */
#include "SendCommand.h"

#include <automation/TextCompare.h>

#include "CommandTables.h"
#include "ExpandMacros.h"
#include "drivers/ICADProgram.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

const char* const kSendCommandSource = "WelmarclsCAD.SendCommand";

void runBuiltIn(CommandHost& host, const std::string& word) {
    const auto is = [&](const char* name) { return automation::EqualsNoCase(word, name); };
    if (is("#MapOptions"))
        host.ShowSetOptions();
    else if (is("#SetProject"))
        host.PromptProject();
    else if (is("#ReloadCmds"))
        host.LoadCommands();
    else if (is("#ReloadLyrs"))
        host.LoadLayers();
    else if (is("#Config"))
        host.ConfigSubclass();
}

}  // namespace

bool SendCommand(CommandHost& host, const std::string& command, const ItemValues* item) {
    try {
        ICADProgram* driver = host.Driver();
        if (!driver || command.empty())
            return false;
        // "#ExportData" is the one "#" word that goes on to the command table. The others return
        // false even when their action ran, and an unknown one does nothing.
        if (command.front() == '#' && !automation::EqualsNoCase(command, "#ExportData")) {
            runBuiltIn(host, command);
            return false;
        }
        if (!host.ManualTargets())
            host.RefreshTargets();

        std::string text;
        bool found = false;
        // `found` is set only after the expansion succeeded, so a missing table, a missing key and
        // a failed macro all take the error path below.
        try {
            const CommandTable* commands = host.Commands();
            if (const std::string* filed = commands ? commands->Find(command) : nullptr) {
                text = ExpandMacros(*filed, host.Options(), item);
                found = true;
            }
        } catch (...) {
            // An item value that cannot be read fails the whole command, as an unknown key does.
        }
        try {
            if (!found) {
                driver->DoCommand("ERROR_COMMAND_ERROR", host.Options(), nullptr);
                return false;
            }
            // An error raised here is dropped, and the result is still true.
            driver->DoCommand(text, host.Options(), item);
        } catch (...) {
            // What the driver makes of the text is its own affair.
        }
        return found;
    } catch (...) {
        CadBridge::LogError(kSendCommandSource);
        return false;
    }
}

}  // namespace welmar
