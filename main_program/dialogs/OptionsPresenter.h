#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvdesk {
class AppClass;
}

namespace orvdesk::dialogs {

class MacroLanguages;

// What the Preferences dialog's controls hold: the boxes as typed text, the rest as values.
struct OptionsValues {
    // General
    std::string decimal = "0";
    std::string tapCutoff = "1";
    std::string branchName;
    std::string pathSeparator;
    std::int32_t hotKey = 0;
    std::int32_t hotKeyModifier = 0;
    std::int32_t startup = 0;  // optStartup index
    bool updates = false;
    bool sendErrors = false;
    bool sendErrorsEnabled = true;
    bool tip = false;
    // Display
    bool statusBar = false;
    bool insertMode = false;
    bool branchComments = false;
    bool icons = false;
    bool tapsPortLevels = false;
    std::array<bool, 3> warn{};  // traffic lights, save prompt, delete branch
    // Tool windows
    bool equipToolbox = false;
    bool itemDetail = false;
    bool results = false;
    bool diagram = false;
    bool graphShow = false;
    bool graph3D = false;
    bool graphLegend = false;
    std::int32_t graphInterval = 1;
    bool overview = false;
    bool iconsOV = false;
    // Files
    bool autoSave = false;
    std::string autoSaveMinutes = "1";
    bool retainBackup = false;
    std::string past = "1";
    // Colours, the working copy in list order
    std::array<std::int32_t, 9> colors{};
    // Macros: selected option per set, -1 for none; a missing engine's options are disabled
    std::array<std::int32_t, 2> language{0, 0};
    std::array<bool, 2> engine{true, true};
    // Email: txtMail(0..6) = user, organisation, address, SMTP, POP server, POP account, password
    std::array<std::string, 7> mail;
    std::int32_t encoding = 0;
    std::int32_t compression = 0;
    bool deleteRead = false;
    bool passwordKept = true;  // false: no keyring answers, the password lasts this run only
};

// The preferences dialog's logic without its widgets: loading every value from the owners and
// applying them back in the order the program relies on.
class OptionsPresenter {
  public:
    OptionsPresenter(AppClass& app, MacroLanguages& macros) : app_(app), macros_(macros) {}

    // Loads every value; a step that fails goes through the error prompt and leaves what
    // `current` held for it.
    OptionsValues PrefReset(const OptionsValues& current) const;
    // Writes every value back, changed or not.
    void Apply(const OptionsValues& values) const;
    // The message refusing the first number box that does not hold one whole number within its
    // range, written in the user's form; nothing when every box does. Apply needs none.
    static std::optional<std::string> Refusal(const OptionsValues& values);

    // The "&Restore Defaults" colours, in list order.
    static const std::array<std::int32_t, 9>& DefaultColors();
    // Help topic of a page 1..7.
    static std::int32_t HelpTopic(std::int32_t page) { return 9140 + page; }

  private:
    AppClass& app_;
    MacroLanguages& macros_;
};

}  // namespace orvdesk::dialogs
