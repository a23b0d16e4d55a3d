#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/Forms.h"
#include "shell/SheetRows.h"

namespace orvdesk {

class AppClass;

// The branch sheet's clipboard keys, typed while no cell is edited, as plain C++: Ctrl+C (3)
// puts the item of the active row as text on the clipboard and its key-in code in the recycle
// bin; Ctrl+X (24) does the same and removes the item, asking first when it feeds branches;
// Ctrl+V (22) inserts the bin's newest code at the cursor. On the key-in row the branch's last
// item is the one copied or cut. Every other code does nothing. An item kept without its device
// is copied with the name it keeps and pasted back keeping it.
class SheetClipboard {
  public:
    struct Sheet {
        BranchWindow& window;
        const SheetRows& rows;
        std::int32_t activeRow;
        std::function<bool()> editMode;                        // a cell editor is open
        std::function<void(const std::string&)> setClipboard;  // replaces the clipboard's text
    };

    static void Keypress(AppClass& app, const Sheet& sheet, int characterCode);

    // Why a copied item that keeps a device the equipment lacks is not pasted over an item.
    static std::string KeptDeviceNotPasted(const std::string& deviceName);
};

}  // namespace orvdesk
