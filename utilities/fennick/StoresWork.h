#pragma once

namespace fennick {

// What a tool window writes as it closes (its settings, the street list's cache of the list it
// holds), apart from the closing itself: an end that must not close windows (the display gone,
// with the command under a box still waiting below) writes it all the same.
class StoresWork {
  public:
    // Writes what the window's closing writes, from what it holds now; a step that fails is
    // logged and the others are written.
    virtual void StoreWork() = 0;

  protected:
    ~StoresWork() = default;
};

}  // namespace fennick
