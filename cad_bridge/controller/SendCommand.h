#pragma once

#include <string>

namespace welmar {

class CadOptions;
class CommandTable;
class ICADProgram;
class ItemValues;

// What sending a command needs of the CAD controller.
class CommandHost {
  public:
    virtual ~CommandHost() = default;

    // The attached driver; null before the start and after the end.
    virtual ICADProgram* Driver() = 0;
    // Null after a command file failed its format check.
    virtual const CommandTable* Commands() const = 0;
    virtual const CadOptions& Options() const = 0;
    // Set once the designer chose the watched windows by hand.
    virtual bool ManualTargets() const = 0;
    // Brings the watched windows in line with the driver's action windows.
    virtual void RefreshTargets() = 0;

    // The built-in words.
    virtual void ShowSetOptions() = 0;
    virtual void PromptProject() = 0;
    virtual void LoadCommands() = 0;  // from the default file
    virtual void LoadLayers() = 0;    // from the default file
    virtual void ConfigSubclass() = 0;
};

// Sends one command key: a built-in "#" word runs here; any other key's text from the command
// table, its macros filled with the options and `item`'s values, goes to the driver. True when a
// command text reached the driver; a key that is not in the table, or whose macros fail, sends
// "ERROR_COMMAND_ERROR" instead. Failures are logged, never raised.
bool SendCommand(CommandHost& host, const std::string& command, const ItemValues* item);

}  // namespace welmar
