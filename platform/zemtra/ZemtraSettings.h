#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zemtra {

// The settings store of every program of the suite: texts and numbers under a numbered section
// and a key, kept in one INI file in the per-user configuration folder (ORVANE_CONFIG_DIR
// overrides the folder). The store flag that callers pass is accepted for their sake; every value
// lives in the one per-user store.
//
// Several programs share the file, so every write re-reads it under a lock and replaces it
// atomically: one program never loses what another wrote meanwhile.
class ZemtraSettings {
  public:
    ZemtraSettings();
    explicit ZemtraSettings(std::filesystem::path file);

    void WriteText(std::int32_t section, std::string_view key, std::string_view value,
                   bool store = true);
    void WriteNumber(std::int32_t section, std::string_view key, std::int32_t value,
                     bool store = true);
    std::string ReadText(std::int32_t section, std::string_view key, std::string_view fallback,
                         bool store = true) const;
    // A stored value that is not a whole number reads as the default.
    std::int32_t ReadNumber(std::int32_t section, std::string_view key, std::int32_t fallback,
                            bool store = true) const;
    void DeleteKey(std::int32_t section, std::string_view key, bool store = true);

    // A window's position and size, in pixels, and whether it was maximized.
    struct Placement {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool maximized = false;
    };
    // Kept under "<key>Placement" (just "Placement" for a window's own, empty key).
    void SavePlacement(std::int32_t section, std::string_view key, const Placement& placement);
    std::optional<Placement> RestorePlacement(std::int32_t section, std::string_view key) const;

    // The installed data folder (ORVANE_DATA_DIR overrides), ending in a separator.
    static std::string ProgramFolder();
    // The per-user folder (ORVANE_CONFIG_DIR overrides), ending in a separator.
    static std::string UserFolder();
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return file_; }

  private:
    using Sections = std::map<std::int32_t, std::map<std::string, std::string>>;

    Sections read() const;
    // Runs `change` on the current contents under the file lock and writes the result back.
    template <typename Change>
    void update(Change&& change);

    std::filesystem::path file_;
};

}  // namespace zemtra
