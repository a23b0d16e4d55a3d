/*
 * Fills the CAD interface dialog by making one driver after another and asking each for its
 * version, name and path. The detection mark belongs to the process, not to a presenter, so a
 * second presenter keeps its initial captions unless ForgetDetection runs first. Choices live in
 * the presenter until Ok writes the selected index to the options.
 */
#include "CadSettingsPresenter.h"

#include <zemtra/ZemtraSettings.h>

#include "controller/CadOptions.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

// One run of the program detects once: drivers are slow to make and the dialog can come back
// after a failed start.
bool detected = false;

}  // namespace

CadSettingsPresenter::CadSettingsPresenter(CadOptions& options, DriverFactory newDriver,
                                           std::function<std::string()> registeredPath)
    : options_(options),
      newDriver_(std::move(newDriver)),
      registeredPath_(std::move(registeredPath)),
      choices_{Choice{"AutoCAD", {}, true}, Choice{"AutoCAD LT", {}, true},
               Choice{"IntelliCAD 98", {}, true},
               Choice{"Basic (use application's menu):", {}, false}} {}

void CadSettingsPresenter::ForgetDetection() {
    detected = false;
}

std::string CadSettingsPresenter::NoteText() {
    // The blank map ships as a DXF drawing in the data folder's Symbols folder, where the CAD
    // program's File > Open starts.
    return "Start each new drawing with BLANKMAP.dxf (in " + zemtra::ZemtraSettings::ProgramFolder() +
           "Symbols)" + " in order to ensure that all of the Orvane layers are available." +
           " Commands will fail unless these layers are present" +
           " BLANKMAP can also be inserted into an existing drawing to import its layers.";
}

void CadSettingsPresenter::Activate() {
    if (detected)
        return;
    // Set before the work starts, so a detection that fails part way is not repeated at the next
    // activation.
    detected = true;
    constexpr const char* kSource = "frgCADSettings.Activate";
    std::int32_t stored = 0;
    try {
        stored = options_.CadInterface();
        const std::string storedPath = options_.CadProgramPath();
        // The stored path counts only together with interface value 99; otherwise the box shows
        // the registered path.
        programPath_ = stored == 99 && !storedPath.empty() ? storedPath : registeredPath_();
    } catch (...) {
        CadBridge::LogError(kSource);
    }
    static const char* const kShortNames[] = {"AutoCAD", "AutoCAD LT", "IntelliCAD"};
    for (std::int32_t i = 1; i <= 3; ++i) {
        std::unique_ptr<ICADProgram> driver;
        std::string version;
        try {
            driver = newDriver_(i);
            if (driver)
                version = driver->Version();
        } catch (...) {
            // A driver that cannot be made or read counts as not installed.
            version.clear();
        }
        Choice& choice = choices_[static_cast<std::size_t>(i - 1)];
        if (!version.empty()) {
            // Name is read before the caption is assigned, so if it raises, the caption set in the
            // constructor stays and the option remains enabled.
            try {
                choice.caption = driver->Name() + " (" + version + "):";
                choice.path = driver->Path();
            } catch (...) {
            }
        } else {
            // Moves the selection past a missing program; with 1 and 2 both missing it goes from 1
            // to 2 to 3 as the loop advances.
            if (chosen_ == i)
                chosen_ = i + 1;
            choice.caption = std::string(kShortNames[i - 1]) + " (not found)";
            choice.enabled = false;
        }
    }
    // Comes after the loop so that a stored choice from 1 to 4 replaces the fallback found there.
    if (stored >= 1 && stored <= 4)
        chosen_ = stored;
}

bool CadSettingsPresenter::Ok() {
    try {
        options_.SetCadInterface(chosen_);
        return options_.CadInterface() == 2;
    } catch (...) {
        CadBridge::LogError("frgCADSettings.Action_Click");
        return false;
    }
}

}  // namespace welmar
