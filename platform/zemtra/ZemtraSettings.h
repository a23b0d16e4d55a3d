#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
// atomically: one program never loses what another wrote meanwhile. A write changes only the
// line of its key: sections, comments and lines the store does not understand stay as they were,
// and so do the file's encoding (UTF-8 with or without a byte-order mark, UTF-16), the end of
// each line, its mode and owner; a symbolic link stays a link and its target gets the change.
// Keys are matched with blanks around the "=" and at the end of the line allowed, as hand-edited
// files have them. Writing the value a key already holds leaves the file untouched, and so does
// writing back the default that a read gave for a stored value it could not take: the user's
// text stays until the user changes the setting, or accepts the default (Accept).
//
// The file is read and parsed once and read again only when it changed; a key is found without
// walking the file. Writes made while a Batch is open reach the file together, in one
// replacement, when it ends.
//
// A file that cannot be read (a folder or named pipe in its place, no permission, a failed read)
// is never
// replaced: reads give the defaults, writes raise naming the file, and the problem is reported
// once per file to the problem handler. A file the user made read-only is not replaced either.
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
    // A whole number that must lie within lowest to highest. A stored value that is no whole
    // number or lies outside reads as the default, and the problem handler is told which setting
    // of which file holds what.
    std::int32_t ReadNumberWithin(std::int32_t section, std::string_view key, std::int32_t fallback,
                                  std::int32_t lowest, std::int32_t highest,
                                  bool store = true) const;
    void DeleteKey(std::int32_t section, std::string_view key, bool store = true);

    // The user has accepted the value a read gave for the key: the next write of it stands, even
    // when it is the default that replaced a stored text the read could not take.
    void Accept(std::int32_t section, std::string_view key);

    // While one is open, the writes and removals of this store (and of its copies) are kept and
    // read back from memory; the file is replaced once, when the outermost batch ends, with each
    // change made again on the file as it is then, so that what another program wrote meanwhile
    // stays. End raises what the write raises; a batch ended by its destructor reports a failure
    // to the problem handler only.
    class Batch {
      public:
        explicit Batch(ZemtraSettings& settings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void End();

      private:
        ZemtraSettings& settings_;
        bool ended_ = false;
    };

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

    // Told, once per file and problem, why the settings file cannot be read or written, in words
    // for the user. The desktop programs show it; the default writes it to standard error.
    using ProblemHandler = std::function<void(const std::string& message)>;
    static void SetProblemHandler(ProblemHandler handler);

    // The parsed file; defined in the source.
    struct Document;

    // The file as last parsed, and the values a read replaced by its default; defined in the
    // source.
    struct State;

  private:
    // The file's contents, parsed again only when its bytes changed since the last read, so
    // that a program reading its settings one by one parses the file once.
    std::shared_ptr<const Document> read() const;
    // Runs `change` on the current contents under the file lock and writes the result back when
    // `change` says it changed something.
    template <typename Change>
    void update(Change&& change);
    // Writes `value` to the key, or removes the key when there is none; kept for later while a
    // batch is open.
    void change(std::int32_t section, std::string_view key, std::optional<std::string_view> value);
    // Notes that a read gave `fallback` in place of the stored text it could not take.
    void rememberReplaced(std::int32_t section, std::string_view key, const std::string& stored,
                          std::int32_t fallback) const;

    std::filesystem::path file_;
    std::shared_ptr<State> state_;
};

}  // namespace zemtra
