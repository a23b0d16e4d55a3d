/*
 * Keeps windows as flat records linked by handles, with the z-order held in each parent's child
 * list or, for top-level windows, in top_. Create, Destroy and BringToTop all edit the list that
 * siblings returns. Pointers from Find may go stale once a window is added or removed, as the
 * records share one vector.
 */
#include "WindowTree.h"

#include <algorithm>

namespace welmar::cadhost {

WindowTree::WindowTree(int hostNumber) : host_(hostNumber) {}

Handle WindowTree::NewHandle() {
    // Host 2 with counter 5 gives 0x20005; the mask keeps the counter out of the host's word.
    return (static_cast<Handle>(host_) << 16) | (next_++ & 0xFFFF);
}

Handle WindowTree::Create(const std::string& className, const std::string& title, Handle parent) {
    Window window;
    window.handle = NewHandle();
    window.className = className;
    window.title = title;
    window.parent = parent;
    windows_.push_back(window);
    // Fetched only after the push_back, which may move the parent's record and its list. A nonzero
    // parent must exist.
    auto& list = siblings(parent);
    list.insert(list.begin(), window.handle);
    return window.handle;
}

void WindowTree::Destroy(Handle handle) {
    const Window* window = Find(handle);
    if (!window)
        return;
    // Loops over a copy, because each child removes itself from the original list.
    for (Handle child : std::vector<Handle>(window->children))
        Destroy(child);
    // Destroying the children shifted the records, so the earlier pointer no longer holds.
    window = Find(handle);
    auto& list = siblings(window->parent);
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [handle](const Window& w) { return w.handle == handle; }),
                   windows_.end());
}

Window* WindowTree::Find(Handle handle) {
    for (Window& window : windows_)
        if (window.handle == handle)
            return &window;
    return nullptr;
}

const Window* WindowTree::Find(Handle handle) const {
    return const_cast<WindowTree*>(this)->Find(handle);
}

void WindowTree::SetTitle(Handle handle, const std::string& title) {
    if (Window* window = Find(handle))
        window->title = title;
}

void WindowTree::BringToTop(Handle handle) {
    Window* window = Find(handle);
    if (!window)
        return;
    auto& list = siblings(window->parent);
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    list.insert(list.begin(), handle);
}

std::vector<Handle> WindowTree::Children(Handle parent) const {
    if (parent == 0)
        return top_;
    const Window* window = Find(parent);
    return window ? window->children : std::vector<Handle>{};
}

std::vector<Handle>& WindowTree::siblings(Handle parent) {
    if (parent == 0)
        return top_;
    return Find(parent)->children;
}

}  // namespace welmar::cadhost
