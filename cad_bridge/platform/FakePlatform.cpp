/*
 * Keeps a whole desktop in ordinary maps, so bridge code can run against windows, menus, programs
 * and timers with no real system behind it. Setup calls fill those maps, and the platform calls
 * then read or change them. Two counters give out identities: one for window and menu handles, one
 * for watch, timer and program ids. Time is a plain number that moves only in Advance, which runs
 * due timer callbacks on the caller's stack; StartProgram relies on this to show its windows
 * later. Messages go through Deliver, which offers them to the window's watchers and records only
 * what none of them swallowed.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <utility>

#include <automation/Error.h>
#include <automation/TextCompare.h>

#include "UsKeyboard.h"

namespace welmar {
namespace {

// Raised for a member that was never scripted; Call also raises it for a name that exists only as
// a property.
constexpr std::uint32_t kUnknownName = 438;
// Raised by CreateObject for a ProgID that has no registered maker.
constexpr std::uint32_t kCannotCreate = 429;

// The newline keeps the two parts apart, so file "ab" with section "c" and file "a" with section
// "bc" give different keys. Folding the joined text makes both parts case-insensitive at once.
std::string iniKey(std::string_view file, std::string_view section) {
    return automation::FoldCase(std::string(file) + "\n" + std::string(section));
}

}  // namespace

void ScriptedObject::SetProperty(const std::string& name, automation::Variant value) {
    properties_[automation::FoldCase(name)] = std::move(value);
}

void ScriptedObject::SetMethod(const std::string& name, Method method) {
    methods_[automation::FoldCase(name)] = std::move(method);
}

// A scripted method wins over a property of the same name, so a test can compute a value on each
// read. For a plain property the arguments are ignored.
automation::Variant ScriptedObject::Get(std::string_view name, const Arguments& arguments) {
    // Recorded before the lookup and with the caller's spelling, so an access that raises an error
    // still shows up in Calls().
    calls_.push_back("Get " + std::string(name));
    const std::string folded = automation::FoldCase(name);
    if (const auto method = methods_.find(folded); method != methods_.end())
        return method->second(arguments);
    const auto found = properties_.find(folded);
    if (found == properties_.end())
        throw automation::Error(kUnknownName, "ScriptedObject",
                                "Object doesn't support this property or method");
    return found->second;
}

// Assigning to a name that has a method runs that method with the new value as its single argument
// and stores nothing. Any other name is created on the spot, so Set never raises 438 by itself.
void ScriptedObject::Set(std::string_view name, const automation::Variant& value) {
    calls_.push_back("Set " + std::string(name));
    const std::string folded = automation::FoldCase(name);
    if (const auto method = methods_.find(folded); method != methods_.end()) {
        method->second({value});
        return;
    }
    properties_[folded] = value;
}

automation::Variant ScriptedObject::Call(std::string_view name, const Arguments& arguments) {
    calls_.push_back("Call " + std::string(name));
    const auto method = methods_.find(automation::FoldCase(name));
    if (method == methods_.end())
        throw automation::Error(kUnknownName, "ScriptedObject",
                                "Object doesn't support this property or method");
    return method->second(arguments);
}

// The desktop is an ordinary entry in windows_, which lets the child lists, hit testing and
// activation treat it as the root of the tree. Its parent stays 0.
FakePlatform::FakePlatform() {
    windows_[kDesktop].traits = {"", "#32769", 0, 0, 0, 0, 1920, 1080};
}

// The lenient lookup: null for an unknown handle, so callers can answer 0 or do nothing. The
// pointer stays valid while other windows are added, because map nodes do not move.
FakePlatform::Window* FakePlatform::find(WindowHandle window) {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

// The strict lookup, used where there is no neutral answer, such as a title or a style: an unknown
// handle raises an error instead of looking like an empty value.
const FakePlatform::Window& FakePlatform::get(WindowHandle window) const {
    const auto found = windows_.find(window);
    if (found == windows_.end())
        throw automation::Error(0x80070578, "FakePlatform", "Invalid window handle.");
    return found->second;
}

// Parent 0 means a top-level window. Handles start one step above the desktop's and grow by 0x10,
// so the first is 0x100000020 and the next 0x100000030. Menus draw from the same counter, so a
// window and a menu never share a handle, and none is reused after a window is destroyed.
WindowHandle FakePlatform::AddWindow(WindowHandle parent, const WindowTraits& traits) {
    if (parent == 0)
        parent = kDesktop;
    Window* owner = find(parent);
    if (!owner)
        throw automation::Error(0x80070578, "FakePlatform.AddWindow", "Invalid window handle.");
    const WindowHandle handle = nextHandle_;
    nextHandle_ += 0x10;
    owner->children.push_back(handle);
    Window& window = windows_[handle];
    window.traits = traits;
    window.parent = parent;
    return handle;
}

WindowHandle FakePlatform::AddWindow(WindowHandle parent, const std::string& title,
                                     const std::string& className) {
    WindowTraits traits;
    traits.title = title;
    traits.className = className;
    return AddWindow(parent, traits);
}

// Works depth first: descendants go before the window itself, and each step also drops the watches
// on that window. Unknown handles and the desktop are left alone.
void FakePlatform::DestroyWindow(WindowHandle handle) {
    Window* window = find(handle);
    if (!window || handle == kDesktop)
        return;
    // A copy is needed because each recursive call erases the child from this window's own list,
    // which would invalidate a loop running over it.
    const std::vector<WindowHandle> children = window->children;
    for (WindowHandle child : children)
        DestroyWindow(child);
    if (Window* parent = find(windows_[handle].parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
        it = it->second.window == handle ? watches_.erase(it) : std::next(it);
    }
    if (foreground_ == handle)
        foreground_ = 0;
    windows_.erase(handle);
}

// The menu is created even if the window is unknown; it is then attached to nothing, but its
// handle still works with the menu calls.
MenuHandle FakePlatform::AddMenuBar(WindowHandle window) {
    const MenuHandle menu = CreatePopupMenu();
    if (Window* w = find(window))
        w->menu = menu;
    return menu;
}

// An unknown menu gives a shared empty list, so the returned reference is valid in either case.
// For a known menu it refers to the live entries and shows later changes.
const std::vector<FakePlatform::MenuEntry>& FakePlatform::MenuEntries(MenuHandle menu) const {
    static const std::vector<MenuEntry> none;
    const auto found = menus_.find(menu);
    return found == menus_.end() ? none : found->second.entries;
}

// Asks the watchers in the order they were started, since ids only grow and the map is sorted by
// id. The first one that returns true ends the delivery: later watchers do not hear the message
// and it is not recorded.
bool FakePlatform::Deliver(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                           std::int64_t lParam) {
    const WindowMessage m{window, message, wParam, lParam};
    // Watchers may start or stop watching while they run: ask those present now, in order.
    std::vector<WatchId> ids;
    for (const auto& [id, watch] : watches_) {
        if (watch.window == window)
            ids.push_back(id);
    }
    for (WatchId id : ids) {
        // Looked up again by id because an earlier watcher may have stopped this one in the
        // meantime.
        const auto found = watches_.find(id);
        if (found == watches_.end())
            continue;
        // The copy keeps the function alive while it runs, even if the watcher stops its own watch
        // and so erases the map entry.
        const MessageWatcher watcher = found->second.watcher;
        if (watcher(m))
            return true;
    }
    received_[window].push_back(m);
    return false;
}

std::vector<WindowMessage> FakePlatform::Received(WindowHandle window) const {
    const auto found = received_.find(window);
    return found == received_.end() ? std::vector<WindowMessage>() : found->second;
}

std::int32_t FakePlatform::WatcherCount(WindowHandle window) const {
    return static_cast<std::int32_t>(
        std::count_if(watches_.begin(), watches_.end(),
                      [window](const auto& w) { return w.second.window == window; }));
}

// Forgets recorded keys and copy-data only; messages kept for Received() and the Shift state used
// by the echo stay as they are.
void FakePlatform::ClearInput() {
    keys_.clear();
    copyData_.clear();
}

void FakePlatform::SetIni(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) {
    ini_[iniKey(file, section)][automation::FoldCase(key)] = value;
}

// The path is the exact lookup key, with no case folding, so StartProgram must be given the same
// spelling. Adding a path again replaces the earlier entry.
void FakePlatform::AddProgram(const std::string& path, std::int32_t delay,
                              const WindowTraits& window, std::function<void(WindowHandle)> shown) {
    programs_[path] = {delay, window, std::move(shown)};
}

void FakePlatform::AddActiveObject(const std::string& progId,
                                   std::shared_ptr<AutomationObject> object) {
    active_[automation::FoldCase(progId)] = std::move(object);
}

void FakePlatform::AddCreatableObject(const std::string& progId,
                                      std::function<std::shared_ptr<AutomationObject>()> make) {
    creatable_[automation::FoldCase(progId)] = std::move(make);
}

// Fires one timer per round and searches afresh each time, because a callback may start or stop
// timers. Example: at time 1000, Advance(100) runs a timer due at 1050 with the clock showing
// 1050; if that callback starts a 20 ms timer, it is due at 1070 and still fires in this call. A
// negative duration counts as 0, which fires only what is already due.
void FakePlatform::Advance(std::int32_t milliseconds) {
    const std::int64_t until = now_ + std::max(milliseconds, 0);
    for (;;) {
        // Earliest due first; among equals the one started first (the lower id).
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= until &&
                (next == timers_.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == timers_.end())
            break;
        now_ = std::max(now_, next->second.due);
        // Taken out and erased before the call, so each timer fires once and a callback that
        // itself advances the clock cannot meet its own timer again.
        const std::function<void()> callback = std::move(next->second.callback);
        timers_.erase(next);
        callback();
    }
    // A callback that advanced the time itself (a box's loop) may have gone past `until`.
    now_ = std::max(now_, until);
}

// Each request for the desktop's first child counts as one walk, which is what DesktopWalkCount
// reports; children of other windows are not counted.
WindowHandle FakePlatform::FirstChild(WindowHandle parent) {
    if (parent == kDesktop)
        ++desktopWalks_;
    const Window* window = find(parent);
    return window && !window->children.empty() ? window->children.front() : 0;
}

// Finds the window's place in its parent's list anew on each call, so a change of Z order during a
// walk affects the rest of it. With A, B, C on the desktop, activating B gives B, A, C, and the
// sibling after B is then A again.
WindowHandle FakePlatform::NextSibling(WindowHandle handle) {
    const Window* window = find(handle);
    const Window* parent = window ? find(window->parent) : nullptr;
    if (!parent)
        return 0;
    const auto& siblings = parent->children;
    const auto at = std::find(siblings.begin(), siblings.end(), handle);
    return at == siblings.end() || std::next(at) == siblings.end() ? 0 : *std::next(at);
}

// A top-level window answers 0, not the desktop's handle, although the desktop is stored as its
// parent.
WindowHandle FakePlatform::Parent(WindowHandle window) {
    const Window* w = find(window);
    return w && w->parent != kDesktop ? w->parent : 0;
}

bool FakePlatform::IsWindow(WindowHandle window) {
    return window != 0 && find(window) != nullptr;
}

std::string FakePlatform::WindowText(WindowHandle window) {
    return get(window).traits.title;
}

// An unknown window is ignored here, while reading its text with WindowText raises an error.
void FakePlatform::SetWindowText(WindowHandle window, std::string_view text) {
    if (Window* w = find(window))
        w->traits.title = std::string(text);
}

std::string FakePlatform::ClassName(WindowHandle window) {
    return get(window).traits.className;
}

std::uint32_t FakePlatform::WindowStyle(WindowHandle window) {
    return get(window).traits.style;
}

std::int32_t FakePlatform::ChildId(WindowHandle window) {
    return get(window).traits.childId;
}

// Returns the deepest window at the point, trying siblings from the top of the Z order down.
// Rectangles at all levels are in screen coordinates and exclude the right and bottom edges: left
// 10 with width 100 covers x from 10 to 109. The first child that contains the point settles the
// branch, so a sibling beneath it is not tried, and a descendant lying outside its parent's
// rectangle is not found there.
WindowHandle FakePlatform::hit(WindowHandle parent, std::int32_t x, std::int32_t y) {
    for (WindowHandle child : get(parent).children) {
        const WindowTraits& s = get(child).traits;
        if (x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height) {
            const WindowHandle inner = hit(child, x, y);
            return inner != 0 ? inner : child;
        }
    }
    return 0;
}

WindowHandle FakePlatform::WindowFromPoint(std::int32_t x, std::int32_t y) {
    const WindowHandle found = hit(kDesktop, x, y);
    return found != 0 ? found : kDesktop;
}

// Z order changes for the top-level ancestor only, which moves to the front of the desktop's list.
// Foreground() reports the window that was asked for, which may be a child of it.
bool FakePlatform::ActivateWindow(WindowHandle window) {
    if (!IsWindow(window))
        return false;
    WindowHandle top = window;
    while (get(top).parent != kDesktop)
        top = get(top).parent;
    auto& order = windows_[kDesktop].children;
    order.erase(std::remove(order.begin(), order.end(), top), order.end());
    order.insert(order.begin(), top);
    foreground_ = window;
    return true;
}

WindowHandle FakePlatform::Owner(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->owner : 0;
}

// Returns the previous owner so that a caller can restore it later. A result of 0 means either
// that there was none or that the window is unknown.
WindowHandle FakePlatform::SetOwner(WindowHandle window, WindowHandle owner) {
    Window* w = find(window);
    if (!w)
        return 0;
    return std::exchange(w->owner, owner);
}

MenuHandle FakePlatform::GetMenu(WindowHandle window) {
    const Window* w = find(window);
    return w ? w->menu : 0;
}

// Turns a caller's item into an index, or -1. By position it is only checked against the count. By
// command, popups and separators are skipped, since a popup's id field holds a menu handle, not a
// command. Only this menu's own entries are searched, not those of its submenus.
std::int32_t FakePlatform::menuIndex(const Menu& menu, std::uint32_t item,
                                     std::uint32_t flags) const {
    if (flags & MF_BYPOSITION)
        return item < menu.entries.size() ? static_cast<std::int32_t>(item) : -1;
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        const MenuEntry& entry = menu.entries[i];
        if (!(entry.flags & MF_POPUP) && !(entry.flags & MF_SEPARATOR) && entry.id == item)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// An unknown menu gives -1, which keeps it apart from an existing empty menu with 0 items.
std::int32_t FakePlatform::GetMenuItemCount(MenuHandle menu) {
    const auto found = menus_.find(menu);
    return found == menus_.end() ? -1 : static_cast<std::int32_t>(found->second.entries.size());
}

std::string FakePlatform::GetMenuString(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return {};
    const std::int32_t index = menuIndex(found->second, item, flags);
    return index < 0 ? std::string() : found->second.entries[static_cast<std::size_t>(index)].text;
}

// Only a popup entry yields a handle. For a plain command the id is a command number, so 0 is
// returned in its place.
MenuHandle FakePlatform::GetSubMenu(MenuHandle menu, std::int32_t position) {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 ||
        static_cast<std::size_t>(position) >= found->second.entries.size())
        return 0;
    const MenuEntry& entry = found->second.entries[static_cast<std::size_t>(position)];
    return (entry.flags & MF_POPUP) ? entry.id : 0;
}

std::int32_t FakePlatform::GetMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return -1;
    const std::int32_t index = menuIndex(found->second, item, flags);
    return index < 0 ? -1
                     : static_cast<std::int32_t>(
                           found->second.entries[static_cast<std::size_t>(index)].flags);
}

MenuHandle FakePlatform::CreatePopupMenu() {
    const MenuHandle handle = nextHandle_;
    nextHandle_ += 0x10;
    // The subscript alone inserts an empty menu. Without it the later calls would treat the handle
    // as unknown.
    menus_[handle];
    return handle;
}

bool FakePlatform::AppendMenu(MenuHandle menu, std::uint32_t flags, std::int64_t idOrPopup,
                              std::string_view text) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return false;
    // MF_BYPOSITION says how a call addresses an item and is no property of the item, so it is
    // stripped before the flags are stored and GetMenuState does not report it.
    found->second.entries.push_back({flags & ~MF_BYPOSITION, idOrPopup, std::string(text)});
    return true;
}

bool FakePlatform::InsertMenu(MenuHandle menu, std::uint32_t position, std::uint32_t flags,
                              std::int64_t idOrPopup, std::string_view text) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return false;
    auto& entries = found->second.entries;
    std::int32_t index = menuIndex(found->second, position, flags);
    // A position or command that is not found means the end: with three entries, position
    // 0xFFFFFFFF under MF_BYPOSITION gives -1 and then index 3, after the last one.
    if (index < 0)
        index = static_cast<std::int32_t>(entries.size());
    entries.insert(entries.begin() + index,
                   MenuEntry{flags & ~MF_BYPOSITION, idOrPopup, std::string(text)});
    return true;
}

bool FakePlatform::DeleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return false;
    const std::int32_t index = menuIndex(found->second, item, flags);
    if (index < 0)
        return false;
    found->second.entries.erase(found->second.entries.begin() + index);
    return true;
}

void FakePlatform::DrawMenuBar(WindowHandle) {
    ++drawMenuBarCount_;
}

// The window is not checked, and the id is the only way to end this one watch. Several watches on
// one window are allowed; their ids set the order in which Deliver asks them.
WatchId FakePlatform::WatchMessages(WindowHandle window, MessageWatcher watcher) {
    const WatchId id = nextId_++;
    watches_[id] = {window, std::move(watcher)};
    return id;
}

void FakePlatform::StopWatching(WatchId watch) {
    watches_.erase(watch);
}

// Works out which character a key event types and delivers it as WM_CHAR. Shift itself types
// nothing and only sets the state for the keys that follow; releasing other keys types nothing
// either. The Shift state is shared by all windows and is followed only while echo is on.
void FakePlatform::echo(WindowHandle window, const KeyEvent& event) {
    if (event.virtualKey == UsKeyboard::VK_SHIFT && event.kind != KeyEvent::Kind::Character) {
        echoShift_ = event.kind == KeyEvent::Kind::Down;
        return;
    }
    char32_t typed = 0;
    if (event.kind == KeyEvent::Kind::Character) {
        typed = event.character;
    } else if (event.kind == KeyEvent::Kind::Down) {
        // UsKeyboard is asked only from character to key, so the reverse is found by trying codes
        // 1 to 126 until both the key and the Shift state match. A key that matches none leaves
        // typed at 0 and no message is sent.
        for (char32_t c = 1; c < 127 && !typed; ++c) {
            const auto key = UsKeyboard::KeyFor(c);
            if (key && key->virtualKey == event.virtualKey && key->shift == echoShift_)
                typed = c;
        }
    }
    if (typed)
        Deliver(window, WM_CHAR, static_cast<std::int64_t>(typed));
}

bool FakePlatform::SendKeyEvent(WindowHandle window, const KeyEvent& event) {
    if (!IsWindow(window))
        return false;
    // Recorded before the echo, so a watcher that looks at Keys() while it handles the WM_CHAR
    // already finds the key that caused it.
    keys_.push_back({window, event});
    if (echo_)
        echo(window, event);
    return true;
}

bool FakePlatform::SendCopyData(WindowHandle window, std::uint32_t dwData,
                                std::span<const std::uint8_t> data) {
    if (!IsWindow(window))
        return false;
    // The bytes are copied, because the span only borrows the caller's buffer while the record is
    // kept until ClearInput.
    copyData_.push_back({window, dwData, {data.begin(), data.end()}});
    return true;
}

std::optional<automation::Variant> FakePlatform::ReadRegistry(RegistryRoot root,
                                                              std::string_view key,
                                                              std::string_view name) {
    return registry_.Read(root, key, name);
}

void FakePlatform::WriteRegistry(RegistryRoot root, std::string_view key, std::string_view name,
                                 const automation::Variant& value) {
    registry_.Write(root, key, name, value);
}

bool FakePlatform::RegistryKeyExists(RegistryRoot root, std::string_view key) {
    return registry_.KeyExists(root, key);
}

// A missing section or key gives no value, which differs from a key that is present with empty
// text.
std::optional<std::string> FakePlatform::ReadIni(std::string_view file, std::string_view section,
                                                 std::string_view key) {
    const auto found = ini_.find(iniKey(file, section));
    if (found == ini_.end())
        return std::nullopt;
    const auto value = found->second.find(automation::FoldCase(key));
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

void FakePlatform::WriteIni(std::string_view file, std::string_view section, std::string_view key,
                            std::string_view value) {
    SetIni(std::string(file), std::string(section), std::string(key), std::string(value));
}

// Returns 0 for an unknown path and records nothing in that case. Otherwise the result is a fresh
// nonzero id that merely stands for a process. Even with a delay of 0 the window appears only when
// the clock is next advanced.
std::int64_t FakePlatform::StartProgram(std::string_view path) {
    const auto found = programs_.find(std::string(path));
    if (found == programs_.end())
        return 0;
    started_.emplace_back(path);
    const WindowTraits window = found->second.window;
    // The traits and the callback are captured by value, so replacing the program's entry before
    // the timer fires does not affect a start already under way. The window exists by the time
    // `shown` receives its handle.
    StartTimer(found->second.delay, [this, window, shown = found->second.shown] {
        const WindowHandle main = AddWindow(0, window);
        if (shown)
            shown(main);
    });
    return nextId_++;
}

std::shared_ptr<AutomationObject> FakePlatform::GetActiveObject(std::string_view progId) {
    const auto found = active_.find(automation::FoldCase(progId));
    return found == active_.end() ? nullptr : found->second;
}

// The new object also becomes the active one for its ProgID, replacing an earlier one, so a
// following GetActiveObject returns this same instance.
std::shared_ptr<AutomationObject> FakePlatform::CreateObject(std::string_view progId) {
    const auto found = creatable_.find(automation::FoldCase(progId));
    if (found == creatable_.end())
        throw automation::Error(kCannotCreate, "FakePlatform.CreateObject",
                                "ActiveX component can't create object");
    auto object = found->second();
    active_[automation::FoldCase(progId)] = object;
    return object;
}

// Timers fire once, and a caller that wants a repeat must start another. A negative delay is
// treated as 0, and even then the callback waits for the next Advance instead of running here.
TimerId FakePlatform::StartTimer(std::int32_t milliseconds, std::function<void()> callback) {
    const TimerId id = nextId_++;
    timers_[id] = {now_ + std::max(milliseconds, 0), std::move(callback)};
    return id;
}

// Stopping a timer that has fired, or is firing now, does nothing, as Advance has already erased
// it.
void FakePlatform::StopTimer(TimerId timer) {
    timers_.erase(timer);
}

}  // namespace welmar
