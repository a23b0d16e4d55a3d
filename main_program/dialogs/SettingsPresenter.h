#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <brannoc/Brannoc.h>

namespace orvdesk::dialogs {

// One row of the frequency grid as its cells hold it; the check cells hold "1" or "0".
struct FreqRow {
    std::string mhz;
    std::string label;
    std::string reverse = "0";
    std::string design = "0";
    std::string display = "0";
    std::string calculate = "0";
};

// What the Project Settings dialog's controls hold.
struct SettingsValues {
    std::array<std::string, 7> info;  // txtInfo(0..6): Author .. Location, then Name
    std::int32_t levelUnits = 0;      // cboUnits(0) list index
    std::int32_t measureUnits = 0;    // cboUnits(1) list index
    std::array<FreqRow, 5> freq;
    std::array<std::string, 5> captions;    // lblFreq(i), the labels as stored
    std::array<std::string, 5> listLabels;  // entries of the line-EQ and optimize lists
    std::int32_t optimize = -1;
    std::int32_t eqHigh = -1;
    std::int32_t eqLow = -1;
    std::array<std::string, 5> startLev, minPort, maxPort, tapMargin, tap;
    std::string eqThreshold;
    std::string eqKeyin;
    std::string powIns;
    bool viewPowering = false;
    std::array<std::string, 128> tapSelect;
};

// What a key-in box's text names in the catalogue.
struct KeyinCheck {
    bool found = false;        // a coupler fit for the box: black; otherwise red and bold
    bool hasBranches = false;  // the EQ box named a coupler with more than one output
};

// The settings dialog's logic without its widgets.
class SettingsPresenter {
  public:
    enum class Result { Applied, Refused, Invalid };
    struct Outcome {
        Result result = Result::Applied;
        std::string field;    // the first value the model would refuse
        std::string message;  // what to tell the designer about it
    };

    explicit SettingsPresenter(std::shared_ptr<brannoc::Project> project)
        : project_(std::move(project)) {}

    // Project to controls, filling `values` in order; a failure raises with what was filled
    // before it kept.
    void RestoreSettings(SettingsValues& values) const;
    // Controls to project. Every value is checked before anything is written: a value the model
    // would refuse writes nothing and names its field. The boxes of a frequency that is not shown
    // are checked only when their text was changed from the project's value. Otherwise, when the
    // frequencies changed and the catalogue holds devices, `confirm` asks; No keeps frequencies and
    // settings but still stores the information texts.
    Outcome ApplySettings(const SettingsValues& values, const std::function<bool()>& confirm) const;

    // The label a frequency row will carry: its label, or its MHz value as text.
    static std::string GetFreqLabel(const FreqRow& row);
    // Whether a frequency row is one the design shows, and so gets its columns of per-frequency
    // boxes: its Display cell as the grid holds it, applied or not.
    static bool Shown(const FreqRow& row);
    // How a refusal names the tap port count of a drop count: "Tap Ports for 1 drop".
    static std::string TapPortsField(int drops);
    KeyinCheck CheckKeyin(const std::string& text, bool equalizer) const;
    static std::int32_t HelpTopic(std::int32_t tab) { return 9106 + tab; }

  private:
    std::shared_ptr<brannoc::Project> project_;
};

}  // namespace orvdesk::dialogs
