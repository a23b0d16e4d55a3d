/*
 * Moves the preferences between the objects that own them (options, tool windows, settings, macro
 * languages, active project) and the plain record the dialog works with. PrefReset fills a copy of
 * the caller's record, Refusal judges the four typed number boxes, and Apply writes a record back.
 * Loading and storing are cut into small steps run by a StepRunner, so that a failure is reported
 * to the app's error prompt for that step alone. Refusal has to pass before Apply, because Apply
 * parses the boxes again and throws for a text that is not a number in range.
 */
#include "OptionsPresenter.h"

#include <cmath>
#include <limits>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "MacroLanguages.h"
#include "NumberText.h"
#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/ProgramSection.h"
#include "shell/StepRunner.h"

namespace orvdesk::dialogs {

namespace {

constexpr const char* kFilesKey = "Files";

// The handler holds `app` by reference, so the runner must not outlive it; both callers keep
// theirs in a local. What PromptError answers goes back to the runner.
StepRunner runner(AppClass& app, const char* source) {
    return StepRunner(
        [&app](const automation::Error& e, const std::string& s) { return app.PromptError(e, s); },
        source);
}

// The four number boxes of the dialog and the values each takes: what its target holds. The spin
// controls' ranges bound only the arrows; a number typed beyond them is applied as typed.
struct NumberBox {
    // A pointer to member, so that the constant boxes below serve whatever record is at hand:
    // `v.*box.text` picks the typed text out of `v`.
    std::string OptionsValues::*text;
    const char* field;
    std::int32_t minimum;
    std::int32_t maximum;
};
constexpr NumberBox kDecimals{&OptionsValues::decimal, "Decimals", 0, 4};
// 32767 is the largest std::int16_t, the type Apply casts the cutoff to, so a number within this
// range passes that cast unchanged.
constexpr NumberBox kTapCutoff{&OptionsValues::tapCutoff, "Tap cutoff", 0, 32767};
constexpr NumberBox kAutoSave{&OptionsValues::autoSaveMinutes, "Automatic Save Every", 1, 32767};
// Starts at 1 because the number stored is one less than the number shown: 1 is written as 0.
constexpr NumberBox kPast{&OptionsValues::past, "Number of recent files to show in menu", 1, 32767};

// A box's whole number. Apply runs only after `Refusal` found every box right, so a failure here
// is a box changed in between.
std::int32_t wholeNumber(const OptionsValues& v, const NumberBox& box) {
    const auto value = TypedWhole(v.*box.text, box.minimum, box.maximum);
    if (!value)
        throw automation::Error(13, "", "Type mismatch");
    // Loses nothing, since the limits of all four boxes lie between 0 and 32767.
    return static_cast<std::int32_t>(*value);
}

// Called inside a step before the value is assigned, so a stored index with no matching option
// leaves the one from `current` in place.
void invalidIndex() {
    throw automation::Error(380, "", "Invalid property value");
}

// Writes no grouping mark, since the text lands in a box that TypedWhole reads back: 1500 becomes
// "1500".
std::string plain(std::int64_t n) {
    return std::to_string(n);
}

using ColorGet = std::int32_t (Options::*)() const;
using ColorSet = void (Options::*)(std::int32_t);
// Getter and setter side by side, so that PrefReset and Apply walk one table and cannot disagree
// on which colour an index means.
struct ColorProperty {
    ColorGet get;
    ColorSet set;
};
// The colour list's order.
constexpr ColorProperty kColors[9] = {
    {&Options::ColorInSpec, &Options::SetColorInSpec},
    {&Options::ColorUnderSpec, &Options::SetColorUnderSpec},
    {&Options::ColorOverSpec, &Options::SetColorOverSpec},
    {&Options::ColorMarginalUnder, &Options::SetColorMarginalUnder},
    {&Options::ColorMarginalOver, &Options::SetColorMarginalOver},
    {&Options::ColorOutOfSignal, &Options::SetColorOutOfSignal},
    {&Options::ColorInSpecTap, &Options::SetColorInSpecTap},
    {&Options::ColorInSpecActive, &Options::SetColorInSpecActive},
    {&Options::ColorInSpecPower, &Options::SetColorInSpecPower},
};

}  // namespace

// Entry i goes with kColors[i]. The array is built on the first call and handed out as const; a
// caller copies it into its own record, where later changes leave the defaults alone.
const std::array<std::int32_t, 9>& OptionsPresenter::DefaultColors() {
    // The tap and active entries are the reverse of what the preferences start with when
    // nothing is stored; designers have long known these as the defaults.
    static const std::array<std::int32_t, 9> colors = {
        0xFFFFFF, 0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FFFF, 0xD0D0D0, 0xFFF0E0, 0xF0FFE0, 0xF0E0FF};
    return colors;
}

// Goes through the boxes in the order listed and stops at the first bad one. With "5" in the
// decimals box the answer is: "Decimals" must be one whole number from 0 to 4. Nothing was
// applied.
std::optional<std::string> OptionsPresenter::Refusal(const OptionsValues& v) {
    for (const NumberBox& box : {kDecimals, kTapCutoff, kAutoSave, kPast}) {
        if (!TypedWhole(v.*box.text, box.minimum, box.maximum))
            return "\"" + std::string(box.field) + "\" must be one whole number from " +
                   std::to_string(box.minimum) + " to " + std::to_string(box.maximum) + "." +
                   GroupingNote(v.*box.text) + " Nothing was applied.";
    }
    return std::nullopt;
}

OptionsValues OptionsPresenter::PrefReset(const OptionsValues& current) const {
    OptionsValues v = current;
    auto step = runner(app_, "Orvdesk.frmOptions.PrefReset");
    auto& windows = app_.AppWindows();
    step([&] {
        // Adds back the one that Apply takes off: a stored 8 shows as 9.
        v.past = plain(app_.Settings().ReadNumber(kProgramSection, kFilesKey, 8, true) + 1);
    });
    step([&] {
        // These five share one step, so a failure part way leaves the remaining ones as `current`
        // had them.
        v.equipToolbox = windows.Item(orvdAppWindowToolbox).Visible();
        v.itemDetail = windows.Item(orvdAppWindowInfo).Visible();
        v.overview = windows.Item(orvdAppWindowOverview).Visible();
        v.results = windows.Item(orvdAppWindowResults).Visible();
        v.diagram = windows.Item(orvdAppWindowDiagram).Visible();
    });
    // MacroLanguages numbers its sets 1 and 2, while the arrays in the record count from 0.
    for (int set = 1; set <= 2; ++set) {
        step([&] {
            const auto i = static_cast<std::size_t>(set - 1);
            // Recorded before anything can return or throw, so a missing engine is known to the
            // dialog even though the language then stays what `current` held.
            v.engine[i] = macros_.Exists(set);
            if (!v.engine[i])
                return;
            const std::int32_t language = macros_.Language(set);
            if (language < 0 || language > 2)
                invalidIndex();
            v.language[i] = language;
        });
    }
    step([&] { v.graphShow = windows.Item(orvdAppWindowGraph).Visible(); });
    const Options& o = app_.Options();
    step([&] { v.autoSave = o.AutoSave(); });
    step([&] { v.autoSaveMinutes = plain(o.AutoSaveInterval()); });
    step([&] { v.branchComments = o.BranchShowComments(); });
    step([&] { v.graphLegend = o.GraphLegend(); });
    step([&] { v.graph3D = o.Graph3D(); });
    step([&] { v.graphInterval = o.GraphInterval(); });
    step([&] { v.icons = o.BranchShowIcons(); });
    step([&] { v.iconsOV = o.OverviewShowIcons(); });
    step([&] { v.insertMode = o.InsertMode(); });
    step([&] { v.retainBackup = o.RetainBackup(); });
    step([&] { v.statusBar = o.Statusbar(); });
    step([&] { v.tapsPortLevels = o.TapsShowPortLevels(); });
    step([&] { v.tip = o.TipOfTheDay(); });
    step([&] { v.updates = o.CheckUpdates(); });
    step([&] {
        // Error upload depends on the update check: with updates off the box is loaded unticked
        // and disabled, whatever UploadErrors says.
        v.sendErrors = o.UploadErrors() && o.CheckUpdates();
        v.sendErrorsEnabled = o.CheckUpdates();
    });
    step([&] { v.warn[0] = o.WarnTrafficLights(); });
    step([&] { v.warn[1] = o.WarnSaveProject(); });
    step([&] { v.warn[2] = o.WarnDeleteBranch(); });
    step([&] { v.hotKey = o.HotKey(); });
    step([&] { v.hotKeyModifier = o.HotKeyModifier(); });
    step([&] {
        // Checked in a local first, so that `v.startup` only takes 0 or 1, the two radio buttons
        // there are.
        const std::int32_t startup = o.StartupOption();
        if (startup < 0 || startup > 1)
            invalidIndex();
        v.startup = startup;
    });
    step([&] { v.branchName = o.BranchDefaultName(); });
    step([&] { v.decimal = plain(o.Decimals()); });
    // Kept by the active project, not by Options like its neighbours.
    step([&] { v.tapCutoff = plain(app_.ActiveProject()->TapCutoff()); });
    step([&] {
        // The whole list is read before the assignment, so a getter that throws leaves all seven
        // entries untouched. Apply writes them back by the same indices.
        v.mail = {o.EmailUserName(),   o.EmailOrganization(), o.EmailAddress(),
                  o.EmailSMTPServer(), o.EmailPOPServer(),    o.EmailPOPAccount(),
                  o.EmailPOPPassword()};
    });
    step([&] { v.passwordKept = o.EmailPOPPasswordKept(); });
    step([&] { v.compression = o.EmailCompressionLevel(); });
    step([&] { v.deleteRead = o.EmailDeleteFromServer(); });
    step([&] {
        const std::int32_t encoding = o.EmailAttachmentEncoding();
        if (encoding < 0 || encoding > 3)
            invalidIndex();
        v.encoding = encoding;
    });
    step([&] { v.pathSeparator = o.PathSeparator(); });
    step([&] {
        // Runs in step with kColors, so entry i matches row i of the dialog's colour list.
        std::size_t i = 0;
        for (const ColorProperty& color : kColors)
            v.colors[i++] = (o.*color.get)();
    });
    return v;
}

// Expects a record that Refusal has passed. Nothing is rolled back: the steps done before a
// failing one stay written.
void OptionsPresenter::Apply(const OptionsValues& v) const {
    auto step = runner(app_, "Orvdesk.frmOptions.cmdApply");
    auto& windows = app_.AppWindows();
    auto& settings = app_.Settings();
    step([&] { windows.Item(orvdAppWindowOverview).SetVisible(v.overview); });
    step([&] { windows.Item(orvdAppWindowInfo).SetVisible(v.itemDetail); });
    step([&] { windows.Item(orvdAppWindowToolbox).SetVisible(v.equipToolbox); });
    step([&] { windows.Item(orvdAppWindowResults).SetVisible(v.results); });
    step([&] { windows.Item(orvdAppWindowDiagram).SetVisible(v.diagram); });
    for (int set = 1; set <= 2; ++set) {
        step([&] {
            // Leaves this step only, so the other set is still handled.
            if (!macros_.Exists(set))
                return;
            const std::int32_t language = v.language[static_cast<std::size_t>(set - 1)];
            // With -1, no option chosen, the set keeps its language, and the line below stores
            // what the set reports rather than the -1.
            if (language >= 0 && language <= 2)
                macros_.SetLanguage(set, language);
            settings.WriteNumber(kProgramSection, "MacroLanguage" + std::to_string(set),
                                 macros_.Language(set), true);
        });
    }
    step([&] { settings.WriteNumber(kProgramSection, kFilesKey, wholeNumber(v, kPast) - 1); });
    Options& o = app_.Options();
    step([&] { o.SetAutoSave(v.autoSave); });
    step([&] { o.SetAutoSaveInterval(wholeNumber(v, kAutoSave)); });
    step([&] {
        // An emptied name is not written; the former one stays in force.
        if (!v.branchName.empty())
            o.SetBranchDefaultName(v.branchName);
    });
    step([&] { o.SetBranchShowComments(v.branchComments); });
    step([&] { o.SetTapsShowPortLevels(v.tapsPortLevels); });
    step([&] { o.SetBranchShowIcons(v.icons); });
    step([&] { o.SetCheckUpdates(v.updates); });
    for (std::size_t i = 0; i < std::size(kColors); ++i) {
        const ColorProperty& color = kColors[i];
        // Writes nine colours in nine steps, so one that fails does not hold back the others.
        step([&] { (o.*color.set)(v.colors[i]); });
    }
    step([&] { o.SetDecimals(static_cast<orvdDecimalModeEnum>(wholeNumber(v, kDecimals))); });
    step([&] {
        app_.ActiveProject()->SetTapCutoff(static_cast<std::int16_t>(wholeNumber(v, kTapCutoff)));
    });
    step([&] { windows.Item(orvdAppWindowGraph).SetVisible(v.graphShow); });
    step([&] { o.SetGraphLegend(v.graphLegend); });
    step([&] { o.SetGraph3D(v.graph3D); });
    step([&] { o.SetGraphInterval(v.graphInterval); });
    step([&] { o.SetHotKey(v.hotKey, v.hotKeyModifier); });
    step([&] { o.SetInsertMode(v.insertMode); });
    step([&] { o.SetOverviewShowIcons(v.iconsOV); });
    step([&] {
        // As with the branch name, an emptied box leaves the former separator.
        if (!v.pathSeparator.empty())
            o.SetPathSeparator(v.pathSeparator);
    });
    step([&] { o.SetRetainBackup(v.retainBackup); });
    // The cast checks nothing; the dialog's fromControls gives 0 or 1.
    step([&] { o.SetStartupOption(static_cast<orvdStartupOptionEnum>(v.startup)); });
    step([&] { o.SetStatusbar(v.statusBar); });
    step([&] { o.SetTipOfTheDay(v.tip); });
    step([&] { o.SetUploadErrors(v.sendErrors); });
    step([&] { o.SetWarnTrafficLights(v.warn[0]); });
    step([&] { o.SetWarnSaveProject(v.warn[1]); });
    step([&] { o.SetWarnDeleteBranch(v.warn[2]); });
    step([&] { o.SetEmailUserName(v.mail[0]); });
    step([&] { o.SetEmailOrganization(v.mail[1]); });
    step([&] { o.SetEmailAddress(v.mail[2]); });
    step([&] { o.SetEmailSMTPServer(v.mail[3]); });
    step([&] { o.SetEmailPOPServer(v.mail[4]); });
    step([&] { o.SetEmailPOPAccount(v.mail[5]); });
    step([&] { o.SetEmailPOPPassword(v.mail[6]); });
    step([&] { o.SetEmailDeleteFromServer(v.deleteRead); });
    step([&] { o.SetEmailCompressionLevel(v.compression); });
    step([&] { o.SetEmailAttachmentEncoding(v.encoding); });
    // What the dialog showed is what the designer chose, a default shown for a value the program
    // could not read included.
    step([&] { o.Accept(); });
}

}  // namespace orvdesk::dialogs
