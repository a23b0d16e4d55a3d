#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace welmar {

class CadOptions;
class ItemValues;
class LayerTable;

// What a driver may ask of the CAD controller it is attached to, until its Quit.
class DriverHost {
  public:
    virtual ~DriverHost() = default;
    // The layer table; null when the layer file failed to load.
    virtual const LayerTable* Layers() const = 0;
    virtual void CompileExportFiles(const std::string& drawingName) = 0;
};

// The contract of a CAD program driver. Creating a driver detects the installed program, so
// Name, Path and Version can be read at once; an empty Version means it is not installed.
class ICADProgram {
  public:
    virtual ~ICADProgram() = default;

    // The program's windows whose clicks and keys belong to the driver (drawing view, command
    // line); the controller watches them besides the main window.
    virtual std::vector<WindowHandle> ActionHWnds() = 0;
    // The CAD main window; 0 while not attached.
    virtual WindowHandle hwnd() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string Path() const = 0;
    virtual std::string Version() const = 0;
    // Finds the running program or starts it, and keeps `cad` for call-backs until Quit.
    virtual void Attach(DriverHost& cad) = 0;
    // Types or runs one command text whose macros are already expanded; `item` may be null.
    virtual void DoCommand(const std::string& command, const CadOptions& options,
                           const ItemValues* item) = 0;
    // A left button released in a watched window other than the main window: the key state and
    // position of the press.
    virtual void DoClick(std::int32_t button, std::int16_t x, std::int16_t y) = 0;
    // A character typed in a watched window other than the main window (13 Enter, 27 Escape).
    virtual void DoKeyPress(std::int32_t keyAscii) = 0;
    // The controller ends: drop it. The CAD program keeps running.
    virtual void Quit() = 0;
    // True while a command's text is still being typed (not while it waits for the designer at
    // a pause): a command started now would cut it short.
    virtual bool Typing() const { return false; }
    // True while a command is under way: being typed, or waiting for the designer at a pause. A
    // pick queued behind it waits for its end rather than cancel it.
    virtual bool Busy() const { return Typing(); }
};

}  // namespace welmar
