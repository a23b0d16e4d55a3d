#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fennick {

// A window of the CAD program, opaque to the caller; 0 is no window.
using CadWindowId = std::int64_t;

struct CadTopWindow {
    CadWindowId id = 0;
    std::string title;
};

// The CAD program's windows as the title block update reaches them: no automation call and no
// file, only its top-level windows, their titles, the keyboard focus and typed keys. Every call
// returns once the CAD program has taken it, so the next piece never overtakes the last one.
// Failures of the channel itself raise automation::Error.
class CadWindows {
  public:
    virtual ~CadWindows() = default;

    // The top-level windows of every running CAD program with their titles, the front one
    // first; empty when none runs.
    virtual std::vector<CadTopWindow> TopWindows() = 0;
    // Brings `window` forward and gives it the keyboard focus; false when it no longer exists.
    virtual bool BringForward(CadWindowId window) = 0;
    // Ends whatever command the CAD program runs in `window`, then runs `command` as a command
    // line.
    virtual void RunCommand(CadWindowId window, const std::string& command) = 0;
    // On the attribute dialog `dialog`: types `text` into the current attribute, every character
    // as itself, and moves on to the next attribute.
    virtual void EnterAttribute(CadWindowId dialog, const std::string& text) = 0;
    // Types `text` into the current (last) attribute the same way and confirms the dialog.
    virtual void ConfirmDialog(CadWindowId dialog, const std::string& text) = 0;

    // The stand-in CAD hosts on the session bus.
    static std::shared_ptr<CadWindows> OnSessionBus();
};

}  // namespace fennick
