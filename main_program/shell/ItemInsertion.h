#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Forms.h"

namespace orvdesk {

// Puts a new item at the cursor of a branch sheet, or changes the item under it: the one road
// the sheet's paste and the equipment toolbox share.
class ItemInsertion {
  public:
    // A key-in code, else a device. A code with a kept device name is a copied item that keeps
    // a device the equipment lacked: it comes in as the design file's reader takes it, by that
    // name, else kept without a device, never as the type's default.
    struct Request {
        std::string keyinCode;
        DevicePtr device;
        bool locked = false;
        std::optional<std::string> keptDeviceName = std::nullopt;
        // What the copied item kept beside its name: kept again, the new item holds the same.
        std::optional<brannoc::BranchItem::KeptValues> keptValues = std::nullopt;
    };

    // On the key-in row the item is appended; on an item row it goes before that item in insert
    // mode, else the item itself takes the code (or the device). A new item enters through a
    // pending row; when the branch refuses it the row is withdrawn before the error goes on.
    // The window's user-edit flag is on for the length of the call.
    static ItemPtr AtCursor(BranchWindow& window, const Request& request, bool insertMode);

    // What the toolbox needs of its window.
    struct ToolboxHooks {
        std::function<std::string()> cableListText;  // the device shown in the cable list
        std::function<void()> focusToolbox;
    };
    // The toolbox's insert actions: `text` is a device name (list and toolbar buttons, which
    // lock the item), or with `unspecified` a row word ("*", "c", "/", "t2", "t4", "t8", "+").
    // Failures are reported under "Orvdesk.frmToolbox.AddDevice" and ".GetItem".
    static void AddDevice(AppClass& app, const std::string& text, bool unspecified,
                          const ToolboxHooks& hooks);
};

}  // namespace orvdesk
