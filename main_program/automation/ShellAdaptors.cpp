/*
 * Opens the program's own objects to D-Bus clients: options, tool windows, branch windows, the
 * recycle bin and the macro engine. The Wrap functions at the top turn such an object into the
 * adaptor a client is given, and the adaptors pass each call on to the object they were built
 * over. On the way, strings change between QString and std::string through qs and ss, enums travel
 * as int, and objects come back as adaptors of the same set. Most calls run inside guarded, and
 * the errors this code raises itself are raised there. The branch windows also have to deal with a
 * branch that has left the design while a client still holds its adaptor.
 */
#include "ShellAdaptors.h"

#include "Application.h"
#include "BranchWindowAdaptor.h"
#include "ModelAdaptors.h"
#include "SingleValue.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Forms.h"
#include "shell/MacroEngine.h"
#include "shell/Options.h"
#include "shell/RecycleBin.h"

namespace orvdesk {

// Wrap gets the object's address and a function that makes the adaptor, so nothing is built here
// unless Wrap calls that function. The type in angle brackets must agree with the one the function
// makes. The Wrap functions below follow the same pattern.
QObject* WrapOptions(AdaptorSet& set, Options& options) {
    return set.Wrap<OptionsAdaptor>(&options, [&] { return new OptionsAdaptor(set, options); });
}
QObject* WrapAppWindows(AdaptorSet& set, AppWindows& windows) {
    return set.Wrap<AppWindowsAdaptor>(&windows,
                                       [&] { return new AppWindowsAdaptor(set, windows); });
}
QObject* WrapBranchWindows(AdaptorSet& set, BranchWindows& windows) {
    return set.Wrap<BranchWindowsAdaptor>(&windows,
                                          [&] { return new BranchWindowsAdaptor(set, windows); });
}
QObject* WrapRecycleBin(AdaptorSet& set, RecycleBin& bin) {
    return set.Wrap<RecycleBinAdaptor>(&bin, [&] { return new RecycleBinAdaptor(set, bin); });
}
// Takes a pointer where the others take a reference. The pointer is followed only inside the maker
// function, so Wrap sees the address before anything is read through it. The maker captures the
// parameter by reference and must therefore run before this function returns.
QObject* WrapMacroEngine(AdaptorSet& set, MacroEngine* engine) {
    return set.Wrap<MacroEngineAdaptor>(engine,
                                        [&] { return new MacroEngineAdaptor(set, *engine); });
}

// --- Options ------------------------------------------------------------------------------------

OptionsAdaptor::OptionsAdaptor(AdaptorSet& set, Options& options)
    : Adaptor(set), options_(options) {}
// The pattern for the properties that follow: a reader and a Set method, each a single call on the
// options inside guarded. A read asks the options again, so no value has to be kept in step here.
bool OptionsAdaptor::AutoSave() const {
    return guarded([&] { return options().AutoSave(); });
}
void OptionsAdaptor::SetAutoSave(bool value) {
    guarded([&] { options().SetAutoSave(value); });
}
int OptionsAdaptor::AutoSaveInterval() const {
    return guarded([&] { return static_cast<int>(options().AutoSaveInterval()); });
}
// The number goes on as it came. A limit on the interval belongs in the options, where it would
// hold for other callers too and not just for D-Bus clients.
void OptionsAdaptor::SetAutoSaveInterval(int value) {
    guarded([&] { options().SetAutoSaveInterval(value); });
}
// Text is std::string on the options' side and QString on the bus side, so readers convert with qs
// and setters with ss.
QString OptionsAdaptor::BranchDefaultName() const {
    return guarded([&] { return qs(options().BranchDefaultName()); });
}
void OptionsAdaptor::SetBranchDefaultName(const QString& value) {
    guarded([&] { options().SetBranchDefaultName(ss(value)); });
}
bool OptionsAdaptor::BranchShowComments() const {
    return guarded([&] { return options().BranchShowComments(); });
}
void OptionsAdaptor::SetBranchShowComments(bool value) {
    guarded([&] { options().SetBranchShowComments(value); });
}
bool OptionsAdaptor::BranchShowIcons() const {
    return guarded([&] { return options().BranchShowIcons(); });
}
void OptionsAdaptor::SetBranchShowIcons(bool value) {
    guarded([&] { options().SetBranchShowIcons(value); });
}
bool OptionsAdaptor::CheckUpdates() const {
    return guarded([&] { return options().CheckUpdates(); });
}
void OptionsAdaptor::SetCheckUpdates(bool value) {
    guarded([&] { options().SetCheckUpdates(value); });
}
// Colours cross as plain int. The cast stands only in the reader, because the setter hands the
// client's int straight to the options. The other colours work alike.
int OptionsAdaptor::ColorInSpec() const {
    return guarded([&] { return static_cast<int>(options().ColorInSpec()); });
}
void OptionsAdaptor::SetColorInSpec(int value) {
    guarded([&] { options().SetColorInSpec(value); });
}
int OptionsAdaptor::ColorUnderSpec() const {
    return guarded([&] { return static_cast<int>(options().ColorUnderSpec()); });
}
void OptionsAdaptor::SetColorUnderSpec(int value) {
    guarded([&] { options().SetColorUnderSpec(value); });
}
int OptionsAdaptor::ColorOverSpec() const {
    return guarded([&] { return static_cast<int>(options().ColorOverSpec()); });
}
void OptionsAdaptor::SetColorOverSpec(int value) {
    guarded([&] { options().SetColorOverSpec(value); });
}
int OptionsAdaptor::ColorMarginalUnder() const {
    return guarded([&] { return static_cast<int>(options().ColorMarginalUnder()); });
}
void OptionsAdaptor::SetColorMarginalUnder(int value) {
    guarded([&] { options().SetColorMarginalUnder(value); });
}
int OptionsAdaptor::ColorMarginalOver() const {
    return guarded([&] { return static_cast<int>(options().ColorMarginalOver()); });
}
void OptionsAdaptor::SetColorMarginalOver(int value) {
    guarded([&] { options().SetColorMarginalOver(value); });
}
int OptionsAdaptor::ColorOutOfSignal() const {
    return guarded([&] { return static_cast<int>(options().ColorOutOfSignal()); });
}
void OptionsAdaptor::SetColorOutOfSignal(int value) {
    guarded([&] { options().SetColorOutOfSignal(value); });
}
int OptionsAdaptor::ColorInSpecTap() const {
    return guarded([&] { return static_cast<int>(options().ColorInSpecTap()); });
}
void OptionsAdaptor::SetColorInSpecTap(int value) {
    guarded([&] { options().SetColorInSpecTap(value); });
}
int OptionsAdaptor::ColorInSpecActive() const {
    return guarded([&] { return static_cast<int>(options().ColorInSpecActive()); });
}
void OptionsAdaptor::SetColorInSpecActive(int value) {
    guarded([&] { options().SetColorInSpecActive(value); });
}
int OptionsAdaptor::ColorInSpecPower() const {
    return guarded([&] { return static_cast<int>(options().ColorInSpecPower()); });
}
void OptionsAdaptor::SetColorInSpecPower(int value) {
    guarded([&] { options().SetColorInSpecPower(value); });
}
int OptionsAdaptor::Decimals() const {
    return guarded([&] { return static_cast<int>(options().Decimals()); });
}
// Unlike the colours, this setter needs a cast of its own: the options take an enum, and C++ does
// not turn an int into one by itself. The reader casts back, so clients deal in the enum's
// numbers.
void OptionsAdaptor::SetDecimals(int value) {
    guarded([&] { options().SetDecimals(static_cast<orvdDecimalModeEnum>(value)); });
}
QString OptionsAdaptor::EmailAddress() const {
    return guarded([&] { return qs(options().EmailAddress()); });
}
void OptionsAdaptor::SetEmailAddress(const QString& value) {
    guarded([&] { options().SetEmailAddress(ss(value)); });
}
int OptionsAdaptor::EmailAttachmentEncoding() const {
    return guarded([&] { return static_cast<int>(options().EmailAttachmentEncoding()); });
}
void OptionsAdaptor::SetEmailAttachmentEncoding(int value) {
    guarded([&] { options().SetEmailAttachmentEncoding(value); });
}
int OptionsAdaptor::EmailCompressionLevel() const {
    return guarded([&] { return static_cast<int>(options().EmailCompressionLevel()); });
}
void OptionsAdaptor::SetEmailCompressionLevel(int value) {
    guarded([&] { options().SetEmailCompressionLevel(value); });
}
bool OptionsAdaptor::EmailDeleteFromServer() const {
    return guarded([&] { return options().EmailDeleteFromServer(); });
}
void OptionsAdaptor::SetEmailDeleteFromServer(bool value) {
    guarded([&] { options().SetEmailDeleteFromServer(value); });
}
QString OptionsAdaptor::EmailOrganization() const {
    return guarded([&] { return qs(options().EmailOrganization()); });
}
void OptionsAdaptor::SetEmailOrganization(const QString& value) {
    guarded([&] { options().SetEmailOrganization(ss(value)); });
}
QString OptionsAdaptor::EmailPOPAccount() const {
    return guarded([&] { return qs(options().EmailPOPAccount()); });
}
void OptionsAdaptor::SetEmailPOPAccount(const QString& value) {
    guarded([&] { options().SetEmailPOPAccount(ss(value)); });
}
QString OptionsAdaptor::EmailPOPServer() const {
    return guarded([&] { return qs(options().EmailPOPServer()); });
}
void OptionsAdaptor::SetEmailPOPServer(const QString& value) {
    guarded([&] { options().SetEmailPOPServer(ss(value)); });
}
QString OptionsAdaptor::EmailSMTPServer() const {
    return guarded([&] { return qs(options().EmailSMTPServer()); });
}
void OptionsAdaptor::SetEmailSMTPServer(const QString& value) {
    guarded([&] { options().SetEmailSMTPServer(ss(value)); });
}
QString OptionsAdaptor::EmailUserName() const {
    return guarded([&] { return qs(options().EmailUserName()); });
}
void OptionsAdaptor::SetEmailUserName(const QString& value) {
    guarded([&] { options().SetEmailUserName(ss(value)); });
}
bool OptionsAdaptor::Graph3D() const {
    return guarded([&] { return options().Graph3D(); });
}
void OptionsAdaptor::SetGraph3D(bool value) {
    guarded([&] { options().SetGraph3D(value); });
}
int OptionsAdaptor::GraphInterval() const {
    return guarded([&] { return static_cast<int>(options().GraphInterval()); });
}
void OptionsAdaptor::SetGraphInterval(int value) {
    guarded([&] { options().SetGraphInterval(value); });
}
bool OptionsAdaptor::GraphLegend() const {
    return guarded([&] { return options().GraphLegend(); });
}
void OptionsAdaptor::SetGraphLegend(bool value) {
    guarded([&] { options().SetGraphLegend(value); });
}
bool OptionsAdaptor::InsertMode() const {
    return guarded([&] { return options().InsertMode(); });
}
void OptionsAdaptor::SetInsertMode(bool value) {
    guarded([&] { options().SetInsertMode(value); });
}
bool OptionsAdaptor::OverviewShowIcons() const {
    return guarded([&] { return options().OverviewShowIcons(); });
}
void OptionsAdaptor::SetOverviewShowIcons(bool value) {
    guarded([&] { options().SetOverviewShowIcons(value); });
}
QString OptionsAdaptor::PathSeparator() const {
    return guarded([&] { return qs(options().PathSeparator()); });
}
void OptionsAdaptor::SetPathSeparator(const QString& value) {
    guarded([&] { options().SetPathSeparator(ss(value)); });
}
bool OptionsAdaptor::RetainBackup() const {
    return guarded([&] { return options().RetainBackup(); });
}
void OptionsAdaptor::SetRetainBackup(bool value) {
    guarded([&] { options().SetRetainBackup(value); });
}
int OptionsAdaptor::StartupOption() const {
    return guarded([&] { return static_cast<int>(options().StartupOption()); });
}
// Cast to its enum for the same reason as Decimals.
void OptionsAdaptor::SetStartupOption(int value) {
    guarded([&] { options().SetStartupOption(static_cast<orvdStartupOptionEnum>(value)); });
}
bool OptionsAdaptor::Statusbar() const {
    return guarded([&] { return options().Statusbar(); });
}
void OptionsAdaptor::SetStatusbar(bool value) {
    guarded([&] { options().SetStatusbar(value); });
}
bool OptionsAdaptor::TapsShowPortLevels() const {
    return guarded([&] { return options().TapsShowPortLevels(); });
}
void OptionsAdaptor::SetTapsShowPortLevels(bool value) {
    guarded([&] { options().SetTapsShowPortLevels(value); });
}
bool OptionsAdaptor::TipOfTheDay() const {
    return guarded([&] { return options().TipOfTheDay(); });
}
void OptionsAdaptor::SetTipOfTheDay(bool value) {
    guarded([&] { options().SetTipOfTheDay(value); });
}
bool OptionsAdaptor::UploadErrors() const {
    return guarded([&] { return options().UploadErrors(); });
}
void OptionsAdaptor::SetUploadErrors(bool value) {
    guarded([&] { options().SetUploadErrors(value); });
}
bool OptionsAdaptor::WarnDeleteBranch() const {
    return guarded([&] { return options().WarnDeleteBranch(); });
}
void OptionsAdaptor::SetWarnDeleteBranch(bool value) {
    guarded([&] { options().SetWarnDeleteBranch(value); });
}
bool OptionsAdaptor::WarnSaveProject() const {
    return guarded([&] { return options().WarnSaveProject(); });
}
void OptionsAdaptor::SetWarnSaveProject(bool value) {
    guarded([&] { options().SetWarnSaveProject(value); });
}
bool OptionsAdaptor::WarnTrafficLights() const {
    return guarded([&] { return options().WarnTrafficLights(); });
}
void OptionsAdaptor::SetWarnTrafficLights(bool value) {
    guarded([&] { options().SetWarnTrafficLights(value); });
}
int OptionsAdaptor::HotKey() const {
    return guarded([&] { return static_cast<int>(options().HotKey()); });
}
// Has no setter of its own: the modifier is set together with the key, through SetHotKey.
int OptionsAdaptor::HotKeyModifier() const {
    return guarded([&] { return static_cast<int>(options().HotKeyModifier()); });
}
// Takes key and modifier in one call, so the options get a complete pair and never a new key with
// the old modifier in between. That is why both are read as separate values but written by one
// method.
void OptionsAdaptor::SetHotKey(int Key, int Modifier) {
    guarded([&] { options().SetHotKey(Key, Modifier); });
}
// A method that only writes: there is no reader beside it, so a client can set the password but
// not get it back through this adaptor. Keep it so when adding properties.
void OptionsAdaptor::SetEmailPOPPassword(const QString& Password) {
    guarded([&] { options().SetEmailPOPPassword(ss(Password)); });
}

// --- Tool windows -------------------------------------------------------------------------------

AppWindowAdaptor::AppWindowAdaptor(AdaptorSet& set, AppWindow& window)
    : Adaptor(set), window_(window) {}
int AppWindowAdaptor::hwnd() const {
    return guarded([&] { return static_cast<int>(window_.hwnd()); });
}
bool AppWindowAdaptor::Visible() const {
    return guarded([&] { return window_.Visible(); });
}
void AppWindowAdaptor::SetVisible(bool value) {
    guarded([&] { window_.SetVisible(value); });
}
bool AppWindowAdaptor::KeepOnTop() const {
    return guarded([&] { return window_.KeepOnTop(); });
}
void AppWindowAdaptor::SetKeepOnTop(bool value) {
    guarded([&] { window_.SetKeepOnTop(value); });
}
// Makes the reader and setter of one measure. Clients use double, while the window's side goes
// through SingleValue on the way out and SingleArgument on the way in. The name is used three
// ways: Height gives the methods Height and SetHeight, the calls of the same names on the window,
// and the source text "Orvdesk.AppWindow.Height".
#define ORVDESK_WINDOW_MEASURE(Name)                                                            \
    double AppWindowAdaptor::Name() const {                                                     \
        return guarded([&] { return SingleValue(window_.Name()); });                            \
    }                                                                                           \
    void AppWindowAdaptor::Set##Name(double value) {                                            \
        guarded([&] { window_.Set##Name(SingleArgument(value, "Orvdesk.AppWindow." #Name)); }); \
    }
ORVDESK_WINDOW_MEASURE(Height)
ORVDESK_WINDOW_MEASURE(Left)
ORVDESK_WINDOW_MEASURE(Top)
ORVDESK_WINDOW_MEASURE(Width)
#undef ORVDESK_WINDOW_MEASURE
void AppWindowAdaptor::SetFocus() {
    guarded([&] { window_.SetFocus(); });
}
void AppWindowAdaptor::Show() {
    guarded([&] { window_.Show(); });
}
void AppWindowAdaptor::Hide() {
    guarded([&] { window_.Hide(); });
}
void AppWindowAdaptor::Move(double Left, double Top, double Width, double Height) {
    guarded([&] {
        constexpr const char* source = "Orvdesk.AppWindow.Move";
        // All four numbers are converted before the window's Move is entered, so if one of them is
        // refused the window has not moved or changed size at all. They share one source name, so
        // an error tells the method but not which of the four was at fault.
        window_.Move(SingleArgument(Left, source), SingleArgument(Top, source),
                     SingleArgument(Width, source), SingleArgument(Height, source));
    });
}

AppWindowsAdaptor::AppWindowsAdaptor(AdaptorSet& set, AppWindows& windows)
    : Adaptor(set), windows_(windows) {}
void AppWindowsAdaptor::ResetToolPositions() {
    guarded([&] { windows_.ResetToolPositions(); });
}
QObject* AppWindowsAdaptor::Item(int Index) const {
    return guarded([&]() -> QObject* {
        // The window comes back as a reference, so there is no null to test: an index that names
        // no window has to be dealt with inside windows_.Item. The window's address is what Wrap
        // is given, not the index.
        AppWindow& window = windows_.Item(Index);
        return set().Wrap<AppWindowAdaptor>(&window,
                                            [&] { return new AppWindowAdaptor(set(), window); });
    });
}

// --- Branch windows -----------------------------------------------------------------------------

namespace {
// The branch a client names: Nothing is error 91, another kind of object a type mismatch. A
// branch that left the design comes back as none.
BranchPtr branchArgument(QObject* adaptor, const std::string& source) {
    // Has to come before the cast below. qobject_cast gives null for a null pointer too, so
    // without this test Nothing would be reported as a type mismatch.
    if (adaptor == nullptr)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet, source);
    // Looks only at the kind of object. The adaptor of a deleted branch is still a BranchAdaptor
    // and passes, which leaves an empty result with one meaning for the callers.
    if (!qobject_cast<BranchAdaptor*>(adaptor))
        automation::platform_error::Raise(automation::platform_error::TypeMismatch, source);
    // May be empty, so a caller must test the pointer before handing it to the branch windows.
    // Visible, SetVisible and Item each do, and each has its own answer for that case.
    return BranchOf(adaptor);
}
}  // namespace

BranchWindowsAdaptor::BranchWindowsAdaptor(AdaptorSet& set, BranchWindows& windows)
    : Adaptor(set), windows_(windows) {}
// The one place where this class turns a window into an adaptor, shared by NewEnum, CurrentWindow
// and Item. The pointer is passed on untested.
QObject* BranchWindowsAdaptor::wrap(BranchWindow* window) const {
    return WrapBranchWindow(set(), window);
}
// Builds a new list at each call, in the order OpenedWindows gives. It is a snapshot: a window
// opened afterwards is not in a list the client already has. With no window open the list is
// empty.
QList<QObject*> BranchWindowsAdaptor::NewEnum() const {
    return guarded([&] {
        QList<QObject*> out;
        for (BranchWindow* window : windows_.OpenedWindows())
            out.append(wrap(window));
        return out;
    });
}
int BranchWindowsAdaptor::Count() const {
    return guarded([&] { return windows_.Count(); });
}
QObject* BranchWindowsAdaptor::CurrentWindow() const {
    return guarded([&] { return wrap(windows_.CurrentWindow()); });
}
// The source texts end in Get here and in Let in SetVisible, so an error tells whether reading or
// writing the property failed.
bool BranchWindowsAdaptor::Visible(QObject* Branch) const {
    return guarded([&] {
        const BranchPtr branch =
            branchArgument(Branch, "Orvdesk.BranchWindows.Visible.Get (Passed)");
        // A branch that left the design has no sheet: its sheet closed when it went.
        return branch && windows_.Visible(branch);
    });
}
// For a branch still in the design, Value goes to the windows as it is. For one that left, false
// returns quietly and true raises an error, so a client's clean-up code can close sheets without
// first asking whether their branches still exist.
void BranchWindowsAdaptor::SetVisible(QObject* Branch, bool Value) {
    guarded([&] {
        const BranchPtr branch =
            branchArgument(Branch, "Orvdesk.BranchWindows.Visible.Let (Passed)");
        // The return leaves only the lambda, and it keeps the error below for the case of an empty
        // branch.
        if (branch) {
            windows_.SetVisible(branch, Value);
            return;
        }
        // Closing the sheet of a branch that went is closing nothing; a sheet of it would take
        // edits that go nowhere.
        if (Value)
            throw automation::Error(automation::platform_error::InvalidProcedureCall,
                                    "Orvdesk.BranchWindows.Visible.Let (Passed)",
                                    "The branch is no longer in the design: it was deleted, or "
                                    "the design was replaced.");
    });
}
QObject* BranchWindowsAdaptor::Item(QObject* Branch) const {
    return guarded([&]() -> QObject* {
        const BranchPtr branch = branchArgument(Branch, "Orvdesk.BranchWindows.Item (Passed)");
        // Asking for the window of a branch that left gives a null object and no error, unlike
        // asking SetVisible to show it. A client has to test the result before using it.
        return branch ? wrap(windows_.Item(branch)) : nullptr;
    });
}
void BranchWindowsAdaptor::CloseAllBranches() {
    guarded([&] { windows_.CloseAllBranches(); });
}
void BranchWindowsAdaptor::RefreshAllBranches() {
    guarded([&] { windows_.RefreshAllBranches(); });
}
void BranchWindowsAdaptor::RefreshPower() {
    guarded([&] { windows_.RefreshPower(); });
}
void BranchWindowsAdaptor::ResizeAllBranches() {
    guarded([&] { windows_.ResizeAllBranches(); });
}

// --- Recycle bin --------------------------------------------------------------------------------

RecycleBinAdaptor::RecycleBinAdaptor(AdaptorSet& set, RecycleBin& bin) : Adaptor(set), bin_(bin) {}
// Calls the bin directly, as Clear does; the bin methods that carry text run inside guarded.
bool RecycleBinAdaptor::EnablePaste() const {
    return bin_.EnablePaste();
}
void RecycleBinAdaptor::Clear() {
    bin_.Clear();
}
void RecycleBinAdaptor::Push(const QString& strCode) {
    guarded([&] { bin_.Push(ss(strCode)); });
}
// Not const, unlike PasteData, so a client should not take the two for the same read: Pull may
// change the bin.
QString RecycleBinAdaptor::Pull() {
    return guarded([&] { return qs(bin_.Pull()); });
}
QString RecycleBinAdaptor::PasteData() const {
    return guarded([&] { return qs(bin_.PasteData()); });
}

// --- Macro engine -------------------------------------------------------------------------------

MacroEngineAdaptor::MacroEngineAdaptor(AdaptorSet& set, MacroEngine& engine)
    : Adaptor(set), engine_(engine) {}
// The plain readers of this adaptor, that is Language, Filename, errMessage and Source, ask the
// engine directly. Whatever sets, loads or runs something goes through guarded. A reader that
// gains work which can fail should move inside guarded too.
int MacroEngineAdaptor::Language() const {
    return engine_.Language();
}
void MacroEngineAdaptor::SetLanguage(int value) {
    guarded([&] { engine_.SetLanguage(value); });
}
QString MacroEngineAdaptor::Filename() const {
    return qs(engine_.Filename());
}
void MacroEngineAdaptor::SetFilename(const QString& value) {
    guarded([&] { engine_.SetFilename(ss(value)); });
}
QString MacroEngineAdaptor::errMessage() const {
    return qs(engine_.errMessage());
}
QString MacroEngineAdaptor::Source() const {
    return qs(engine_.Source());
}
void MacroEngineAdaptor::Load(const QString& File) {
    guarded([&] { engine_.Load(ss(File)); });
}
void MacroEngineAdaptor::LoadDefaultMacros() {
    guarded([&] { engine_.LoadDefaultMacros(); });
}
void MacroEngineAdaptor::AddObject(const QString& Name, QObject* Object, bool AddMembers) {
    guarded([&] {
        // Accepts the application object and nothing else. Null fails the cast as well, so here
        // Nothing is a type mismatch, where the branch windows tell it apart as an object that is
        // not set.
        auto* application = qobject_cast<ApplicationObject*>(Object);
        if (!application)
            automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                              "ORVMacro.Macros.AddObject");
        // What the engine gets is the application's controller, not the Qt object the client
        // passed. The name and the AddMembers flag go along as given.
        engine_.AddObject(ss(Name), application->Controller(), AddMembers);
    });
}
QString MacroEngineAdaptor::Run(int Shortcut, const QString& Name, const QStringList& Params) {
    return guarded([&] {
        // The parameters are copied into std::string in the client's order, so the first in Params
        // is the first the engine sees; an empty list gives an empty vector. The vector lives
        // until the lambda ends, so it outlasts the run.
        std::vector<std::string> params;
        for (const QString& param : Params)
            params.push_back(ss(param));
        // Shortcut and Name are both handed over, and which of them picks the macro is the
        // engine's business. The call waits for the run to end, since its result is the text sent
        // back to the client.
        return qs(engine_.Run(Shortcut, ss(Name), params));
    });
}

}  // namespace orvdesk
