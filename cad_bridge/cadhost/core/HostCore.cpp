/*
 * Ties the drawing session, the command line, the window tree and the menus of the CAD host
 * together and routes input between them. A character first goes to watching clients as a notice,
 * then to the startup prompt, the attribute dialog or the command line, whichever is due. Menu
 * picks and close requests ask the watchers first, and the host acts only when none claims the
 * message. DocumentsChanged and DialogChanged bring windows, title and focus back in line with the
 * session, so they must run after it changes. State changes are announced through the optional
 * changed callback.
 */
#include "HostCore.h"

#include <zemtra/AnsiText.h>

#include <algorithm>
#include <chrono>

#include "Utf8.h"

namespace welmar::cadhost {

namespace {

// The host's own menu entries: each types its command into the command line.
struct OwnEntry {
    const char* menu;
    const char* item;
    std::int64_t id;
    const char* command;  // nullptr for entries the host handles itself
};
// Entries of one menu must stay next to each other, because buildMenuBar starts a new popup
// whenever the menu text differs from the previous entry's. Ids must be unique, as runOwnCommand
// takes the first match.
constexpr OwnEntry kOwnMenu[] = {
    {"&File", "&New", 101, "_NEW"},
    {"&File", "&Open...", 102, "_OPEN"},
    {"&File", "Save &As...", 103, "_SAVEAS"},
    {"&File", "E&xit", 104, nullptr},
    {"&Draw", "&Polyline", 201, "_PLINE"},
    {"&Draw", "&Insert Block", 202, "_INSERT"},
    {"&Modify", "Edit &Attributes", 301, "_DDATTE"},
    {"&Modify", "Attribute &One at a Time", 302, "_ATTEDIT"},
    {"&Tools", "&Layer", 401, "_LAYER"},
    {"&Tools", "Attribute E&xtraction", 402, "_ATTEXT"},
    {"&Help", "&About", 901, nullptr},
};
constexpr std::int64_t kExitId = 104;
constexpr std::int64_t kAboutId = 901;

// Packs y into the high 16 bits and x into the low 16, so (10, 20) gives 20 * 65536 + 10 =
// 1310730. The cast to 16 bits comes first so that a negative x, such as -1, becomes 65535 and
// does not overwrite y with sign bits.
std::int64_t packPoint(int x, int y) {
    return (static_cast<std::int64_t>(static_cast<std::uint16_t>(y)) << 16) |
           static_cast<std::uint16_t>(x);
}

}  // namespace

HostCore::HostCore(const Personality& personality, int hostNumber,
                   std::vector<std::string> supportPath)
    : personality_(personality),
      session_(std::move(supportPath)),
      line_(session_, *this),
      windows_(hostNumber),
      menus_(windows_) {
    main_ = windows_.Create(personality_.mainClass, personality_.titlePrefix);
    // Created bottom first: the MDI client ends up the first child, the command line after it.
    commandLineWindow_ = windows_.Create(kCommandLineClass, kCommandLineTitle, main_);
    mdi_ = windows_.Create(kMdiClass, "", main_);
    // Must be set before DocumentsChanged below, whose retitle shows the bare title prefix while
    // the prompt is pending.
    startupPromptPending_ = personality_.startupPrompt;
    if (startupPromptPending_)
        line_.Note("Press Enter to start.");
    buildMenuBar();
    DocumentsChanged();
    touch();
}

void HostCore::buildMenuBar() {
    menuBar_ = menus_.Create();
    Handle popup = 0;
    std::string current;
    for (const OwnEntry& entry : kOwnMenu) {
        if (current != entry.menu) {
            popup = menus_.Create();
            menus_.Append(menuBar_, menu_flag::Popup, popup, entry.menu);
            current = entry.menu;
        }
        menus_.Append(popup, menu_flag::String, entry.id, entry.item);
    }
}

// An index without windows gives 0, which callers store as no focus.
Handle HostCore::ViewOf(std::size_t document) const {
    return document < documentWindows_.size() ? documentWindows_[document].view : 0;
}

void HostCore::touch() {
    activatedAt_ = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
}

void HostCore::SetVisible(bool visible) {
    visible_ = visible;
    if (changed)
        changed();
}

bool HostCore::SetFocus(Handle window) {
    if (!windows_.Find(window))
        return false;
    // The main window passes focus on to the active drawing's view, so typed characters are
    // reported to watchers of that view.
    focus_ = window == main_ ? ViewOf(session_.ActiveIndex()) : window;
    return true;
}

// Accepts a document's frame or its view. Another known window switches no document and only
// renews the activation time; an unknown handle changes nothing.
bool HostCore::Activate(Handle window) {
    if (!windows_.Find(window))
        return false;
    for (std::size_t i = 0; i < documentWindows_.size(); ++i)
        if (documentWindows_[i].frame == window || documentWindows_[i].view == window) {
            if (i != session_.ActiveIndex()) {
                session_.Activate(i);
                DocumentsChanged();
            }
        }
    touch();
    if (changed)
        changed();
    return true;
}

void HostCore::retitle() {
    const std::string title = startupPromptPending_
                                  ? personality_.titlePrefix
                                  : MainTitle(personality_, session_.Active().name);
    windows_.SetTitle(main_, title);
}

// Windows pair with documents by index, which relies on documents being added only at the end and
// on at least one being open. Missing windows are created first, since the steps after index
// documentWindows_ by the active document.
void HostCore::DocumentsChanged() {
    auto& documents = session_.Documents();
    for (std::size_t i = documentWindows_.size(); i < documents.size(); ++i) {
        const Handle frame = windows_.Create(personality_.frameClass, documents[i]->name, mdi_);
        const Handle view = windows_.Create(personality_.viewClass, "", frame);
        documentWindows_.push_back({documents[i].get(), frame, view});
    }
    for (std::size_t i = 0; i < documentWindows_.size(); ++i)
        windows_.SetTitle(documentWindows_[i].frame, documents[i]->name);
    windows_.BringToTop(documentWindows_[session_.ActiveIndex()].frame);
    // An open dialog keeps the focus; DialogChanged hands it back to the view on closing.
    if (!dialogWindow_)
        focus_ = ViewOf(session_.ActiveIndex());
    retitle();
    if (changed)
        changed();
}

// Compares the session's dialog with dialogWindow_, where 0 means no window, so a repeated call
// neither creates a second window nor destroys one twice.
void HostCore::DialogChanged() {
    const bool open = session_.Dialog().has_value();
    if (open && !dialogWindow_) {
        dialogWindow_ = windows_.Create(kDialogClass, kDialogTitle);
        windows_.Find(dialogWindow_)->owner = main_;
        focus_ = dialogWindow_;
    } else if (!open && dialogWindow_) {
        windows_.Destroy(dialogWindow_);
        dialogWindow_ = 0;
        focus_ = ViewOf(session_.ActiveIndex());
    }
    if (changed)
        changed();
}

std::string HostCore::ChooseFile(const std::string& title, bool save) {
    return fileChooser ? fileChooser(title, save) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Input

void HostCore::Keys(const std::vector<KeyEvent>& events) {
    for (const KeyEvent& event : events)
        if (const auto c = keyboard_.Apply(event))
            deliver(*c);
    if (changed)
        changed();
}

void HostCore::deliver(char32_t c) {
    // The watched window sees the character before the host acts on it.
    const std::string ansi = zemtra::Utf8ToAnsi([c] {
        std::string text;
        AppendUtf8(text, c);
        return text;
    }());
    // Watchers get one byte, the first of the converted character. The unsigned cast keeps bytes
    // above 127 positive: 0xE9 arrives as 233, not -23.
    notifyWatchers(focus_, wm::Char, static_cast<unsigned char>(ansi.empty() ? '?' : ansi[0]), 0);
    // While the prompt is pending each character is swallowed, including the return that ends it.
    if (startupPromptPending_) {
        if (c == '\r') {
            startupPromptPending_ = false;
            retitle();
        }
        return;
    }
    if (auto& dialog = session_.Dialog()) {
        dialog->Type(c);
        if (dialog->Result() != AttributeDialog::State::Open) {
            // The session finishes the dialog first, because DialogChanged looks at the session to
            // decide whether the window goes.
            session_.FinishDialog();
            DialogChanged();
        }
        return;
    }
    line_.Type(c);
}

// Trailing NULs, such as a C string's terminator, are cut off before the text is typed. It goes
// straight to the command line, so watchers get no character notices for it.
void HostCore::CopyData(std::int64_t dwData, const std::string& ansi) {
    if (dwData != 1)
        return;
    std::string text = ansi;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    line_.TypeText(zemtra::AnsiToUtf8(text));
    if (changed)
        changed();
}

void HostCore::Click(Handle window, int x, int y) {
    notifyWatchers(window, wm::LeftButtonDown, 1, packPoint(x, y));
    notifyWatchers(window, wm::LeftButtonUp, 0, packPoint(x, y));
    for (std::size_t i = 0; i < documentWindows_.size(); ++i) {
        if (documentWindows_[i].view != window)
            continue;
        // Activation comes before the pick, so that the pick meets the drawing that was clicked.
        // The focus is set separately because Activate leaves it alone when the document is
        // already active.
        Activate(window);
        if (!dialogWindow_)
            focus_ = window;
        // The second argument shrinks as the zoom grows: 5 at zoom 1, 1 at zoom 5.
        if (line_.WantsPick() && !dialogWindow_)
            line_.Pick(view_.ToDrawing(x, y), 5 / view_.zoom);
    }
    touch();
    if (changed)
        changed();
}

void HostCore::PickMenu(std::int64_t id) {
    if (callWatchers(main_, wm::Command, id, 0))
        return;
    runOwnCommand(id);
}

void HostCore::runOwnCommand(std::int64_t id) {
    if (id == kExitId) {
        // Watchers are asked even when no closeRequested callback is set; one that claims the
        // message keeps the host open.
        if (RequestClose() && closeRequested)
            closeRequested();
        return;
    }
    if (id == kAboutId) {
        log.push_back("Stand-in CAD host (" + personality_.productName + ")");
        return;
    }
    for (const OwnEntry& entry : kOwnMenu)
        if (entry.id == id && entry.command) {
            // Id 101, for example, types two escapes, _NEW and a return.
            line_.TypeText(std::string("\x1b\x1b") + entry.command + "\r");
            if (changed)
                changed();
            return;
        }
    log.push_back("Menu command " + std::to_string(id) + " has no handler here.");
}

// Flags go into the high half and the item into the low 16 bits: item 201 with flags 0x80 gives
// 0x8000C9. Widening to 64 bits before the shift keeps high flags from turning the value negative.
void HostCore::HighlightMenu(Handle menu, std::int64_t item, unsigned flags) {
    const std::int64_t wParam =
        (static_cast<std::int64_t>(flags & 0xFFFF) << 16) | static_cast<std::uint16_t>(item);
    callWatchers(main_, wm::MenuSelect, wParam, menu);
}

void HostCore::CloseMenus() {
    // Flags of 0xFFFF with a null menu are how Windows reports that a menu has closed.
    callWatchers(main_, wm::MenuSelect, std::int64_t{0xFFFF} << 16, 0);
}

void HostCore::OpenPopup(Handle popup) {
    callWatchers(main_, wm::InitMenuPopup, popup, 0);
}

bool HostCore::RequestClose() {
    return !callWatchers(main_, wm::Close, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Watches

void HostCore::Watch(const std::string& client, const std::string& path, Handle window) {
    // A repeated registration is ignored, so a client gets each message once per path and window.
    for (const WatchEntry& watch : watches_)
        if (watch.client == client && watch.path == path && watch.window == window)
            return;
    watches_.push_back({client, path, window});
}

void HostCore::Unwatch(const std::string& client, const std::string& path, Handle window) {
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                  [&](const WatchEntry& watch) {
                                      return watch.client == client && watch.path == path &&
                                             watch.window == window;
                                  }),
                   watches_.end());
}

void HostCore::DropClient(const std::string& client) {
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(),
                                  [&](const WatchEntry& watch) { return watch.client == client; }),
                   watches_.end());
    menus_.DropOwner(client);
    if (changed)
        changed();
}

// Asks watchers in the order they registered and stops at the first that returns true. False, also
// the answer without a sink, lets the host go on with its own handling.
bool HostCore::callWatchers(Handle window, std::uint32_t message, std::int64_t wParam,
                            std::int64_t lParam) {
    if (!sink_)
        return false;
    // Loops over a copy, so a watch added or dropped during a call cannot invalidate the
    // iteration.
    const std::vector<WatchEntry> current = watches_;
    for (const WatchEntry& watch : current) {
        if (watch.window != window)
            continue;
        // The client being served is passed over with a log line, and later watchers still get
        // their turn.
        if (watch.client == serving_) {
            log.push_back("Message " + std::to_string(message) + " not sent to " + watch.client +
                          " while its own call is served.");
            continue;
        }
        if (sink_->Call(watch, message, wParam, lParam))
            return true;
    }
    return false;
}

// Unlike callWatchers, this has no result, does not stop early and does not skip the client being
// served.
void HostCore::notifyWatchers(Handle window, std::uint32_t message, std::int64_t wParam,
                              std::int64_t lParam) {
    if (!sink_)
        return;
    for (const WatchEntry& watch : std::vector<WatchEntry>(watches_))
        if (watch.window == window)
            sink_->Notice(watch, message, wParam, lParam);
}

}  // namespace welmar::cadhost
