#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zemtra {
class ZemtraSettings;
}

namespace orvdesk::dialogs {

// The script language (0 VBScript, 1 JScript, 2 PerlScript) of the two macro engines, as the
// Preferences dialog edits it. Set number 1 or 2.
class MacroLanguages {
  public:
    virtual ~MacroLanguages() = default;
    // False when the engine could not be made at start: its options are then disabled and
    // applying leaves it and its setting alone.
    virtual bool Exists(int set) const = 0;
    virtual std::int32_t Language(int set) const = 0;
    virtual void SetLanguage(int set, std::int32_t language) = 0;
};

// Until the controller holds live engines, each engine's language is the one the settings
// store started it with ("MacroLanguage1" / "MacroLanguage2", default 0) or the one last set.
// Seam: when the controller gains its engines, hand the dialogs an implementation that reads and
// writes each engine's own Language instead, reporting a missing engine through Exists.
class StoredMacroLanguages : public MacroLanguages {
  public:
    explicit StoredMacroLanguages(zemtra::ZemtraSettings& settings) : settings_(settings) {}
    bool Exists(int set) const override;
    std::int32_t Language(int set) const override;
    void SetLanguage(int set, std::int32_t language) override;

  private:
    zemtra::ZemtraSettings& settings_;
    std::array<std::optional<std::int32_t>, 2> set_;
};

}  // namespace orvdesk::dialogs
