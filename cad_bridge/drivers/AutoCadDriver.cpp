/*
 * Drives AutoCAD or IntelliCAD through automation objects and typed keys. SetInterface chooses the
 * program and Attach connects to it, so both come before DoCommand. DoCommand cuts a command into
 * queue_; nextCommand runs the text left behind a pause (pending_) first, then the front of the
 * queue. A piece without a pause sets timerNextCmd_ for the next one, while a pause ends with a
 * click or Enter reported to DoClick or DoKeyPress. Layers are switched through the object model,
 * other pieces become keystrokes, and an export has its own queue and timer.
 */
#include "AutoCadDriver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <zemtra/ZemtraSettings.h>

#include "DriverWindows.h"
#include "controller/CADLayer.h"
#include "controller/CadNumber.h"
#include "controller/CadOptions.h"
#include "controller/CommandTables.h"
#include "controller/CompileExportFiles.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

using DriverSupport::ConfigEdit;

constexpr std::uint32_t kAlreadySet = 0x80040000u;
constexpr std::uint32_t kNotAnObject = 424;
constexpr const char* kAcadKey = "Software\\Autodesk\\AutoCAD";

// A missing value, a value that is not text and a failed read all give an empty string, so the
// discovery below treats them alike as "not installed".
std::string readQuietly(Platform& platform, RegistryRoot root, const std::string& key,
                        const std::string& name) {
    try {
        const auto value = platform.ReadRegistry(root, key, name);
        const std::string* text = value ? value->Get<std::string>() : nullptr;
        return text ? *text : std::string();
    } catch (...) {
        return {};
    }
}

// Anything but text or a double gives an empty string. DoCommand relies on this: an empty caption
// makes it refuse to type.
std::string textOf(const automation::Variant& value) {
    if (const std::string* text = value.Get<std::string>())
        return *text;
    if (const double* number = value.Get<double>())
        return CadNumber::Shortest(*number);
    return {};
}

// Turns an empty or foreign object into an error here, so callers can chain Get and Call without
// testing for null.
std::shared_ptr<AutomationObject> objectOf(const automation::Variant& value) {
    auto object = std::dynamic_pointer_cast<AutomationObject>(value.AsObject());
    if (!object)
        throw automation::Error(kNotAnObject, "Welmar.ORVExtCAD", "Object required");
    return object;
}

// The position in the list plus one is AutoCAD's colour index, so "green" gives 3. An unknown word
// gives 0, and layerPiece then leaves the layer's colour alone.
std::int32_t colorNumber(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static const char* const kColors[] = {"RED",  "YELLOW",  "GREEN", "CYAN",
                                          "BLUE", "MAGENTA", "WHITE"};
    for (std::int32_t i = 0; i < 7; ++i) {
        if (word == kColors[i])
            return i + 1;
    }
    return 0;
}

// Every "_ATTEDIT", in any letter case, as the dashed form that asks on the command line.
std::string dashAttedit(const std::string& piece) {
    std::string result;
    const std::string folded = automation::FoldCase(piece);
    std::size_t from = 0;
    for (std::size_t at = folded.find("_attedit"); at != std::string::npos;
         at = folded.find("_attedit", at + 1)) {
        result += piece.substr(from, at - from) + "_-";
        from = at + 1;
    }
    return result + piece.substr(from);
}

}  // namespace

// Members are initialised in the order of their declaration, so services_ has to be declared
// before platform_, and platform_ before both timers. The timer callbacks hold this, so the driver
// must stay at its address.
AutoCadDriver::AutoCadDriver(DriverServices services)
    : services_(std::move(services)),
      platform_(*services_.platform),
      timerNextCmd_(platform_,
                    [this] {
                        try {
                            nextCommand();
                        } catch (...) {
                        }
                    }),
      timerExport_(platform_, [this] { exportTick(); }) {}

// The program can be chosen once. A value other than 1 or 3 leaves program_ at 0, so the call may
// be repeated; after 1 or 3 a further call throws, even if no installation was found.
void AutoCadDriver::SetInterface(std::int32_t value) {
    if (program_ != 0)
        throw automation::Error(kAlreadySet, "Welmar.ORVExtCAD.Interface",
                                "The CAD program of this driver is chosen already.");
    if (value == 1)
        discoverAutoCAD();
    else if (value == 3)
        discoverIntelliCAD();
}

void AutoCadDriver::discoverAutoCAD() {
    version_ = readQuietly(platform_, RegistryRoot::LocalMachine, kAcadKey, "CurVer");
    if (!version_.empty()) {
        // The first character is dropped, so a release such as "R14.0" is read from "14.0". The
        // number 14 selects AutoCAD14 below, any other number AutoCAD.
        versionNumber_ = static_cast<float>(DriverSupport::NumericValue(version_.substr(1)));
        const std::string releaseKey = std::string(kAcadKey) + "\\" + version_;
        const std::string productKey =
            releaseKey + "\\" +
            readQuietly(platform_, RegistryRoot::LocalMachine, releaseKey, "CurVer");
        std::string location =
            readQuietly(platform_, RegistryRoot::LocalMachine, productKey, "AcadLocation");
        if (!location.empty()) {
            if (location.back() != '\\' && location.back() != '/')
                location += '/';
            path_ = location + "Acad.exe";
        }
        name_ = readQuietly(platform_, RegistryRoot::LocalMachine, productKey, "ProductName");
        // An empty value name reads the key's default value, which names the current profile.
        const std::string profile =
            readQuietly(platform_, RegistryRoot::CurrentUser, productKey + "\\Profiles", "");
        ConfigEdit support;
        support.kind = ConfigEdit::Kind::SupportPathRegistry;
        support.fileOrKey = productKey + "\\Profiles\\" + profile + "\\General";
        support.name = "ACAD";
        // The edit is noted here and carried out by Attach.
        edits_.push_back(support);
    }
    program_ = versionNumber_ == 14 ? AutoCAD14 : AutoCAD;
}

void AutoCadDriver::discoverIntelliCAD() {
    const std::string folder = readQuietly(platform_, RegistryRoot::LocalMachine,
                                           "Software\\Visio\\IntelliCAD 98\\1.0", "InstallDir");
    if (!folder.empty()) {
        path_ = (std::filesystem::path(folder) / "Icad.exe").string();
        version_ = "1.0";
        name_ = "IntelliCAD 98";
    }
    program_ = IntelliCAD98;
}

// Before Attach this is the version found in the registry. Afterwards the program itself is asked,
// and a failed call gives an empty string, not the registry's version.
std::string AutoCadDriver::Version() const {
    if (!app_)
        return version_;
    try {
        return textOf(app_->Get("Version"));
    } catch (...) {
        return {};
    }
}

std::shared_ptr<AutomationObject> AutoCadDriver::activeDocument() const {
    if (!app_)
        throw automation::Error(kNotAnObject, "Welmar.ORVExtCAD", "Object required");
    return objectOf(app_->Get("ActiveDocument"));
}

void AutoCadDriver::Attach(DriverHost& cad) {
    const std::string dataFolder = zemtra::ZemtraSettings::ProgramFolder();
    // The edits come before the program is fetched or created, so that one started here finds them
    // in place. A failed edit does not stop the attaching.
    for (const ConfigEdit& edit : edits_) {
        try {
            DriverSupport::Apply(platform_, edit, dataFolder);
        } catch (...) {
        }
    }
    const std::string progId =
        program_ == IntelliCAD98 ? "Icad.Application" : "AutoCAD.Application";
    cad_ = &cad;
    // A running program is preferred; a new one is created when there is none.
    try {
        app_ = platform_.GetActiveObject(progId);
    } catch (...) {
        app_ = nullptr;
    }
    if (!app_)
        app_ = platform_.CreateObject(progId);
    // A program created through automation may start hidden, but typing needs its window.
    app_->Set("Visible", true);
    if (program_ != IntelliCAD98) {
        hWnd_ = DriverWindows::WaitForWindow(platform_, services_.settings,
                                             textOf(app_->Get("Caption")), 0);
        hWndCommandLine_ = DriverWindows::FindWindowSpecial(platform_, hWnd_, "Headlands", 0, true);
    } else {
        hWnd_ = DriverWindows::WaitForWindow(platform_, services_.settings,
                                             "IntelliCADApplicationWindow", 1);
        objectOf(app_->Get("Documents"))->Call("Add");
    }
}

// The drawing's view comes first, then the command line; IntelliCAD has the view alone. A window
// that is not found can appear as 0. The document name is read inside a lambda because AutoCAD14
// does not need it, and reading it throws when no document is open.
std::vector<WindowHandle> AutoCadDriver::ActionHWnds() {
    using DriverWindows::FindWindowSpecial;
    const auto documentName = [this] { return textOf(activeDocument()->Get("Name")); };
    switch (program_) {
        case AutoCAD14: {
            const WindowHandle mdi = FindWindowSpecial(platform_, hWnd_, "MDIClient", 1, false);
            return {mdi == 0 ? 0 : platform_.FirstChild(platform_.FirstChild(mdi)),
                    hWndCommandLine_};
        }
        case AutoCAD: {
            const WindowHandle frame = FindWindowSpecial(platform_, hWnd_, documentName(), 0, true);
            return {frame == 0 ? 0 : platform_.FirstChild(frame), hWndCommandLine_};
        }
        default: {
            const WindowHandle mdi = FindWindowSpecial(platform_, hWnd_, "MDIClient", 1, false);
            const WindowHandle frame = FindWindowSpecial(platform_, mdi, documentName(), 0, false);
            return {FindWindowSpecial(platform_, frame, "afxFrameOrView42", 1, true)};
        }
    }
}

// Splits before each "[" and before each "_" outside brackets: "[LAYER,AMPS][INSERT,ORV_Tap4,,,]"
// gives two pieces, and the "_" of the block name does not cut. The test at > start keeps an empty
// piece from arising at the beginning.
std::vector<std::string> AutoCadDriver::CutIntoPieces(const std::string& command) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    bool inBrackets = false;
    for (std::size_t at = 0; at < command.size(); ++at) {
        const char c = command[at];
        // A block or layer name may hold "_" ("ORV_Tap4"): only a "_" outside a group starts a
        // new command word.
        if (at > start && (c == '[' || (c == '_' && !inBrackets))) {
            pieces.push_back(command.substr(start, at - start));
            start = at;
        }
        if (c == '[')
            inBrackets = true;
        else if (c == ']')
            inBrackets = false;
    }
    if (start < command.size())
        pieces.push_back(command.substr(start));
    return pieces;
}

void AutoCadDriver::DoCommand(const std::string& command, const CadOptions& options,
                              const ItemValues*) {
    if (command.empty())
        return;
    // Has to be read before the three lines below reset the state it is made of.
    const bool previousWaits = !stopped_ && (!pending_.empty() || !queue_.empty());
    pending_.clear();
    queue_.clear();
    stopped_ = false;
    // A tick still due for the previous command would run this one's pieces early, past an
    // error word that must stop them.
    timerNextCmd_.SetInterval(0);
    // A "#" word other than the export does nothing in the CAD program, so it leaves it as is.
    if (previousWaits && (command[0] != '#' || command == "#ExportData"))
        cancelWaitingCommand();
    if (command[0] == '#') {
        if (command == "#ExportData")
            exportData();
        return;
    }
    // A whole number, half to even: this driver inserts at whole map scales.
    mapScale_ = std::nearbyint(options.MapScale());
    const std::string caption = textOf(app_ ? app_->Get("Caption") : automation::Variant());
    // Top-level windows whose text equals the caption are preferred; the wider search runs when
    // none matches.
    WindowHandle target = 0;
    for (WindowHandle window = platform_.FirstChild(platform_.DesktopWindow());
         window != 0 && target == 0; window = platform_.NextSibling(window)) {
        if (platform_.WindowText(window) == caption)
            target = window;
    }
    if (target == 0)
        target = DriverWindows::FindWindowSpecial(platform_, 0, caption, 0, false);
    // An empty caption would equal the text of any window without a title, so it is refused before
    // a window is activated. The queue is still empty at this point, so a later click has nothing
    // to type.
    if (caption.empty() || target == 0 || !platform_.ActivateWindow(target))
        throw automation::Error(0x80070578u, "Welmar.ORVExtCAD.DoCommand",
                                "The window of " + name_ + " (\"" + caption +
                                    "\") could not be activated; nothing was typed.");
    for (std::string& piece : CutIntoPieces(command))
        queue_.push_back(std::move(piece));
    nextCommand();
}

void AutoCadDriver::nextCommand() {
    // A click or Enter after an error word gets here too and takes up the pieces left behind it,
    // so the driver counts as busy again.
    if (!pending_.empty() || !queue_.empty())
        stopped_ = false;
    if (!pending_.empty()) {
        // The copy is needed: processCommand assigns to pending_ while it still reads its text
        // argument, which would otherwise be the same string.
        executePiece(std::string(pending_));
    } else if (!queue_.empty()) {
        const std::string piece = queue_.front();
        // Taken off before it runs, because layerPiece calls nextCommand itself and would find the
        // same piece again.
        queue_.pop_front();
        executePiece(piece);
    }
}

void AutoCadDriver::cancelWaitingCommand() {
    // The previous command still waits for the designer inside the CAD program (a point, a
    // value). Escape ends it first, as the keystroke drivers do: otherwise this command would
    // switch the layer under it and type its own words into its prompt. The Escapes are the
    // driver's own keys, so they do not empty the new command's queue when reported back.
    static const std::string kCancel = "^^";
    // Keys of the earlier text that are still on their way are counted off first. Setting the new
    // count over the old one would let them use up the count meant for the Escapes.
    if (keysToSkip_ > 0)
        platform_.ProcessPendingMessages();
    keysToSkip_ = static_cast<std::int32_t>(DriverSupport::CharacterCount(kCancel));
    DriverWindows::SendKeys(platform_, hWnd_, kCancel);
}

// Clears layerBusy_ for the error exits of layerPiece, so that clicks and Enter work again, and
// sets stopped_, so that Busy does not count the pieces left over.
void AutoCadDriver::typeError(const std::string& word) {
    DriverWindows::SendKeys(platform_, hWnd_, word);
    layerBusy_ = false;
    stopped_ = true;
}

void AutoCadDriver::executePiece(const std::string& piece) {
    if (piece.empty() || piece[0] != '[') {
        // The dashed form is used for AutoCAD alone; AutoCAD14 and IntelliCAD get the text
        // unchanged.
        processCommand(program_ == AutoCAD ? dashAttedit(piece) : piece);
        return;
    }
    std::string body = piece.substr(1);
    // With "]" turned into a comma, the text behind the group becomes the last element.
    // "[INSERT,ORV_Tap4,,,]" gives six: INSERT, ORV_Tap4, then empty point, scale, rotation and
    // rest. One comma fewer gives five and is rejected below.
    std::replace(body.begin(), body.end(), ']', ',');
    std::vector<std::string> elements;
    for (std::size_t start = 0;;) {
        const std::size_t comma = body.find(',', start);
        elements.push_back(body.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (elements[0] == "LAYER") {
        layerPiece(elements);
    } else if (elements[0] == "INSERT") {
        if (elements.size() < 6 || elements[1].empty()) {
            typeError("ERROR_INVALID_FORMAT^");
            return;
        }
        std::string text = program_ == AutoCAD ? "_-INSERT;" : "_INSERT;";
        text += elements[1] + ";";
        std::string point = elements[2];
        if (point.empty()) {
            // An empty point pauses for the designer's click.
            text += "\\";
        } else if (point == "@") {
            text += "@;";
        } else if (DriverSupport::IsNumber(point)) {
            // A comma would have ended the element, so coordinates are written with ";" between
            // them and get their comma here.
            std::replace(point.begin(), point.end(), ';', ',');
            text += point + ";";
        } else {
            // Any other word is entered as an answer of its own, and the point is still asked for.
            text += point + ";\\";
        }
        // An empty scale means the map scale. The first Enter ends the X scale, and the second
        // accepts the same value for Y.
        text += elements[3].empty() ? CadNumber::Format(mapScale_) + ";;" : elements[3] + ";;";
        const std::string& rotation = elements[4];
        // Follows the rule of the point: empty pauses, a number is entered, any other word is
        // entered and then pauses.
        text += rotation.empty()                    ? std::string("\\")
                : DriverSupport::IsNumber(rotation) ? rotation + ";"
                                                    : rotation + ";\\";
        text += elements[5];
        processCommand(text);
    } else {
        typeError("ERROR_INVALID_COMMAND^");
    }
}

// Makes the named layer active, creating it from the layer table if the drawing lacks it, and then
// runs the next piece. While layerBusy_ is set, clicks and Enter do not start the timer, so
// nothing is typed before the layer is ready.
void AutoCadDriver::layerPiece(const std::vector<std::string>& elements) {
    layerBusy_ = true;
    try {
        if (elements.size() < 2) {
            typeError("ERROR_INVALID_FORMAT^");
            return;
        }
        const std::string& name = elements[1];
        const auto document = activeDocument();
        bool switched = false;
        // Any failure here, a missing layer as well as one that cannot be made active, leads on to
        // the layer table.
        try {
            const automation::Variant existing =
                objectOf(document->Get("Layers"))->Call("Item", {name});
            objectOf(existing);
            document->Set("ActiveLayer", existing);
            switched = true;
        } catch (...) {
        }
        if (switched) {
            // Cleared before the next piece runs, since a pause in that piece is ended by a click
            // that must not be ignored.
            layerBusy_ = false;
            nextCommand();
            return;
        }
        const LayerTable* table = cad_ ? cad_->Layers() : nullptr;
        const CADLayer* entry = table ? table->Find(name) : nullptr;
        if (entry == nullptr) {
            typeError("ERROR_INVALID_LAYER^");
            return;
        }
        std::shared_ptr<AutomationObject> layer;
        try {
            layer = objectOf(objectOf(document->Get("Layers"))->Call("Add", {name}));
        } catch (...) {
            typeError("ERROR_INVALID_LAYER^");
            return;
        }
        if (const std::int32_t color = colorNumber(entry->Color())) {
            try {
                layer->Set("Color", color);
            } catch (...) {
            }
        }
        try {
            layer->Set("Linetype", entry->Linetype());
        } catch (...) {
            // The linetype may not be loaded in this drawing yet, so it is loaded from
            // orvlines.lin and set once more. The second failure ends the command with the error
            // word.
            try {
                objectOf(document->Get("LineTypes"))
                    ->Call("Load", {entry->Linetype(), std::string("orvlines.lin")});
            } catch (...) {
            }
            try {
                layer->Set("Linetype", entry->Linetype());
            } catch (...) {
                typeError("ERROR_INVALID_LAYER^");
                return;
            }
        }
        // If the new layer cannot be made active, the command goes on with the layer that is
        // active now.
        try {
            document->Set("ActiveLayer",
                          automation::Variant(std::shared_ptr<automation::Object>(layer)));
        } catch (...) {
        }
        layerBusy_ = false;
        nextCommand();
    } catch (...) {
        // The nextCommand calls above run inside this try, so errors of the pieces that follow end
        // here too and do not reach the caller of DoCommand.
        layerBusy_ = false;
    }
}

// True while keys are being sent or the timer is due to send more. Busy also counts pieces that
// wait at a pause for the designer.
bool AutoCadDriver::Typing() const {
    return typing_ || (timerNextCmd_.Interval() > 0 && (!pending_.empty() || !queue_.empty()));
}

bool AutoCadDriver::Busy() const {
    // Pieces left behind an error word wait for nobody: the word's Escape ended the command.
    return typing_ || (!stopped_ && (!pending_.empty() || !queue_.empty()));
}

void AutoCadDriver::processCommand(const std::string& text) {
    const DriverSupport::TypingScope typing(typing_);
    std::string now = text;
    // "_TEXT;\A1;" types "_TEXT;" and keeps "A1;" for the next click or Enter. A pause at the very
    // end leaves pending_ empty but starts no timer, so the next piece of the queue waits as well.
    if (const std::size_t pause = text.find('\\'); pause != std::string::npos) {
        pending_ = text.substr(pause + 1);
        now = text.substr(0, pause);
    } else {
        pending_.clear();
        timerNextCmd_.SetInterval(20);
    }
    // The keys of the previous piece come back first, so that they are counted off.
    if (keysToSkip_ > 0)
        platform_.ProcessPendingMessages();
    // Set before the keys are sent, as they may be reported back during the sending. DoKeyPress
    // takes off one per key, so characters are counted, not bytes.
    keysToSkip_ = static_cast<std::int32_t>(DriverSupport::CharacterCount(now));
    if (!now.empty())
        DriverWindows::SendKeys(platform_, hWnd_, now);
}

void AutoCadDriver::DoClick(std::int32_t, std::int16_t, std::int16_t) {
    // The next piece is left to the timer and not typed from within the report of the click.
    if (!layerBusy_)
        timerNextCmd_.SetInterval(20);
}

void AutoCadDriver::DoKeyPress(std::int32_t keyAscii) {
    // The driver's own keys are counted off first: with a count of 6 the next six calls merely
    // lower it. Otherwise the Enter keys of a typed text would end its pauses, and its Escapes
    // would empty the queue. After that an Escape is the designer's and drops the rest of the
    // command, and an Enter ends a pause as a click does.
    if (keysToSkip_ > 0) {
        --keysToSkip_;
    } else if (keyAscii == 27) {
        pending_.clear();
        queue_.clear();
    } else if (keyAscii == 13 && !layerBusy_) {
        timerNextCmd_.SetInterval(20);
    }
}

// Fills a queue of extraction lines and leaves the sending to exportTick. A failure to find the
// folders or to delete the old extracts does not stop the export.
void AutoCadDriver::exportData() {
    const std::string attext = program_ == AutoCAD ? "_-ATTEXT;" : "_ATTEXT;";
    std::string templates;
    std::string extracts;
    try {
        templates = DriverSupport::TemplatePrefix(zemtra::ZemtraSettings::ProgramFolder());
    } catch (...) {
    }
    try {
        extracts = ExtractStem();
        DriverSupport::DeleteOldExtracts(extracts);
    } catch (...) {
    }
    exportQueue_ = DriverSupport::ExportLines(attext, templates, extracts);
    timerExport_.SetInterval(20);
}

// Sends one line per tick, with 500 ms before the next tick. The tick that finds the queue empty
// compiles the files, so the last line has had that time too.
void AutoCadDriver::exportTick() {
    if (!exportQueue_.empty()) {
        const std::string line = exportQueue_.front();
        // Removed before sending, so a line that fails is not tried again.
        exportQueue_.pop_front();
        try {
            DriverWindows::SendCopyData(platform_, line, hWnd_);
        } catch (...) {
        }
        timerExport_.SetInterval(500);
        return;
    }
    std::string drawing;
    try {
        drawing = textOf(activeDocument()->Get("Name"));
    } catch (...) {
    }
    if (drawing.empty())
        drawing = "Untitled";
    if (cad_ == nullptr)
        return;
    try {
        cad_->CompileExportFiles(drawing);
    } catch (...) {
        // Only a failed export is logged: the designer must hear of it, and the previous
        // files are kept by the compilation itself.
        const automation::Error error = CadBridge::CurrentError();
        CadBridge::LogError(error, "Welmar.ORVExtCAD.Timer");
        if (services_.tell)
            services_.tell("Orvane CAD", "The map statistics and street list of \"" + drawing +
                                             "\" could not be written: " + error.Description() +
                                             " The previous files were kept.");
    }
}

}  // namespace welmar
