#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ICADProgram.h"

namespace welmar {

class CadOptions;

// What "CAD Interface Selection" shows and stores: the three CAD programs with the name, version
// and path their drivers find, a disabled "Basic" choice and a program path box. The choice is
// written to the controller's options on OK only.
class CadSettingsPresenter {
  public:
    // A new driver for an interface value, as the controller makes one.
    using DriverFactory = std::function<std::unique_ptr<ICADProgram>(std::int32_t)>;

    struct Choice {
        std::string caption;
        std::string path;  // the framed label under the option (the three programs)
        bool enabled = true;
    };

    CadSettingsPresenter(CadOptions& options, DriverFactory newDriver,
                         std::function<std::string()> registeredPath);

    // Options 1 to 4: AutoCAD, AutoCAD LT, IntelliCAD 98, Basic.
    const Choice& Option(std::int32_t index) const { return choices_.at(index - 1); }
    std::int32_t Chosen() const { return chosen_; }
    void SetChosen(std::int32_t index) { chosen_ = index; }
    const std::string& ProgramPath() const { return programPath_; }
    void SetProgramPath(std::string path) { programPath_ = std::move(path); }

    // The detection runs at the dialog's first activation in the program's run; every later
    // activation leaves the controls as they are.
    void Activate();
    // Stores the chosen option's index; true when the AutoCAD LT note is to be shown.
    bool Ok();

    // The program's run starts again: the next activation detects (a new run, and tests).
    static void ForgetDetection();

    static constexpr const char* kNoteTitle = "AutoCAD LT Note (IMPORTANT)";
    static std::string NoteText();

  private:
    CadOptions& options_;
    DriverFactory newDriver_;
    std::function<std::string()> registeredPath_;
    std::array<Choice, 4> choices_;
    std::int32_t chosen_ = 1;
    std::string programPath_;
};

}  // namespace welmar
