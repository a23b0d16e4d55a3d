// Interim: values only; reading, writing and the effects on windows come with the preferences.
#include "Options.h"

#include "SecretStore.h"

namespace orvdesk {

struct Options::Values {
    bool AutoSave{};
    std::int32_t AutoSaveInterval{};
    std::string BranchDefaultName{};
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
    orvdDecimalModeEnum Decimals{};
    std::string EmailAddress{};
    std::int32_t EmailAttachmentEncoding{};
    std::int32_t EmailCompressionLevel{};
    bool EmailDeleteFromServer{};
    std::string EmailOrganization{};
    std::string EmailPOPAccount{};
    std::string EmailPOPServer{};
    std::string EmailSMTPServer{};
    std::string EmailUserName{};
    bool Graph3D{};
    std::int32_t GraphInterval{};
    bool GraphLegend{};
    bool InsertMode{};
    bool OverviewShowIcons{};
    std::string PathSeparator{};
    bool RetainBackup{};
    orvdStartupOptionEnum StartupOption{};
    bool Statusbar{};
    bool TapsShowPortLevels{};
    bool TipOfTheDay{};
    bool UploadErrors{};
    bool WarnDeleteBranch{};
    bool WarnSaveProject{};
    bool WarnTrafficLights{};
    std::string EmailPOPPassword;
    std::int32_t HotKey = 67;
    std::int32_t HotKeyModifier = 6;
};

Options::Options(zemtra::ZemtraSettings& settings, std::shared_ptr<SecretStore> secrets)
    : settings_(settings), secrets_(std::move(secrets)), values_(std::make_unique<Values>()) {}

Options::~Options() = default;

void Options::SetAppObject(AppClass* app) {
    app_ = app;
}

bool Options::AutoSave() const {
    return values_->AutoSave;
}
void Options::SetAutoSave(bool value) {
    values_->AutoSave = value;
}
std::int32_t Options::AutoSaveInterval() const {
    return values_->AutoSaveInterval;
}
void Options::SetAutoSaveInterval(std::int32_t value) {
    values_->AutoSaveInterval = value;
}
const std::string& Options::BranchDefaultName() const {
    return values_->BranchDefaultName;
}
void Options::SetBranchDefaultName(const std::string& value) {
    values_->BranchDefaultName = value;
}
bool Options::BranchShowComments() const {
    return values_->BranchShowComments;
}
void Options::SetBranchShowComments(bool value) {
    values_->BranchShowComments = value;
}
bool Options::BranchShowIcons() const {
    return values_->BranchShowIcons;
}
void Options::SetBranchShowIcons(bool value) {
    values_->BranchShowIcons = value;
}
bool Options::CheckUpdates() const {
    return values_->CheckUpdates;
}
void Options::SetCheckUpdates(bool value) {
    values_->CheckUpdates = value;
}
std::int32_t Options::ColorInSpec() const {
    return values_->ColorInSpec;
}
void Options::SetColorInSpec(std::int32_t value) {
    values_->ColorInSpec = value;
}
std::int32_t Options::ColorInSpecActive() const {
    return values_->ColorInSpecActive;
}
void Options::SetColorInSpecActive(std::int32_t value) {
    values_->ColorInSpecActive = value;
}
std::int32_t Options::ColorInSpecPower() const {
    return values_->ColorInSpecPower;
}
void Options::SetColorInSpecPower(std::int32_t value) {
    values_->ColorInSpecPower = value;
}
std::int32_t Options::ColorInSpecTap() const {
    return values_->ColorInSpecTap;
}
void Options::SetColorInSpecTap(std::int32_t value) {
    values_->ColorInSpecTap = value;
}
std::int32_t Options::ColorMarginalUnder() const {
    return values_->ColorMarginalUnder;
}
void Options::SetColorMarginalUnder(std::int32_t value) {
    values_->ColorMarginalUnder = value;
}
std::int32_t Options::ColorMarginalOver() const {
    return values_->ColorMarginalOver;
}
void Options::SetColorMarginalOver(std::int32_t value) {
    values_->ColorMarginalOver = value;
}
std::int32_t Options::ColorOutOfSignal() const {
    return values_->ColorOutOfSignal;
}
void Options::SetColorOutOfSignal(std::int32_t value) {
    values_->ColorOutOfSignal = value;
}
std::int32_t Options::ColorOverSpec() const {
    return values_->ColorOverSpec;
}
void Options::SetColorOverSpec(std::int32_t value) {
    values_->ColorOverSpec = value;
}
std::int32_t Options::ColorUnderSpec() const {
    return values_->ColorUnderSpec;
}
void Options::SetColorUnderSpec(std::int32_t value) {
    values_->ColorUnderSpec = value;
}
orvdDecimalModeEnum Options::Decimals() const {
    return values_->Decimals;
}
void Options::SetDecimals(orvdDecimalModeEnum value) {
    values_->Decimals = value;
}
const std::string& Options::EmailAddress() const {
    return values_->EmailAddress;
}
void Options::SetEmailAddress(const std::string& value) {
    values_->EmailAddress = value;
}
std::int32_t Options::EmailAttachmentEncoding() const {
    return values_->EmailAttachmentEncoding;
}
void Options::SetEmailAttachmentEncoding(std::int32_t value) {
    values_->EmailAttachmentEncoding = value;
}
std::int32_t Options::EmailCompressionLevel() const {
    return values_->EmailCompressionLevel;
}
void Options::SetEmailCompressionLevel(std::int32_t value) {
    values_->EmailCompressionLevel = value;
}
bool Options::EmailDeleteFromServer() const {
    return values_->EmailDeleteFromServer;
}
void Options::SetEmailDeleteFromServer(bool value) {
    values_->EmailDeleteFromServer = value;
}
const std::string& Options::EmailOrganization() const {
    return values_->EmailOrganization;
}
void Options::SetEmailOrganization(const std::string& value) {
    values_->EmailOrganization = value;
}
const std::string& Options::EmailPOPAccount() const {
    return values_->EmailPOPAccount;
}
void Options::SetEmailPOPAccount(const std::string& value) {
    values_->EmailPOPAccount = value;
}
const std::string& Options::EmailPOPServer() const {
    return values_->EmailPOPServer;
}
void Options::SetEmailPOPServer(const std::string& value) {
    values_->EmailPOPServer = value;
}
const std::string& Options::EmailSMTPServer() const {
    return values_->EmailSMTPServer;
}
void Options::SetEmailSMTPServer(const std::string& value) {
    values_->EmailSMTPServer = value;
}
const std::string& Options::EmailUserName() const {
    return values_->EmailUserName;
}
void Options::SetEmailUserName(const std::string& value) {
    values_->EmailUserName = value;
}
bool Options::Graph3D() const {
    return values_->Graph3D;
}
void Options::SetGraph3D(bool value) {
    values_->Graph3D = value;
}
std::int32_t Options::GraphInterval() const {
    return values_->GraphInterval;
}
void Options::SetGraphInterval(std::int32_t value) {
    values_->GraphInterval = value;
}
bool Options::GraphLegend() const {
    return values_->GraphLegend;
}
void Options::SetGraphLegend(bool value) {
    values_->GraphLegend = value;
}
bool Options::InsertMode() const {
    return values_->InsertMode;
}
void Options::SetInsertMode(bool value) {
    values_->InsertMode = value;
}
bool Options::OverviewShowIcons() const {
    return values_->OverviewShowIcons;
}
void Options::SetOverviewShowIcons(bool value) {
    values_->OverviewShowIcons = value;
}
const std::string& Options::PathSeparator() const {
    return values_->PathSeparator;
}
void Options::SetPathSeparator(const std::string& value) {
    values_->PathSeparator = value;
}
bool Options::RetainBackup() const {
    return values_->RetainBackup;
}
void Options::SetRetainBackup(bool value) {
    values_->RetainBackup = value;
}
orvdStartupOptionEnum Options::StartupOption() const {
    return values_->StartupOption;
}
void Options::SetStartupOption(orvdStartupOptionEnum value) {
    values_->StartupOption = value;
}
bool Options::Statusbar() const {
    return values_->Statusbar;
}
void Options::SetStatusbar(bool value) {
    values_->Statusbar = value;
}
bool Options::TapsShowPortLevels() const {
    return values_->TapsShowPortLevels;
}
void Options::SetTapsShowPortLevels(bool value) {
    values_->TapsShowPortLevels = value;
}
bool Options::TipOfTheDay() const {
    return values_->TipOfTheDay;
}
void Options::SetTipOfTheDay(bool value) {
    values_->TipOfTheDay = value;
}
bool Options::UploadErrors() const {
    return values_->UploadErrors;
}
void Options::SetUploadErrors(bool value) {
    values_->UploadErrors = value;
}
bool Options::WarnDeleteBranch() const {
    return values_->WarnDeleteBranch;
}
void Options::SetWarnDeleteBranch(bool value) {
    values_->WarnDeleteBranch = value;
}
bool Options::WarnSaveProject() const {
    return values_->WarnSaveProject;
}
void Options::SetWarnSaveProject(bool value) {
    values_->WarnSaveProject = value;
}
bool Options::WarnTrafficLights() const {
    return values_->WarnTrafficLights;
}
void Options::SetWarnTrafficLights(bool value) {
    values_->WarnTrafficLights = value;
}

std::string Options::EmailPOPPassword() const {
    return values_->EmailPOPPassword;
}
void Options::SetEmailPOPPassword(const std::string& value) {
    values_->EmailPOPPassword = value;
}
std::int32_t Options::HotKey() const {
    return values_->HotKey;
}
std::int32_t Options::HotKeyModifier() const {
    return values_->HotKeyModifier;
}
void Options::SetHotKey(std::int32_t key, std::int32_t modifier) {
    values_->HotKey = key;
    values_->HotKeyModifier = modifier;
}

std::string Options::NumberFormatFor(orvdDecimalModeEnum decimals) {
    return "#0." + std::string(static_cast<std::size_t>(decimals), '0');
}

void Options::read() {}
void Options::write() const {}

}  // namespace orvdesk
