/*
 * Keeps the project's list of at most five frequencies and the optimize index into it. The list
 * counts from 1 while callers count from 0, so Item and Remove add 1. Removing a frequency or
 * moving the index marks the project dirty, and a new index also has the tap families sorted again
 * before the setting event goes out.
 */
#include "Frequencies.h"

#include <algorithm>

#include "ErrorHandler.h"
#include "Project.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

// The automation runtime's own "Invalid property value", which clients of the optimize index
// and of Remove have always received.
constexpr std::uint32_t kInvalidPropertyValue = 380;

[[noreturn]] void raiseInvalidPropertyValue(const std::string& source) {
    throw automation::Error(kInvalidPropertyValue, source, "Invalid property value");
}

}  // namespace

Frequencies::Frequencies() : items_(automation::KeyCompare::Text, "Brannoc.Frequencies") {}

std::int32_t Frequencies::Displayed() const {
    return static_cast<std::int32_t>(
        std::count_if(items_.begin(), items_.end(), [](const auto& f) { return f->Display(); }));
}

std::shared_ptr<Frequency> Frequencies::Item(std::int32_t index) const {
    return items_.Item(static_cast<long>(index) + 1);
}

void Frequencies::SetOptimize(std::int32_t value) {
    constexpr const char* kSource = "Brannoc.Frequencies.Optimize";
    // With three frequencies, 3 raises 380 here, while -1 goes on to the library's own number
    // below.
    if (value >= Count()) {
        raiseInvalidPropertyValue(kSource);
    }
    // The optimize index addresses the five-entry per-frequency stores.
    if (value < 0) {
        ErrorHandler::Raise(orvdErrorInvalidPropertyValue, kSource);
    }
    if (value == optimize_) {
        return;
    }
    optimize_ = value;
    if (const auto project = project_.lock()) {
        project->SetDirty(true);
        // Tap families are ordered by thru loss at the optimize frequency.
        project->SortTapFamilies();
        project->RaiseSettingChange(orvdSettingOptimizeFrequency);
    }
}

std::shared_ptr<Frequency> Frequencies::Add(std::int32_t mhz, const std::string& label,
                                            bool forward, bool design, bool display,
                                            bool calculate) {
    if (Count() >= kFrequencySlots) {
        ErrorHandler::Raise(orvdErrorInvalidUseOfMethod, "Brannoc.Frequencies.Add");
    }
    auto frequency = std::make_shared<Frequency>();
    // The project is set before the values, since the setters reach it to mark it dirty and raise
    // events.
    frequency->SetProject(project_.lock());
    items_.Add(frequency);
    frequency->SetMHz(mhz);
    frequency->SetLabel(label);
    frequency->SetForward(forward);
    frequency->SetDesign(design);
    frequency->SetDisplay(display);
    // Set last: switching calculation off also switches display off, whatever was passed for
    // display.
    frequency->SetCalculate(calculate);
    return frequency;
}

void Frequencies::Remove(std::int32_t index) {
    if (Count() == 1) {
        raiseInvalidPropertyValue("Brannoc.Frequencies.Remove");
    }
    items_.Remove(static_cast<long>(index) + 1);
    if (const auto project = project_.lock()) {
        project->SetDirty(true);
    }
    // Removing one of five while the index is 4 leaves four, so it moves to 3; otherwise it would
    // point past the end.
    if (optimize_ >= Count()) {
        SetOptimize(Count() - 1);
    }
}

}  // namespace brannoc
