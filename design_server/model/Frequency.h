#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvdSettingsEnum.h"

namespace brannoc {

class Project;

// One design frequency. Display and Calculate are coupled so that a displayed frequency is always
// calculated. Every setter compares first and does nothing for an equal value; a change is stored
// before its SettingChange is raised, so handlers read the new value.
class Frequency {
  public:
    // The default member of the class.
    bool Calculate() const { return calculate_; }
    // Switching Calculate off switches Display off too.
    void SetCalculate(bool value);
    bool Design() const { return design_; }
    void SetDesign(bool value);
    bool Display() const { return display_; }
    // Switching Display on switches Calculate on too.
    void SetDisplay(bool value);
    bool Forward() const { return forward_; }
    void SetForward(bool value);
    const std::string& Label() const { return label_; }
    // Any other text counts as a change, one that differs only in letter case included.
    void SetLabel(const std::string& value);
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }
    bool Reverse() const { return !forward_; }
    void SetReverse(bool value);
    std::int32_t MHz() const { return mhz_; }
    // Clients are not told of a new MHz value.
    void SetMHz(std::int32_t value);

    // Library-internal.
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }

  private:
    // Marks the project changed, as every flag and text of a frequency is kept in the design
    // file, and announces the setting.
    void raiseSettingChange(orvdSettingsEnum setting) const;

    std::weak_ptr<brannoc::Project> project_;
    bool calculate_ = false;
    bool design_ = false;
    bool display_ = false;
    bool forward_ = false;
    std::string label_;
    std::int32_t mhz_ = 0;
};

}  // namespace brannoc
