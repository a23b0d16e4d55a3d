/*
 * Finds an installed AutoCAD LT or R13 through the registry, attaches to its main window and
 * drives it with keystrokes. Construction collects the program's path, name and settings edits;
 * Attach applies those edits before it looks for the window or starts the program. A command is
 * translated into one text in which a backslash marks a pause: the text up to the pause is typed,
 * and the rest waits in pending_ for a click or Enter. An export goes out as copy-data lines on a
 * timer, whose last tick has the host compile the files. Errors are logged at the entry points,
 * not passed to the caller.
 */
#include "AutoCadLtDriver.h"

#include <filesystem>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "DriverWindows.h"
#include "RegisteredDWGPath.h"
#include "controller/CadNumber.h"
#include "controller/CadOptions.h"
#include "controller/CompileExportFiles.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

using DriverSupport::ConfigEdit;

constexpr const char* kLtKey = "Software\\Autodesk\\AutoCAD LT";
constexpr std::uint32_t kInvalidCommand = 0x80040000u + 1001;
constexpr std::uint32_t kFileNotFound = 53;
// The block in the data folder's "Symbols" folder that holds every layer of the layer file.
constexpr const char* kLayerBlock = "ORV_Layers";

// A missing value and a value that is not text both come back as an empty string, so callers need
// to test for emptiness only.
std::string readText(Platform& platform, RegistryRoot root, const std::string& key,
                     const std::string& name) {
    const auto value = platform.ReadRegistry(root, key, name);
    const std::string* text = value ? value->Get<std::string>() : nullptr;
    return text ? *text : std::string();
}

// An empty folder stays empty; a separator added to it would turn "unknown" into the root of the
// drive.
std::string withSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    return folder;
}

// The exception leaves TranslateCommand before anything is typed: DoCommand logs it and the whole
// command is dropped. The error word returned elsewhere is different, as it becomes part of the
// typed text.
[[noreturn]] void translationFails(const std::string& group) {
    throw automation::Error(kInvalidCommand, "Welmar.ORVAutoCADLT.TranslateCommand",
                            "The command group \"" + group + "\" cannot be translated.");
}

// Builds the insert command from "name,point,scale,rotation". For example "TREE,@,5,90" gives
// "_INSERT;TREE;@;5;;90;", which runs without a pause, while "TREE,,5," gives
// "_INSERT;TREE;\5;;\", which waits for the designer at the point and again at the rotation.
std::string insertFields(const std::string& group, const std::string& arguments, float mapScale,
                         bool dashInsert) {
    if (arguments.empty())
        translationFails(group);
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = arguments.find(',', start);
        // Without a further comma the count is huge and substr stops at the end of the text. Empty
        // fields are kept, a trailing one too, so "TREE,,," yields four fields.
        fields.push_back(arguments.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Empty fields have defaults, but their commas must be present; only the block name is
    // compulsory.
    if (fields.size() != 4 || fields[0].empty())
        return "ERROR_INVALID_FORMAT^";
    std::string text = dashInsert ? "_-INSERT;" : "_INSERT;";
    text += fields[0] + ";";
    const std::string& point = fields[1];
    // An empty point pauses at once. "@" and a plain number are typed as complete answers; other
    // text is typed as an answer and followed by a pause for what the designer still has to give.
    text += point.empty()                    ? std::string("\\")
            : point == "@"                   ? std::string("@;")
            : DriverSupport::IsNumber(point) ? point + ";"
                                             : point + ";\\";
    // The second semicolon accepts the default at the Y scale prompt, which is the X scale.
    // Without a scale of its own the block gets the map scale.
    text += fields[2].empty() ? CadNumber::Format(mapScale) + ";;" : fields[2] + ";;";
    const std::string& rotation = fields[3];
    text += rotation.empty()                    ? std::string("\\")
            : DriverSupport::IsNumber(rotation) ? rotation + ";"
                                                : rotation + ";\\";
    return text;
}

}  // namespace

// platform_ is bound through services_, not through the parameter, which has been moved from by
// then; services_ must therefore be declared before platform_, and its platform must not be null.
AutoCadLtDriver::AutoCadLtDriver(DriverServices services)
    : services_(std::move(services)), platform_(*services_.platform) {
    discover();
}

void AutoCadLtDriver::discover() {
    // Each step has its own catch, so one failed registry read is logged and the later steps still
    // run with what is known.
    const auto step = [](auto&& body) {
        try {
            body();
        } catch (...) {
            CadBridge::LogError("Welmar.ORVAutoCADLT.Initialize");
        }
    };
    step([&] { version_ = readText(platform_, RegistryRoot::LocalMachine, kLtKey, "CurVer"); });
    // R13 has no entry under the LT key; it is tried only when no LT release was found.
    if (version_.empty()) {
        step([&] {
            if (platform_.RegistryKeyExists(RegistryRoot::LocalMachine,
                                            "Software\\Autodesk\\AutoCAD R13")) {
                version_ = "13";
                versionNumber_ = 13;
            }
        });
    }
    // With no release found, name, path and edits stay as they were initialised.
    if (version_.empty())
        return;
    step([&] {
        // A release text that does not begin with a positive number is read again without its
        // first character, so "R4" would give 4. DoCommand makes the same distinction to choose
        // the form of the layer command.
        const double leading = DriverSupport::NumericValue(version_);
        if (leading > 0) {
            if (versionNumber_ != 13)
                versionNumber_ = static_cast<float>(leading);
        } else {
            versionNumber_ = static_cast<float>(DriverSupport::NumericValue(version_.substr(1)));
        }
    });
    // These releases keep their support path in an ini file in the program's folder, so they need
    // that single edit and none of the registry edits below.
    if (oldRelease()) {
        step([&] { path_ = CadBridge::RegisteredDWGPath(platform_); });
        const bool r13 = versionNumber_ == 13;
        name_ = r13 ? "AutoCAD R13" : "AutoCAD LT";
        ConfigEdit support;
        support.kind = ConfigEdit::Kind::SupportPathIni;
        const std::string program = DriverSupport::ProgramFile(path_);
        // When the program file cannot be determined, the folder is taken from the registered path
        // itself.
        const std::string folder =
            std::filesystem::path(program.empty() ? path_ : program).parent_path().string();
        support.fileOrKey =
            (std::filesystem::path(folder) / (r13 ? "acad.ini" : "aclt.ini")).string();
        support.section = "General";
        support.name = r13 ? "ACAD" : "Support";
        edits_.push_back(support);
        return;
    }
    // The product key is built from two levels of CurVer: the release under the LT key, then the
    // product under that release.
    std::string productKey;
    step([&] {
        const std::string releaseKey = std::string(kLtKey) + "\\" + version_;
        productKey = releaseKey + "\\" +
                     readText(platform_, RegistryRoot::LocalMachine, releaseKey, "CurVer");
    });
    step([&] {
        const std::string location = readText(platform_, RegistryRoot::LocalMachine, productKey,
                                              versionNumber_ >= 2000 ? "Location" : "AcltLocation");
        // Without a location path_ stays empty; Attach can then still use a running program but
        // may have none to start.
        if (!location.empty())
            path_ = withSeparator(location) + "Aclt.exe";
    });
    step([&] {
        name_ = readText(platform_, RegistryRoot::LocalMachine, productKey, "ProductName");
    });
    ConfigEdit explorer;
    explorer.fileOrKey = productKey + "\\Content Explorer";
    explorer.name = "Window Open";
    explorer.number = 0;
    edits_.push_back(explorer);
    // Both edits depend on the name of the user's current profile, so they are built in the same
    // step: if that read raises an error, neither is added.
    step([&] {
        const std::string profile =
            readText(platform_, RegistryRoot::CurrentUser, productKey + "\\Profiles", "");
        const std::string general = productKey + "\\Profiles\\" + profile + "\\General";
        ConfigEdit dialog;
        dialog.fileOrKey = general;
        dialog.name = "NoStartupDialog";
        dialog.number = 1;
        edits_.push_back(dialog);
        ConfigEdit support;
        support.kind = ConfigEdit::Kind::SupportPathRegistry;
        support.fileOrKey = general;
        support.name = "Support";
        edits_.push_back(support);
    });
}

void AutoCadLtDriver::findActionWindows() {
    const WindowHandle mdi =
        DriverWindows::FindWindowSpecial(platform_, hWnd_, "MDIClient", 1, false);
    // The view is the first child of the first document window inside the MDI client. Without an
    // MDI client it is 0.
    hWndView_ = mdi == 0 ? 0 : platform_.FirstChild(platform_.FirstChild(mdi));
    hWndCommandLine_ = DriverWindows::FindWindowSpecial(platform_, hWnd_, "Headlands", 0, true);
}

// From 2000 on the windows are looked up again at each call; for earlier releases the handles
// found at Attach are returned.
std::vector<WindowHandle> AutoCadLtDriver::ActionHWnds() {
    if (versionNumber_ >= 2000)
        findActionWindows();
    return {hWndView_, hWndCommandLine_};
}

void AutoCadLtDriver::Attach(DriverHost& cad) {
    constexpr const char* kSource = "Welmar.ORVAutoCADLT.Attach";
    const std::string dataFolder = zemtra::ZemtraSettings::ProgramFolder();
    // The edits come first because a program started below should find them in place. One that
    // fails is logged and does not keep the driver from attaching.
    for (const ConfigEdit& edit : edits_) {
        try {
            DriverSupport::Apply(platform_, edit, dataFolder);
        } catch (...) {
            CadBridge::LogError(kSource);
        }
    }
    try {
        hWnd_ = DriverWindows::FindWindowSpecial(platform_, 0, "AutoCAD LT - ", 0, false);
        // A running program is taken as it is; only when no window matches is one started.
        if (hWnd_ == 0) {
            const std::string program = DriverSupport::ProgramFile(path_);
            if (program.empty())
                throw automation::Error(kFileNotFound, kSource,
                                        "The program file of " + name_ + " (\"" + path_ +
                                            "\") was not found, so it was not started.");
            if (platform_.StartProgram(program) == 0)
                throw automation::Error(kFileNotFound, kSource,
                                        "The program \"" + program + "\" did not start.");
            // The title to wait for differs by release, since the window found must be that of the
            // program just started.
            const char* title = versionNumber_ == 4    ? "AutoCAD LT"
                                : versionNumber_ == 13 ? "AutoCAD - ["
                                                       : "AutoCAD LT - ";
            hWnd_ = DriverWindows::WaitForWindow(platform_, services_.settings, title, 0);
            if (hWnd_ != 0 && versionNumber_ == 4)
                processCommand(";");
        }
        // cad_ stays unset when no window turned up, and timerTick checks for that before
        // compiling an export.
        if (hWnd_ == 0)
            return;
        cad_ = &cad;
        findActionWindows();
    } catch (...) {
        CadBridge::LogError(kSource);
    }
}

// Replaces the bracket groups from left to right and leaves the other text as it is. With both
// dash flags false, "[LAYER,ROAD]" becomes "^^_INSERT;ORV_Layers;^_LAYER;S;ROAD;;".
std::string AutoCadLtDriver::TranslateCommand(const std::string& command, float mapScale,
                                              bool dashLayer, bool dashInsert) {
    std::string text = command;
    for (;;) {
        const std::size_t open = text.find('[');
        const std::size_t close = text.find(']');
        // An empty "[]", or a "]" ahead of the first "[", also ends the loop; what remains is
        // typed untranslated.
        if (open == std::string::npos || close == std::string::npos || close < open + 2)
            break;
        const std::string inner = text.substr(open + 1, close - open - 1);
        // Only the first comma separates the head, so the arguments may contain commas themselves,
        // as those of INSERT do.
        const std::size_t comma = inner.find(',');
        if (comma == std::string::npos)
            translationFails("[" + inner + "]");
        const std::string head = inner.substr(0, comma);
        const std::string arguments = inner.substr(comma + 1);
        std::string replacement;
        if (head == "LAYER") {
            // Typed keys cannot ask whether the drawing has the layer. Inserting the layer block
            // (and cancelling at its insertion point) brings in every layer of the layer file
            // that the drawing lacks, with its colour and line type, as inserting the blank map
            // does; layers the drawing has keep their own colour and line type.
            replacement = arguments.empty()
                              ? "ERROR_INVALID_FORMAT^"
                              : (dashInsert ? "_-INSERT;" : "_INSERT;") + std::string(kLayerBlock) +
                                    ";^" + (dashLayer ? "_-LAYER;S;" : "_LAYER;S;") + arguments +
                                    ";;";
        } else if (head == "INSERT") {
            replacement = insertFields("[" + inner + "]", arguments, mapScale, dashInsert);
        } else {
            replacement = "ERROR_INVALID_FORMAT^";
        }
        text.replace(open, close - open + 1, replacement);
    }
    // The leading cancels end whatever command is still running, so that the text starts at an
    // empty prompt.
    return "^^" + text;
}

void AutoCadLtDriver::DoCommand(const std::string& command, const CadOptions& options,
                                const ItemValues*) {
    try {
        // The rest of an earlier command is dropped first; otherwise the next click would type it
        // into the new one.
        pending_.clear();
        // Commands with "#" are for the driver itself and are never typed; those other than
        // "#ExportData" are ignored.
        if (!command.empty() && command[0] == '#') {
            if (command == "#ExportData")
                exportData();
            return;
        }
        processCommand(TranslateCommand(command, options.MapScale(),
                                        DriverSupport::NumericValue(version_) == 0,
                                        versionNumber_ >= 2000));
    } catch (...) {
        CadBridge::LogError("Welmar.ORVAutoCADLT.DoCommand");
    }
}

// Types up to the first backslash and keeps the remainder. "_INSERT;TREE;\5;;\" types
// "_INSERT;TREE;" now; the next click types "5;;" and leaves nothing pending, so the rotation is
// the designer's alone.
void AutoCadLtDriver::processCommand(const std::string& text) {
    const DriverSupport::TypingScope typing(typing_);
    try {
        std::string now = text;
        if (const std::size_t pause = text.find('\\'); pause != std::string::npos) {
            now = text.substr(0, pause);
            pending_ = text.substr(pause + 1);
        } else {
            pending_.clear();
        }
        // The keys of the previous piece come back first, so that they are counted off.
        if (keysToSkip_ > 0)
            platform_.ProcessPendingMessages();
        // The count is set before sending, because typed keys can come back through DoKeyPress
        // while the burst is still going out. Two pauses in a row give an empty piece, for which
        // nothing is sent.
        keysToSkip_ = static_cast<std::int32_t>(DriverSupport::CharacterCount(now));
        if (keysToSkip_ > 0)
            DriverWindows::SendKeys(platform_, hWnd_, now);
    } catch (...) {
        CadBridge::LogError("Welmar.ORVAutoCADLT.ProcessCommand");
    }
}

// A click with any button counts as the designer's answer at the pause and releases the next
// piece.
void AutoCadLtDriver::DoClick(std::int32_t, std::int16_t, std::int16_t) {
    try {
        if (!pending_.empty())
            processCommand(std::string(pending_));
    } catch (...) {
        CadBridge::LogError("Welmar.ORVAutoCADLT.DoClick");
    }
}

void AutoCadLtDriver::DoKeyPress(std::int32_t keyAscii) {
    try {
        // Keys the driver typed itself are counted off first; otherwise an Enter in its own text
        // would release the next piece too early. After that, Escape abandons the rest of the
        // command and Enter continues it as a click does.
        if (keysToSkip_ > 0)
            --keysToSkip_;
        else if (keyAscii == 27)
            pending_.clear();
        else if (keyAscii == 13 && !pending_.empty())
            processCommand(std::string(pending_));
    } catch (...) {
        CadBridge::LogError("Welmar.ORVAutoCADLT.DoKeyPress");
    }
}

void AutoCadLtDriver::exportData() {
    constexpr const char* kSource = "Welmar.ORVAutoCADLT.ExportData";
    std::string templates;
    std::string extracts;
    try {
        templates = DriverSupport::TemplatePrefix(zemtra::ZemtraSettings::ProgramFolder());
    } catch (...) {
        CadBridge::LogError(kSource);
    }
    try {
        extracts = ExtractStem();
    } catch (...) {
        CadBridge::LogError(kSource);
    }
    // With no stem there is nothing to name the old extracts by, so the deletion is skipped.
    if (!extracts.empty())
        DriverSupport::DeleteOldExtracts(extracts);
    // Assigning the queue and a new timer replaces an export still under way; its unsent lines are
    // dropped.
    exportQueue_ = DriverSupport::ExportLines("_ATTEXT;", templates, extracts);
    timer_ = std::make_unique<OneShotTimer>(platform_, [this] { timerTick(); });
    timer_->SetInterval(500);
}

// Sends one line per tick and compiles on the first tick that finds the queue empty, so three
// lines take four ticks. That last tick does not set the interval again.
void AutoCadLtDriver::timerTick() {
    constexpr const char* kSource = "Welmar.ORVAutoCADLT.Timer";
    if (!exportQueue_.empty()) {
        const std::string line = exportQueue_.front();
        // The line leaves the queue before it is sent, so one that fails is logged and skipped,
        // not repeated at each tick.
        exportQueue_.pop_front();
        try {
            DriverWindows::SendCopyData(platform_, line, hWnd_);
        } catch (...) {
            CadBridge::LogError(kSource);
        }
        // Counted from when the CAD program accepted the line, not from the tick.
        timer_->SetInterval(500);
        return;
    }
    std::string drawing = "Untitled";
    try {
        const std::string title = DriverWindows::GetWindowTitle(platform_, hWnd_);
        // A title "AutoCAD LT - [Plan.dwg]" gives "Plan.dwg". Without a closing bracket the rest
        // of the title is used, and without an opening one the name stays "Untitled".
        if (const std::size_t open = title.find('['); open != std::string::npos) {
            const std::size_t close = title.find(']', open + 1);
            drawing = title.substr(
                open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        if (cad_ == nullptr)
            throw automation::Error(91, kSource,
                                    "The CAD controller ended before the export was compiled.");
    } catch (...) {
        CadBridge::LogError(kSource);
        return;
    }
    try {
        cad_->CompileExportFiles(drawing);
    } catch (...) {
        // The error is fetched once, inside the handler, since both the log and the message to the
        // user need it. The message is left out when the services have no tell function.
        const automation::Error error = CadBridge::CurrentError();
        CadBridge::LogError(error, kSource);
        if (services_.tell)
            services_.tell("Orvane CAD", "The map statistics and street list of \"" + drawing +
                                             "\" could not be written: " + error.Description() +
                                             " The previous files were kept.");
    }
}

}  // namespace welmar
