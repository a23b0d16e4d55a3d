#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <automation/Collection.h>

#include "Frequency.h"

namespace brannoc {

class Project;

// Every per-frequency store of the model (settings, item and branch levels, device leg data)
// holds this many entries, frequency indexes 0 to 4.
inline constexpr std::int32_t kFrequencySlots = 5;

// The project's design frequencies, addressed by 0-based frequency index, and the optimize
// frequency by which the catalogue orders its taps.
class Frequencies {
  public:
    using const_iterator = automation::Collection<std::shared_ptr<Frequency>>::const_iterator;

    Frequencies();

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.Count()); }
    // How many frequencies are shown in the level columns.
    std::int32_t Displayed() const;
    // The frequency at a frequency index; error 9 outside 0..Count-1.
    std::shared_ptr<Frequency> Item(std::int32_t index) const;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    std::int32_t Optimize() const { return optimize_; }
    // Rebuilds the catalogue's tap families and raises SettingChange when the index changes.
    void SetOptimize(std::int32_t value);
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    // Appends a frequency, setting its values through its own setters (so they raise their
    // events). A sixth frequency is refused: it would have no slot in the per-frequency stores.
    std::shared_ptr<Frequency> Add(std::int32_t mhz, const std::string& label = {},
                                   bool forward = true, bool design = true, bool display = true,
                                   bool calculate = true);
    // Removes a frequency; the last one cannot go. Values stored per frequency elsewhere in the
    // model stay at their indexes.
    void Remove(std::int32_t index);

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }

  private:
    std::weak_ptr<brannoc::Project> project_;
    automation::Collection<std::shared_ptr<Frequency>> items_;
    std::int32_t optimize_ = 0;
};

}  // namespace brannoc
