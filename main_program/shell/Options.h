#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zemtra {
class ZemtraSettings;
}

namespace orvdesk {

class AppClass;
class SecretStore;

enum orvdDecimalModeEnum : std::int32_t {
    orvdDecimal0 = 0,
    orvdDecimal1 = 1,
    orvdDecimal2 = 2,
    orvdDecimal3 = 3,
    orvdDecimal4 = 4,
};

enum orvdStartupOptionEnum : std::int32_t {
    orvdStartupPrompt = 0,
    orvdStartupNewProject = 1,
};

// The user's preferences: read from the settings store when made, written back when destroyed.
// Setting a preference that open windows show pushes it into them at once; a number outside the
// preference's range (decimals, colours, graph interval, encoding, start-up option) is refused
// with error 380 and nothing is stored.
class Options {
  public:
    // Reads every preference; `secrets` keeps the mail password (the desktop keyring, or memory
    // only when there is none).
    Options(zemtra::ZemtraSettings& settings, std::shared_ptr<SecretStore> secrets);
    ~Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // Stores the controller and sets its number format from Decimals.
    void SetAppObject(AppClass* app);

    // The designer has confirmed every preference as it is now (OK or Apply in Preferences):
    // each is written at once, in one write of the store. A default that stands in for a stored
    // value the program could not take is written too, so the start no longer reports that value.
    void Accept();

    bool AutoSave() const;
    void SetAutoSave(bool value);
    std::int32_t AutoSaveInterval() const;
    void SetAutoSaveInterval(std::int32_t value);
    const std::string& BranchDefaultName() const;
    void SetBranchDefaultName(const std::string& value);
    bool BranchShowComments() const;
    void SetBranchShowComments(bool value);
    bool BranchShowIcons() const;
    void SetBranchShowIcons(bool value);
    bool CheckUpdates() const;
    void SetCheckUpdates(bool value);
    std::int32_t ColorInSpec() const;
    void SetColorInSpec(std::int32_t value);
    std::int32_t ColorInSpecActive() const;
    void SetColorInSpecActive(std::int32_t value);
    std::int32_t ColorInSpecPower() const;
    void SetColorInSpecPower(std::int32_t value);
    std::int32_t ColorInSpecTap() const;
    void SetColorInSpecTap(std::int32_t value);
    std::int32_t ColorMarginalUnder() const;
    void SetColorMarginalUnder(std::int32_t value);
    std::int32_t ColorMarginalOver() const;
    void SetColorMarginalOver(std::int32_t value);
    std::int32_t ColorOutOfSignal() const;
    void SetColorOutOfSignal(std::int32_t value);
    std::int32_t ColorOverSpec() const;
    void SetColorOverSpec(std::int32_t value);
    std::int32_t ColorUnderSpec() const;
    void SetColorUnderSpec(std::int32_t value);
    orvdDecimalModeEnum Decimals() const;
    void SetDecimals(orvdDecimalModeEnum value);
    const std::string& EmailAddress() const;
    void SetEmailAddress(const std::string& value);
    std::int32_t EmailAttachmentEncoding() const;
    void SetEmailAttachmentEncoding(std::int32_t value);
    std::int32_t EmailCompressionLevel() const;
    void SetEmailCompressionLevel(std::int32_t value);
    bool EmailDeleteFromServer() const;
    void SetEmailDeleteFromServer(bool value);
    const std::string& EmailOrganization() const;
    void SetEmailOrganization(const std::string& value);
    const std::string& EmailPOPAccount() const;
    void SetEmailPOPAccount(const std::string& value);
    // Write-only for automation clients; the program's own dialogs read it.
    std::string EmailPOPPassword() const;
    void SetEmailPOPPassword(const std::string& value);
    // True when the password outlives the program (a keyring answers); false when it is kept
    // in memory only, until the program ends.
    bool EmailPOPPasswordKept() const;
    const std::string& EmailPOPServer() const;
    void SetEmailPOPServer(const std::string& value);
    const std::string& EmailSMTPServer() const;
    void SetEmailSMTPServer(const std::string& value);
    const std::string& EmailUserName() const;
    void SetEmailUserName(const std::string& value);
    bool Graph3D() const;
    void SetGraph3D(bool value);
    std::int32_t GraphInterval() const;
    void SetGraphInterval(std::int32_t value);
    bool GraphLegend() const;
    void SetGraphLegend(bool value);
    // A key code with modifier bits 1 Shift, 2 Ctrl, 4 Alt (the default 67 with 6 is Ctrl+Alt+C).
    std::int32_t HotKey() const;
    std::int32_t HotKeyModifier() const;
    void SetHotKey(std::int32_t key, std::int32_t modifier);
    bool InsertMode() const;
    void SetInsertMode(bool value);
    bool OverviewShowIcons() const;
    void SetOverviewShowIcons(bool value);
    const std::string& PathSeparator() const;
    void SetPathSeparator(const std::string& value);
    bool RetainBackup() const;
    void SetRetainBackup(bool value);
    orvdStartupOptionEnum StartupOption() const;
    void SetStartupOption(orvdStartupOptionEnum value);
    bool Statusbar() const;
    void SetStatusbar(bool value);
    bool TapsShowPortLevels() const;
    void SetTapsShowPortLevels(bool value);
    bool TipOfTheDay() const;
    void SetTipOfTheDay(bool value);
    bool UploadErrors() const;
    void SetUploadErrors(bool value);
    bool WarnDeleteBranch() const;
    void SetWarnDeleteBranch(bool value);
    bool WarnSaveProject() const;
    void SetWarnSaveProject(bool value);
    bool WarnTrafficLights() const;
    void SetWarnTrafficLights(bool value);

    // "#0." followed by one "0" per decimal, 0 to 4.
    static std::string NumberFormatFor(orvdDecimalModeEnum decimals);

    // The keyring entry of the POP password.
    static constexpr const char* kPopPasswordSecret = "POP";

    // The values, known to the preference table in the source file only.
    struct Values;

    // Writes every preference now, as the end of the program writes them.
    void Store() const { write(); }

  private:
    void read();
    void write() const;
    // True while the main window is on screen.
    bool mainShown() const;

    zemtra::ZemtraSettings& settings_;
    std::shared_ptr<SecretStore> secrets_;
    AppClass* app_ = nullptr;
    std::unique_ptr<Values> values_;
};

}  // namespace orvdesk
