/*
 * Carries out an insertion in a branch sheet in two layers. AddDevice turns toolbox text into a
 * Request holding either a device or a key-in code, and AtCursor applies that Request to the
 * window's branch, changing the current item or adding one through a pending row. The item
 * AtCursor returns then drives the follow-up in AddDevice: focus, cable editing, branch outputs
 * and the cursor's next row. A Request that stays unfilled ends the action before the branch is
 * touched.
 */
#include "ItemInsertion.h"

#include <automation/Error.h>

#include "AppClass.h"
#include "Options.h"
#include "StepRunner.h"

namespace orvdesk {

namespace {

// Clears the flag on return and on a throw alike. It sets false instead of restoring the former
// value, so two scopes on one window must not be nested.
class UserEditScope {
  public:
    explicit UserEditScope(BranchWindow& window) : window_(window) { window_.SetUserEdit(true); }
    ~UserEditScope() { window_.SetUserEdit(false); }
    UserEditScope(const UserEditScope&) = delete;
    UserEditScope& operator=(const UserEditScope&) = delete;

  private:
    BranchWindow& window_;
};

}  // namespace

ItemPtr ItemInsertion::AtCursor(BranchWindow& window, const Request& request, bool insertMode) {
    UserEditScope editing(window);
    const BranchPtr branch = window.Branch();
    if (!branch)
        automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                          "Orvdesk.ItemInsertion.AtCursor");
    // Null means the cursor is on the key-in row, where a new item is added whatever the insert
    // mode.
    const ItemPtr current = window.CurrentItem();
    if (current && !insertMode) {
        // The designer's choice of device holds through the calculation the change starts.
        if (request.locked)
            current->SetLocked(true);
        if (request.keptDeviceName) {
            // Only a device the equipment has, of the copy's type, can go to an item that is
            // already there; it is the designer's choice by name, so it holds. A copy that kept
            // only its code (an older project's) finds it by that code.
            const auto device = brannoc::BranchItem::FindNamedDevice(
                *branch->Project(), {*request.keptDeviceName, request.keyinCode});
            if (!device)
                throw automation::Error(brannoc::orvdErrorInvalidPropertyValue,
                                        "Orvdesk.ItemInsertion.AtCursor",
                                        "The design's equipment lacks the copied item's device.");
            current->SetLocked(true);
            // With an empty kept name the item gets the code itself; the device found above then
            // only proves that the equipment has a match.
            if (request.keptDeviceName->empty())
                current->SetKeyinCode(request.keyinCode);
            else
                current->SetDevice(device);
        } else if (!request.keyinCode.empty())
            current->SetKeyinCode(request.keyinCode);
        else
            current->SetDevice(request.device);
        return current;
    }
    // The row needs a real position, while the branch calls below take 0 for an append. On the
    // key-in row of a branch with 7 items the row goes in before 8 and the branch gets 0; on item
    // 3 in insert mode both get 3.
    const std::int32_t before = current ? current->ItemIndex() : branch->ItemCount() + 1;
    window.InsertRow(before);
    try {
        if (request.keptDeviceName)
            return branch->AddNamedItem(*request.keptDeviceName, request.keyinCode,
                                        current ? before : 0,
                                        request.keptValues ? &*request.keptValues : nullptr);
        // A key-in code wins over a device: the device is passed only when the code is empty.
        return branch->AddItem(request.keyinCode,
                               request.keyinCode.empty() ? request.device : DevicePtr(),
                               current ? before : 0, nullptr, request.locked);
    } catch (...) {
        const automation::Error error = MainProgram::CurrentError();
        // Zero means no row is pending any more, and then nothing may be removed. The error is
        // already held as a value, so it goes on as an automation::Error whatever type was thrown.
        if (window.PendingInsertRow() != 0)
            window.RemoveItem(window.PendingInsertRow());
        throw error;
    }
}

namespace {

struct Word {
    const char* word;
    brannoc::orvdDeviceTypeEnum type;
    const char* keyinCode;  // "" for the cable, which takes the cable list's device
};

// Taps go in by their drop count as a negative number, which is a tap whatever the project's
// cut-off between tap drop counts and cable lengths.
constexpr Word kWords[] = {
    {"*", brannoc::orvdDeviceTypeActive, "*"},      {"c", brannoc::orvdDeviceTypeCable, ""},
    {"/", brannoc::orvdDeviceTypeCoupler, "/"},     {"t2", brannoc::orvdDeviceTypeTap, "-2"},
    {"t4", brannoc::orvdDeviceTypeTap, "-4"},       {"t8", brannoc::orvdDeviceTypeTap, "-8"},
    {"+", brannoc::orvdDeviceTypePowerSupply, "+"},
};

}  // namespace

void ItemInsertion::AddDevice(AppClass& app, const std::string& text, bool unspecified,
                              const ToolboxHooks& hooks) {
    const auto prompt = [&app](const automation::Error& error, const std::string& source) {
        return app.PromptError(error, source);
    };
    StepRunner step(prompt, "Orvdesk.frmToolbox.AddDevice");
    BranchWindows& windows = app.BranchWindows();
    if (windows.Count() == 0) {
        if (hooks.focusToolbox)
            hooks.focusToolbox();
        return;
    }
    const auto devices = app.ActiveProject()->Devices();
    bool wanted = false;
    Request request;
    // A return in here ends only the step. The flag `wanted` is set after the device lookups, so a
    // lookup that throws leaves it false, as does a word missing from kWords.
    step([&] {
        if (!unspecified) {
            request.device = devices->Item(text);
            request.locked = true;
            wanted = true;
            return;
        }
        for (const Word& w : kWords) {
            if (text != w.word)
                continue;
            // A project without devices of this type ends the action quietly, with no item and no
            // message.
            if (devices->TypeCount(w.type) == 0)
                return;
            // The cable goes in as a device and the other words as codes, so "t4" becomes key-in
            // code "-4". Neither sets `locked`, unlike a device picked by name.
            if (w.type == brannoc::orvdDeviceTypeCable)
                request.device = devices->Item(hooks.cableListText ? hooks.cableListText() : "");
            else
                request.keyinCode = w.keyinCode;
            wanted = true;
        }
    });
    if (!wanted || step.Left())
        return;

    BranchWindow* window = windows.CurrentWindow();
    if (!window)
        return;
    ItemPtr item;
    // A runner of its own, so that a failed insertion is reported under GetItem. The item then
    // stays null and the follow-up is skipped.
    StepRunner getItem(prompt, "Orvdesk.frmToolbox.GetItem");
    getItem([&] { item = AtCursor(*window, request, app.Options().InsertMode()); });
    if (!item)
        return;

    step([&] { windows.CurrentWindow()->SetFocus(); });
    const auto device = item->Device();
    if (device && device->DeviceType() == brannoc::orvdDeviceTypeCable) {
        step([&] {
            // Edit mode goes to the window that shows the item's own branch, which is looked up
            // separately and may be absent.
            windows.CurrentWindow()->GotoItem(item->ItemIndex());
            if (BranchWindow* own = windows.Item(item->Branch()))
                own->SetEditMode(true);
        });
    }
    if (device && device->NumberOfOutputs() > 1)
        step([&] { app.ModifyBranches(item); });
    // Moves past the item just placed, so repeated insertions follow one another: after item 4 the
    // cursor is on row 5.
    step([&] { windows.CurrentWindow()->GotoItem(item->ItemIndex() + 1); });
}

}  // namespace orvdesk
