#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace welmar::cadhost {

// A window or menu handle as the bridge sees it: 32 bits, the host's number in the high word
// so that handles of different hosts never meet, 0 for none.
using Handle = std::int64_t;

struct Window {
    Handle handle = 0;
    std::string className;
    std::string title;
    Handle parent = 0;  // 0 for a top-level window
    Handle owner = 0;
    std::vector<Handle> children;  // top of the z-order first
};

// The host's windows as a tree served over the bus; the Qt widgets stand behind some of them.
class WindowTree {
  public:
    explicit WindowTree(int hostNumber);

    int HostNumber() const { return host_; }
    // A fresh handle of this host, for windows and menus alike.
    Handle NewHandle();
    bool Owns(Handle handle) const { return (handle >> 16) == host_; }

    // The new window goes to the top of its siblings' z-order.
    Handle Create(const std::string& className, const std::string& title, Handle parent = 0);
    void Destroy(Handle handle);
    Window* Find(Handle handle);
    const Window* Find(Handle handle) const;
    void SetTitle(Handle handle, const std::string& title);
    void BringToTop(Handle handle);

    const std::vector<Handle>& TopLevel() const { return top_; }
    std::vector<Handle> Children(Handle parent) const;

  private:
    std::vector<Handle>& siblings(Handle parent);

    int host_;
    std::int64_t next_ = 1;
    std::vector<Window> windows_;
    std::vector<Handle> top_;
};

}  // namespace welmar::cadhost
