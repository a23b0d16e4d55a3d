/*
 * Keeps the user's preferences in one Values struct, which a table ties to their places in the
 * settings store. The constructor reads the rows marked for reading and then fetches the mail
 * password from the secret store; the destructor, Store and Accept walk the same table to write
 * the values back. In between, setters change the struct, and the settings store learns of it only
 * at the next write, while the password goes to the secret store as it is set. Setters with a
 * visible effect also call the main form, the windows or the project, once SetAppObject has
 * supplied the controller.
 */
#include "Options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <zemtra/ZemtraSettings.h>

#include "AppClass.h"
#include "AppWindows.h"
#include "Forms.h"
#include "MainProgram.h"
#include "SecretStore.h"
#include "shell/ProgramSection.h"

namespace orvdesk {

// Each field starts as false, zero or empty, and stays so until a read or a setter fills it. All
// but EmailPOPPassword have a row in kPreferences; a new field needs one too, or it is neither
// read nor written.
struct Options::Values {
    bool AutoSave{};
    // Held in 16 bits: a larger value keeps only its low bits, as the preference always has.
    std::int16_t AutoSaveInterval{};
    std::string BranchDefaultName;
    bool BranchShowComments{};
    bool BranchShowIcons{};
    bool CheckUpdates{};
    std::int32_t ColorInSpec{};
    std::int32_t ColorInSpecActive{};
    std::int32_t ColorInSpecPower{};
    std::int32_t ColorInSpecTap{};
    std::int32_t ColorMarginalUnder{};
    std::int32_t ColorMarginalOver{};
    std::int32_t ColorOutOfSignal{};
    std::int32_t ColorOverSpec{};
    std::int32_t ColorUnderSpec{};
    std::int32_t Decimals{};
    std::string EmailAddress;
    std::int32_t EmailAttachmentEncoding{};
    std::int32_t EmailCompressionLevel{};
    bool EmailDeleteFromServer{};
    std::string EmailOrganization;
    std::string EmailPOPAccount;
    std::string EmailPOPPassword;
    std::string EmailPOPServer;
    std::string EmailSMTPServer;
    std::string EmailUserName;
    bool Graph3D{};
    std::int32_t GraphInterval{};
    bool GraphLegend{};
    std::int32_t HotKey{};
    std::int32_t HotKeyModifier{};
    bool InsertMode{};
    bool OverviewShowIcons{};
    std::string PathSeparator;
    bool RetainBackup{};
    std::int32_t StartupOption{};
    bool Statusbar{};
    bool TapsShowPortLevels{};
    bool TipOfTheDay{};
    bool UploadErrors{};
    bool WarnDeleteBranch{};
    bool WarnSaveProject{};
    bool WarnTrafficLights{};
};

namespace {

using Values = Options::Values;

// The field's type is how the preference is stored: a Boolean as the number -1 or 0 (any
// number but 0 reads as on), a 16- or 32-bit number, or a text.
using Field = std::variant<bool Values::*, std::int16_t Values::*, std::int32_t Values::*,
                           std::string Values::*>;

// The implicit constructors let a table row give its default as a bare number or a bare text. The
// half not given stays 0 or empty.
struct Default {
    constexpr Default(std::int32_t value) : number(value) {}
    constexpr Default(const char* value) : text(value) {}
    std::int32_t number = 0;
    std::string_view text;
};

constexpr std::int32_t kOn = -1;
constexpr std::int32_t kOff = 0;
constexpr std::int32_t kMail = 10;  // the e-mail account

// One row of the table. `name` is the property name that refuseOutside looks up and reports, while
// `section` and `key` locate the stored value and may be worded differently: Decimals is stored
// under "Decimal Display". The fallback must suit the field's type, a text for strings and a
// number for the rest, because readPreference takes the half that the field calls for. When a row
// is added, the count in the type of kPreferences has to grow with it.
struct Preference {
    const char* name;
    std::int32_t section;
    const char* key;
    Field field;
    Default fallback;
    // The controller reads "Default Branch Name" itself (its default is a string-table text);
    // it is only written back here.
    bool readAtStart = true;
    // The values a number may take: one outside is named to the user and reads as the default,
    // and setting one is refused.
    std::optional<std::pair<std::int32_t, std::int32_t>> range = std::nullopt;
};

// A colour is 24 bits of blue, green and red.
constexpr std::pair<std::int32_t, std::int32_t> kColor{0, 0xFFFFFF};

// Every preference, in the order they are read. The in-spec colours of actives and taps use each
// other's key; stored values still come back to the property that wrote them. The POP password
// is not here: it lives in the keyring.
const std::array<Preference, 42> kPreferences{{
    {"AutoSave", kProgramSection, "AutoSave", &Values::AutoSave, kOff},
    {"AutoSaveInterval", kProgramSection, "AutoSave Min.", &Values::AutoSaveInterval, 10},
    {"BranchShowComments", kProgramSection, "Branch Comments", &Values::BranchShowComments, kOn},
    {"BranchShowIcons", kProgramSection, "Icons", &Values::BranchShowIcons, kOn},
    {"CheckUpdates", kProgramSection, "Check for updates", &Values::CheckUpdates, kOn},
    {"ColorInSpec", kProgramSection, "ColorInSpec", &Values::ColorInSpec, 0xFFFFFF, true, kColor},
    {"ColorInSpecTap", kProgramSection, "ColorInSpecActive", &Values::ColorInSpecTap, 0xF0FFE0,
     true, kColor},
    {"ColorInSpecActive", kProgramSection, "ColorInSpecTap", &Values::ColorInSpecActive, 0xFFF0E0,
     true, kColor},
    {"ColorInSpecPower", kProgramSection, "ColorInSpecPower", &Values::ColorInSpecPower, 0xF0E0FF,
     true, kColor},
    {"ColorOverSpec", kProgramSection, "ColorOverSpec", &Values::ColorOverSpec, 0xFFFF00, true,
     kColor},
    {"ColorUnderSpec", kProgramSection, "ColorUnderSpec", &Values::ColorUnderSpec, 0x0000FF, true,
     kColor},
    {"ColorOutOfSignal", kProgramSection, "ColorOutOfSignal", &Values::ColorOutOfSignal, 0xD0D0D0,
     true, kColor},
    {"ColorMarginalUnder", kProgramSection, "ColorMarginalUnder", &Values::ColorMarginalUnder,
     0x00FFFF, true, kColor},
    {"ColorMarginalOver", kProgramSection, "ColorMarginalOver", &Values::ColorMarginalOver,
     0x00FFFF, true, kColor},
    {"Decimals",
     kProgramSection,
     "Decimal Display",
     &Values::Decimals,
     orvdDecimal2,
     true,
     {{0, 4}}},
    {"EmailUserName", kMail, "Username", &Values::EmailUserName, ""},
    {"EmailOrganization", kMail, "Organization", &Values::EmailOrganization, ""},
    {"EmailAddress", kMail, "Address", &Values::EmailAddress, ""},
    {"EmailSMTPServer", kMail, "SMTP Server", &Values::EmailSMTPServer, ""},
    {"EmailPOPServer", kMail, "POP Server", &Values::EmailPOPServer, ""},
    {"EmailPOPAccount", kMail, "POP Account", &Values::EmailPOPAccount, ""},
    {"EmailDeleteFromServer", kMail, "Delete From Server", &Values::EmailDeleteFromServer, kOff},
    {"EmailAttachmentEncoding",
     kMail,
     "Attachment Encoding",
     &Values::EmailAttachmentEncoding,
     0,
     true,
     {{0, 3}}},
    {"EmailCompressionLevel", kMail, "Compression Level", &Values::EmailCompressionLevel, 9},
    {"GraphLegend", kProgramSection, "Graph Legend", &Values::GraphLegend, kOn},
    {"Graph3D", kProgramSection, "Graph Type", &Values::Graph3D, kOff},
    {"GraphInterval",
     kProgramSection,
     "Graph Interval",
     &Values::GraphInterval,
     1000,
     true,
     {{1, 2000}}},
    {"HotKey", kProgramSection, "HotKey", &Values::HotKey, 67},
    {"HotKeyModifier", kProgramSection, "HotKey Modifier", &Values::HotKeyModifier, 6},
    {"InsertMode", kProgramSection, "Insert Mode", &Values::InsertMode, kOn},
    {"OverviewShowIcons", kProgramSection, "Icons Overview", &Values::OverviewShowIcons, kOn},
    {"PathSeparator", kProgramSection, "Path Separator", &Values::PathSeparator, ":"},
    {"RetainBackup", kProgramSection, "RetainBackup", &Values::RetainBackup, kOn},
    {"StartupOption",
     kProgramSection,
     "Program Startup",
     &Values::StartupOption,
     orvdStartupPrompt,
     true,
     {{orvdStartupPrompt, orvdStartupNewProject}}},
    {"Statusbar", kProgramSection, "Status Bar", &Values::Statusbar, kOn},
    {"TapsShowPortLevels", kProgramSection, "Taps Show Port Levels", &Values::TapsShowPortLevels,
     kOn},
    {"TipOfTheDay", kProgramSection, "Tip of the Day", &Values::TipOfTheDay, kOn},
    {"UploadErrors", kProgramSection, "Upload errors", &Values::UploadErrors, kOn},
    {"WarnDeleteBranch", kProgramSection, "Warn Delete Branch", &Values::WarnDeleteBranch, kOn},
    {"WarnSaveProject", kProgramSection, "Warn Save Project", &Values::WarnSaveProject, kOn},
    {"WarnTrafficLights", kProgramSection, "Traffic Lights", &Values::WarnTrafficLights, kOff},
    {"BranchDefaultName", kProgramSection, "Default Branch Name", &Values::BranchDefaultName, "",
     false},
}};

// A number outside the range of its preference is refused before anything is stored, so that
// no window shows what the preferences would not read back.
void refuseOutside(std::string_view name, std::int32_t value) {
    // Rows are matched by property name, and a name without a row or without a range passes
    // unchecked, so callers must spell it as the table does. Both ends are allowed: GraphInterval
    // takes 1 and 2000, while 0 and 2001 raise error 380.
    for (const auto& p : kPreferences)
        if (p.range && name == p.name && (value < p.range->first || value > p.range->second))
            throw automation::Error(380, "Orvdesk.Options." + std::string(name),
                                    "Invalid property value");
}
// Lets the setter macro make the same call for every type. A 32-bit number goes straight to the
// overload above, which wins over a template on an equal match.
template <typename T>
void refuseOutside(std::string_view name, const T& value) {
    // Booleans and texts have no range and fall through. An enum is not an integral type either,
    // so it would pass unchecked here; setters that take one cast it to a number first.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        refuseOutside(name, static_cast<std::int32_t>(value));
}

// Joins several lambdas into one callable, so that std::visit picks the one whose parameter is the
// member pointer type held by the field.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Fills the one field of `v` that the row points to, converting by the field's type. Errors from
// the store are left to the caller, which decides whether the other rows go on.
void readPreference(const zemtra::ZemtraSettings& settings, const Preference& p, Values& v) {
    std::visit(Overloaded{
                   [&](bool Values::*f) {
                       v.*f = settings.ReadNumber(p.section, p.key, p.fallback.number, true) != 0;
                   },
                   [&](std::int16_t Values::*f) {
                       // The cast keeps the low 16 bits: a stored 65546, which is 65536 + 10,
                       // reads as 10.
                       v.*f = static_cast<std::int16_t>(
                           settings.ReadNumber(p.section, p.key, p.fallback.number, true));
                   },
                   [&](std::int32_t Values::*f) {
                       // Only 32-bit fields honour the range of a row, so a range on a field of
                       // another type would have no effect on reading.
                       v.*f = p.range
                                  ? settings.ReadNumberWithin(p.section, p.key, p.fallback.number,
                                                              p.range->first, p.range->second, true)
                                  : settings.ReadNumber(p.section, p.key, p.fallback.number, true);
                   },
                   [&](std::string Values::*f) {
                       v.*f = settings.ReadText(p.section, p.key, p.fallback.text, true);
                   },
               },
               p.field);
}

// The mirror of readPreference, using the same section and key, so a value comes back to the field
// it was written from.
void writePreference(zemtra::ZemtraSettings& settings, const Preference& p, const Values& v) {
    std::visit(
        Overloaded{
            [&](bool Values::*f) {
                // On is normalised to -1: a stored 1 reads as on and is written back as -1.
                settings.WriteNumber(p.section, p.key, v.*f ? kOn : kOff, true);
            },
            [&](std::int16_t Values::*f) { settings.WriteNumber(p.section, p.key, v.*f, true); },
            [&](std::int32_t Values::*f) { settings.WriteNumber(p.section, p.key, v.*f, true); },
            [&](std::string Values::*f) { settings.WriteText(p.section, p.key, v.*f, true); },
        },
        p.field);
}

constexpr const char* kReadSource = "Orvdesk.Options.Class_Initialize";
// Where earlier versions kept the password, enciphered with a key built into the program.
constexpr const char* kLegacyPasswordKey = "POP Password";

}  // namespace

// The struct has to exist before read fills it. The controller is still null at this point, so
// reading never touches a window.
Options::Options(zemtra::ZemtraSettings& settings, std::shared_ptr<SecretStore> secrets)
    : settings_(settings), secrets_(std::move(secrets)), values_(std::make_unique<Values>()) {
    read();
}

// An exception leaving a destructor would end the program, which is one more reason why write
// swallows the failure of a single preference.
Options::~Options() {
    write();
}

// Runs once, from the constructor, in three stages: the table rows, the password left in the
// settings file, then the password from the secret store. Each stage catches and logs its own
// errors, so trouble in one does not keep the next from running.
void Options::read() {
    for (const auto& preference : kPreferences) {
        if (!preference.readAtStart)
            continue;
        // The trap sits inside the loop, so a row that fails is logged and the rows after it are
        // still read. Its field keeps the false, zero or empty value it was made with.
        try {
            readPreference(settings_, preference, *values_);
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), kReadSource);
        }
    }
    MainProgram::DecimalSeparator = MainProgram::UserDecimalSeparator();

    // A password left in the settings file by an earlier version is a secret in a plain file:
    // it goes, whatever its value, and the designer enters it again.
    try {
        // A marker handed in as the default, to tell a missing key from one stored with an empty
        // text. With an empty default the two would look alike and the empty entry would stay in
        // the file.
        constexpr std::string_view absent = "\x01";
        if (settings_.ReadText(kMail, kLegacyPasswordKey, absent, true) != absent) {
            // The key is deleted before the event is logged, so the log speaks of a removal that
            // has been carried out. The old value itself is neither kept nor logged.
            settings_.DeleteKey(kMail, kLegacyPasswordKey, true);
            MainProgram::LogEvent(0, kReadSource,
                                  "The mail password was removed from the settings file; enter it "
                                  "again in the preferences to keep it in the keyring");
        }
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kReadSource);
    }
    // A keyring that fails here costs only the password, which stays empty; one that has no entry
    // gives an empty password too. Either way the preferences are usable.
    try {
        values_->EmailPOPPassword = secrets_->Lookup(kPopPasswordSecret).value_or("");
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), kReadSource);
    }
}

void Options::write() const {
    // One write of the store for all of them: the file is replaced once, not once a preference.
    zemtra::ZemtraSettings::Batch batch(settings_);
    // readAtStart is not looked at here, so the default branch name is written as well, with
    // whatever SetBranchDefaultName last stored.
    for (const auto& preference : kPreferences) {
        try {
            writePreference(settings_, preference, *values_);
        } catch (...) {
            // One failed key must not cost the others.
        }
    }
}

// Differs from write in that nothing is caught: the first row that fails ends the loop and its
// error reaches the caller, so the dialog's confirmation cannot fail unnoticed. The password has
// no row and is not part of this; its setter has already passed it on.
void Options::Accept() {
    zemtra::ZemtraSettings::Batch batch(settings_);
    for (const auto& preference : kPreferences) {
        // The store is told that the key is accepted before the value is written, so that a
        // default standing in for an unusable stored value goes out as well.
        settings_.Accept(preference.section, preference.key);
        writePreference(settings_, preference, *values_);
    }
    // Ended by an explicit call, where write leaves it to the destructor, since an error raised
    // here can still reach the caller.
    batch.End();
}

// The tests run in this order because each needs the one before it. A true result also promises a
// controller and a main form that are not null, and the setters below dereference both without
// another check.
bool Options::mainShown() const {
    return app_ && app_->Visible() && app_->MainForm();
}

// Null is accepted and detaches the controller; the setters then store their values and push
// nothing.
void Options::SetAppObject(AppClass* app) {
    app_ = app;
    if (app_)
        app_->SetNumberFormat(NumberFormatFor(Decimals()));
}

std::string Options::NumberFormatFor(orvdDecimalModeEnum decimals) {
    // The stored value is taken as it is; a damaged one must not make a format of a billion
    // zeros (or of a negative count) and stop the program from starting.
    const int count = std::clamp<int>(decimals, orvdDecimal0, orvdDecimal4);
    // 2 gives "#0.00", and 0 gives "#0." with the point still there. A value of 7 is clamped to 4
    // and gives "#0.0000".
    return "#0." + std::string(static_cast<std::size_t>(count), '0');
}

// --- Preferences that take effect where they are next read ---------------------------------

#define ORVDESK_STORED_PREFERENCE(Type, Name) \
    Type Options::Name() const {              \
        return values_->Name;                 \
    }                                         \
    void Options::Set##Name(Type value) {     \
        refuseOutside(#Name, value);          \
        values_->Name = value;                \
    }

// Each line makes a getter and a setter that checks, then stores, and tells no window. The name
// serves three ends, as the Values field, as the method name and as the text looked up in
// kPreferences, so all three must agree. SetGraphInterval(2500), for example, raises error 380
// with the source "Orvdesk.Options.GraphInterval" and the old interval stays.
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorInSpec)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorInSpecActive)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorInSpecPower)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorInSpecTap)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorMarginalUnder)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorMarginalOver)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorOutOfSignal)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorOverSpec)
ORVDESK_STORED_PREFERENCE(std::int32_t, ColorUnderSpec)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailAddress)
ORVDESK_STORED_PREFERENCE(std::int32_t, EmailAttachmentEncoding)
ORVDESK_STORED_PREFERENCE(bool, EmailDeleteFromServer)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailOrganization)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailPOPAccount)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailPOPServer)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailSMTPServer)
ORVDESK_STORED_PREFERENCE(const std::string&, EmailUserName)
ORVDESK_STORED_PREFERENCE(std::int32_t, GraphInterval)
ORVDESK_STORED_PREFERENCE(bool, RetainBackup)
ORVDESK_STORED_PREFERENCE(bool, TipOfTheDay)
ORVDESK_STORED_PREFERENCE(bool, WarnDeleteBranch)
ORVDESK_STORED_PREFERENCE(bool, WarnSaveProject)
ORVDESK_STORED_PREFERENCE(bool, WarnTrafficLights)

#undef ORVDESK_STORED_PREFERENCE

orvdStartupOptionEnum Options::StartupOption() const {
    return static_cast<orvdStartupOptionEnum>(values_->StartupOption);
}
void Options::SetStartupOption(orvdStartupOptionEnum value) {
    // The cast selects the overload that checks the range; passed as an enum, the value would go
    // to the template, which does nothing with it.
    refuseOutside("StartupOption", static_cast<std::int32_t>(value));
    values_->StartupOption = value;
}
std::int32_t Options::AutoSaveInterval() const {
    return values_->AutoSaveInterval;
}
void Options::SetAutoSaveInterval(std::int32_t value) {
    // Narrowed just as on reading, so the getter returns at once the same number that a write and
    // a later read would give.
    values_->AutoSaveInterval = static_cast<std::int16_t>(value);
}
std::int32_t Options::EmailCompressionLevel() const {
    return values_->EmailCompressionLevel;
}
void Options::SetEmailCompressionLevel(std::int32_t value) {
    // Pulled into 0 to 9 instead of being refused: 12 becomes 9 and -1 becomes 0, without an
    // error.
    values_->EmailCompressionLevel = std::clamp(value, 0, 9);
}
bool Options::CheckUpdates() const {
    return values_->CheckUpdates;
}
// Works with SetUploadErrors to keep one rule: after either setter, uploading is on only if
// checking is on. Turning the check on again does not bring uploading back.
void Options::SetCheckUpdates(bool value) {
    values_->CheckUpdates = value;
    // Errors are only uploaded by the update check.
    if (!value)
        values_->UploadErrors = false;
}
bool Options::UploadErrors() const {
    return values_->UploadErrors;
}
void Options::SetUploadErrors(bool value) {
    values_->UploadErrors = value;
    // Uploading needs the check, so turning it on turns the check on too. Turning it off leaves
    // the check as it was.
    if (value)
        values_->CheckUpdates = true;
}
std::int32_t Options::HotKey() const {
    return values_->HotKey;
}
std::int32_t Options::HotKeyModifier() const {
    return values_->HotKeyModifier;
}

// The password is held in the clear only in memory. Setting it goes to the keyring at once and
// clearing it removes the entry, so nothing outlives the designer's choice.
std::string Options::EmailPOPPassword() const {
    return values_->EmailPOPPassword;
}
bool Options::EmailPOPPasswordKept() const {
    return secrets_ && secrets_->Persistent();
}

void Options::SetEmailPOPPassword(const std::string& value) {
    // Memory is updated before the secret store is called, so if that call throws, the new
    // password still serves this session and the caller gets the error.
    values_->EmailPOPPassword = value;
    if (value.empty())
        secrets_->Clear(kPopPasswordSecret);
    else
        secrets_->Store(kPopPasswordSecret, value);
}

// --- Preferences that open windows show ------------------------------------------------------
// The value is stored before any window is touched, so a failing window keeps the new value.

bool Options::AutoSave() const {
    return values_->AutoSave;
}
// Without a main window on screen the value is only stored, and AutoSave hands it to whoever asks
// later.
void Options::SetAutoSave(bool value) {
    values_->AutoSave = value;
    if (mainShown())
        app_->MainForm()->SetAutoSaveEnabled(value);
}

const std::string& Options::BranchDefaultName() const {
    return values_->BranchDefaultName;
}
void Options::SetBranchDefaultName(const std::string& value) {
    values_->BranchDefaultName = value;
    // Only the project active now is told; one that becomes active later gets nothing from this
    // setter.
    if (app_ && app_->ActiveProject())
        app_->ActiveProject()->SetBranchDefaultName(value);
}

bool Options::BranchShowComments() const {
    return values_->BranchShowComments;
}
void Options::SetBranchShowComments(bool value) {
    // An unchanged value returns early, which spares every open branch window a new layout.
    if (values_->BranchShowComments == value)
        return;
    values_->BranchShowComments = value;
    if (!app_)
        return;
    // Comments call for a resize of the branch windows, where icons and port levels make do with a
    // refresh. The windows are reached even while the main form is hidden; only the form's own
    // update depends on mainShown.
    app_->BranchWindows().ResizeAllBranches();
    if (mainShown())
        app_->MainForm()->UpdateForOptions();
}

bool Options::BranchShowIcons() const {
    return values_->BranchShowIcons;
}
void Options::SetBranchShowIcons(bool value) {
    if (values_->BranchShowIcons == value)
        return;
    values_->BranchShowIcons = value;
    if (app_)
        app_->BranchWindows().RefreshAllBranches();
}

orvdDecimalModeEnum Options::Decimals() const {
    return static_cast<orvdDecimalModeEnum>(values_->Decimals);
}
void Options::SetDecimals(orvdDecimalModeEnum value) {
    // Checked before the comparison and the store, so a refused value changes neither the
    // preference nor the number format.
    refuseOutside("Decimals", static_cast<std::int32_t>(value));
    if (values_->Decimals == value)
        return;
    values_->Decimals = value;
    if (!app_)
        return;
    // The format must be in place first, because the update that follows is there to show numbers
    // in it.
    app_->SetNumberFormat(NumberFormatFor(value));
    app_->UpdateForNumberFormat();
}

bool Options::Graph3D() const {
    return values_->Graph3D;
}
void Options::SetGraph3D(bool value) {
    values_->Graph3D = value;
    // The chart is touched only if the graph window is visible and both the main form and its
    // graph form exist; otherwise the stored value is all that changes. SetGraphLegend and
    // SetOverviewShowIcons follow the same pattern.
    if (!app_ || !app_->AppWindows().Item(orvdAppWindowGraph).Visible() || !app_->MainForm())
        return;
    if (auto* graph = app_->MainForm()->GraphForm())
        graph->SetChartType(value ? 2 : 3);
}

bool Options::GraphLegend() const {
    return values_->GraphLegend;
}
void Options::SetGraphLegend(bool value) {
    values_->GraphLegend = value;
    if (!app_ || !app_->AppWindows().Item(orvdAppWindowGraph).Visible() || !app_->MainForm())
        return;
    if (auto* graph = app_->MainForm()->GraphForm())
        graph->SetShowLegend(value);
}

void Options::SetHotKey(std::int32_t key, std::int32_t modifier) {
    // Both halves are stored before the form is told. Its SetHotKey takes no arguments, so a call
    // between the two assignments could pair the new key with the old modifier.
    values_->HotKey = key;
    values_->HotKeyModifier = modifier;
    if (mainShown())
        app_->MainForm()->SetHotKey();
}

bool Options::InsertMode() const {
    return values_->InsertMode;
}
void Options::SetInsertMode(bool value) {
    values_->InsertMode = value;
    if (!mainShown())
        return;
    // The form gets the new mode directly, then a general update for everything else on it that
    // depends on the preferences.
    app_->MainForm()->InsertModeDisplay(value);
    app_->MainForm()->UpdateForOptions();
}

bool Options::OverviewShowIcons() const {
    return values_->OverviewShowIcons;
}
void Options::SetOverviewShowIcons(bool value) {
    values_->OverviewShowIcons = value;
    if (!app_ || !app_->AppWindows().Item(orvdAppWindowOverview).Visible() || !app_->MainForm())
        return;
    if (auto* overview = app_->MainForm()->OverviewForm())
        overview->SetIcons(value);
}

const std::string& Options::PathSeparator() const {
    return values_->PathSeparator;
}
void Options::SetPathSeparator(const std::string& value) {
    // Setting the same separator again returns before the walk over the branches, which takes in
    // the whole design and not just the open windows.
    if (values_->PathSeparator == value)
        return;
    values_->PathSeparator = value;
    if (!app_ || !app_->ActiveProject())
        return;
    // The window set has no walk of its own; every open window shows one of the branches.
    auto& windows = app_->BranchWindows();
    // Item gives null for a branch that has no window, and such a branch is passed over. After a
    // change from ":" to "/", each branch window found this way renews its reference.
    for (const auto& branch : *app_->ActiveProject()->Branches())
        if (auto* window = windows.Item(branch))
            window->UpdateBranchReference();
}

bool Options::Statusbar() const {
    return values_->Statusbar;
}
void Options::SetStatusbar(bool value) {
    values_->Statusbar = value;
    if (mainShown())
        app_->MainForm()->SetStatusBarVisible(value);
}

bool Options::TapsShowPortLevels() const {
    return values_->TapsShowPortLevels;
}
void Options::SetTapsShowPortLevels(bool value) {
    // The refresh covers all the branch windows, so it runs only on a real change. The new value
    // is stored before it, so a window that asks for the preference while refreshing gets the new
    // one.
    if (values_->TapsShowPortLevels == value)
        return;
    values_->TapsShowPortLevels = value;
    if (app_)
        app_->BranchWindows().RefreshAllBranches();
}

}  // namespace orvdesk
