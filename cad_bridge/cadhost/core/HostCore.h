#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "KeyLayout.h"
#include "MenuModel.h"
#include "Personality.h"
#include "Session.h"
#include "WindowTree.h"

namespace welmar::cadhost {

// Window messages that watchers receive.
namespace wm {
inline constexpr std::uint32_t Close = 0x0010;
inline constexpr std::uint32_t Char = 0x0102;
inline constexpr std::uint32_t Command = 0x0111;
inline constexpr std::uint32_t InitMenuPopup = 0x0117;
inline constexpr std::uint32_t MenuSelect = 0x011F;
inline constexpr std::uint32_t LeftButtonDown = 0x0201;
inline constexpr std::uint32_t LeftButtonUp = 0x0202;
}  // namespace wm

// A client's watch on one window, as the bus layer delivers to it.
struct WatchEntry {
    std::string client;  // the client's bus name
    std::string path;    // its watcher object
    Handle window = 0;
};

// How messages reach watchers: a call that may swallow the message, or a notice.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual bool Call(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                      std::int64_t lParam) = 0;
    virtual void Notice(const WatchEntry& watch, std::uint32_t message, std::int64_t wParam,
                        std::int64_t lParam) = 0;
};

// Window pixels of a view to drawing units: pixel (0, 0) is the drawing point (left, top),
// and y grows upwards in the drawing.
struct ViewTransform {
    double zoom = 2.5;  // pixels per drawing unit
    double left = -5;
    double top = 175;
    Point ToDrawing(int x, int y) const { return {left + x / zoom, top - y / zoom}; }
};

// The host without its widgets: personality, window tree, menus, documents, command line,
// keyboard and watches. The Qt window shows it and the bus serves it.
class HostCore : public HostUi {
  public:
    HostCore(const Personality& personality, int hostNumber, std::vector<std::string> supportPath);

    const Personality& personality() const { return personality_; }
    Session& session() { return session_; }
    CommandLine& commandLine() { return line_; }
    WindowTree& windows() { return windows_; }
    MenuModel& menus() { return menus_; }
    ViewTransform& view() { return view_; }

    Handle MainWindow() const { return main_; }
    Handle MdiClient() const { return mdi_; }
    Handle CommandLineWindow() const { return commandLineWindow_; }
    Handle DialogWindow() const { return dialogWindow_; }
    Handle MenuBar() const { return menuBar_; }
    Handle ViewOf(std::size_t document) const;
    Handle Focus() const { return focus_; }
    bool SetFocus(Handle window);
    // Activates a host window: a drawing's frame or view also makes its drawing active.
    bool Activate(Handle window);
    std::int64_t ActivatedAt() const { return activatedAt_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Input. Keys and copy-data run to the end before these return.
    void Keys(const std::vector<KeyEvent>& events);
    // dwData 1 is a command-line line in the Windows ANSI code page; other values are ignored.
    void CopyData(std::int64_t dwData, const std::string& ansi);
    void Click(Handle window, int x, int y);
    void PickMenu(std::int64_t id);
    void HighlightMenu(Handle menu, std::int64_t item, unsigned flags);
    void OpenPopup(Handle popup);
    // The menu closed, by a pick or without one: a highlight of nothing (flags 0xFFFF, no menu),
    // so that a watcher clears whatever it shows for the last highlighted entry.
    void CloseMenus();
    // The user closes the main window; true when no watcher swallowed it and the host ends.
    bool RequestClose();

    // Watches and the clients behind them.
    void SetSink(MessageSink* sink) { sink_ = sink; }
    void Watch(const std::string& client, const std::string& path, Handle window);
    void Unwatch(const std::string& client, const std::string& path, Handle window);
    void DropClient(const std::string& client);
    // While a client's own call is served, the host calls none of its watchers.
    void SetServing(const std::string& client) { serving_ = client; }
    const std::vector<WatchEntry>& Watches() const { return watches_; }

    // Hooks for the widgets.
    std::function<std::string(const std::string& title, bool save)> fileChooser;
    std::function<void()> changed;
    std::function<void()> closeRequested;
    std::vector<std::string> log;

    // HostUi
    std::string ChooseFile(const std::string& title, bool save) override;
    void DocumentsChanged() override;
    void DialogChanged() override;

  private:
    void deliver(char32_t c);
    bool callWatchers(Handle window, std::uint32_t message, std::int64_t wParam,
                      std::int64_t lParam);
    void notifyWatchers(Handle window, std::uint32_t message, std::int64_t wParam,
                        std::int64_t lParam);
    void runOwnCommand(std::int64_t id);
    void buildMenuBar();
    void retitle();
    void touch();

    const Personality& personality_;
    Session session_;
    CommandLine line_;
    WindowTree windows_;
    MenuModel menus_;
    KeyboardState keyboard_;
    ViewTransform view_;
    MessageSink* sink_ = nullptr;
    std::vector<WatchEntry> watches_;
    std::string serving_;

    Handle main_ = 0;
    Handle mdi_ = 0;
    Handle commandLineWindow_ = 0;
    Handle dialogWindow_ = 0;
    Handle menuBar_ = 0;
    Handle focus_ = 0;
    struct DocumentWindows {
        const Drawing* drawing;
        Handle frame;
        Handle view;
    };
    std::vector<DocumentWindows> documentWindows_;
    bool startupPromptPending_ = false;
    bool visible_ = true;
    std::int64_t activatedAt_ = 0;
};

}  // namespace welmar::cadhost
