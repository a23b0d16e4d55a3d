/*
 * Turns typed key-in codes, typed device names and double clicks into changes to a branch's items.
 * A typed entry goes to the model first. When the model throws or finds nothing, the view
 * withdraws the pending row or shows the old text again, and a refused code is then explained in a
 * message. An entry that was taken can lead on to the branches behind the device's outputs. The
 * rows and the view are held by reference, so both must outlive this object.
 */
#include "presenters/SheetEdits.h"

#include <optional>

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "shell/SheetCells.h"
#include "shell/ShellUi.h"
#include "shell/StringTable.h"

namespace orvdesk {

SheetEdits::SheetEdits(AppClass* app, BranchPtr branch, const SheetRows& rows, SheetEditView& view)
    : app_(app), branch_(std::move(branch)), rows_(rows), view_(view) {}

bool SheetEdits::CommitCode(std::int32_t row, const std::string& text) {
    const bool pending = row == rows_.PendingRow();
    // Stays null unless the model took the code. Empty text, a row without an item and a code
    // refused on an item row therefore all end in the undo step below, while a refused new entry
    // returns from its own handler.
    ItemPtr item;
    std::optional<automation::Error> rejected;
    if (!text.empty()) {
        if (pending) {
            try {
                // The new item goes before the item on the next row. IndexOfRow gives 0 where no
                // item stands there, and the position is then one past the last: with 4 items, the
                // new one is added at 5.
                const std::int32_t before = rows_.IndexOfRow(row + 1) != 0
                                                ? rows_.IndexOfRow(row + 1)
                                                : branch_->ItemCount() + 1;
                item = branch_->AddItem(text, nullptr, before);
            } catch (...) {
                // The error has to be taken inside the handler, because the exception is gone once
                // the handler ends.
                rejected = MainProgram::CurrentError();
                // A text the branch cannot add withdraws its row.
                if (rows_.PendingRow() != 0)
                    view_.WithdrawRow(rows_.PendingRow());
                tellNotUnderstood(text, *rejected);
                return false;
            }
        } else if (const auto onRow = rows_.ItemAt(row)) {
            try {
                onRow->SetKeyinCode(text);
                item = onRow;
            } catch (...) {
                // Rejected: the old code comes back below.
                rejected = MainProgram::CurrentError();
            }
        }
    }
    if (!item) {
        if (pending)
            view_.WithdrawRow(row);
        else
            view_.ShowCellAgain(row, sheetcol::Code);
        // Emptying a cell is undone without a message; only a refused code has an error to
        // explain.
        if (!text.empty() && rejected)
            tellNotUnderstood(text, *rejected);
        return false;
    }
    const auto device = item->Device();
    if (device && device->NumberOfOutputs() > 1) {
        // A point or a comma in the typed text is what shows that the thru leg was given.
        const bool thruLegGiven = text.find_first_of(".,") != std::string::npos;
        if (!thruLegGiven) {
            // The fallback of -1 means that branches are created when the setting was never
            // stored; only a stored 0 turns this off.
            app_->ModifyBranches(item);
        } else if (app_->Settings().ReadNumber(1, "Default Create Branch", -1) != 0) {
            // Legs are counted from 1. With 3 outputs, thru leg 1 and a branch already on leg 2,
            // only leg 3 gets a new branch, and its reference ends in " 3".
            for (std::int32_t leg = 1; leg <= device->NumberOfOutputs(); ++leg) {
                if (leg == item->ThruLeg() || item->BranchTo(leg))
                    continue;
                const auto created = branch_->Project()->Branches()->Add();
                item->SetBranchTo(leg, created);
                created->SetReference(StringTable::Text(298) + " " + std::to_string(leg));
            }
        }
    }
    return true;
}

namespace {

// The kind of device a key-in code asks for, by its first character, and its word.
std::pair<brannoc::orvdDeviceTypeEnum, const char*> askedKind(const std::string& text) {
    // front() is undefined on an empty string, so an empty text is given '\0' and lands in the
    // default. So does a code without a sign, such as "120", which is a cable length.
    switch (text.empty() ? '\0' : text.front()) {
        case '*':
            return {brannoc::orvdDeviceTypeActive, "active"};
        case '/':
            return {brannoc::orvdDeviceTypeCoupler, "coupler"};
        case '+':
            return {brannoc::orvdDeviceTypePowerSupply, "power supply"};
        case '-':
            return {brannoc::orvdDeviceTypeTap, "tap"};
        default:
            return {brannoc::orvdDeviceTypeCable, "cable"};
    }
}

}  // namespace

std::string SheetEdits::WhyNotUnderstood(const brannoc::Project* project, const std::string& text,
                                         const automation::Error& error) {
    static const std::string kNotACode =
        "It is not written as a key-in code. A key-in code is a cable length, or a sign for the "
        "kind of device followed by its number: * an active, / a coupler, - a tap, + a power "
        "supply.";
    switch (error.Number()) {
        case automation::platform_error::Overflow:
            return "A number in it is out of range: a cable length or a drop count can be at "
                   "most 32767.";
        case automation::platform_error::TypeMismatch:
            return kNotACode;
        case brannoc::orvdErrorInvalidPropertyValue: {
            // The model raises the same error for a malformed code and for a kind of device the
            // project lacks. The first character tells them apart: "/12" asks for a coupler, so
            // when the project counts none the answer names that lack, and otherwise it explains
            // how a code is written.
            const auto [type, word] = askedKind(text);
            if (project && project->Devices() && project->Devices()->TypeCount(type) == 0)
                return std::string("The project's equipment has no ") + word + " to use for it.";
            return kNotACode;
        }
        default:
            // Anything else is the model's own word; it is still better than none.
            return error.Description();
    }
}

void SheetEdits::tellNotUnderstood(const std::string& text, const automation::Error& error) const {
    // The sheet is already as it was before the entry: the designer reads what was not taken
    // over the unchanged rows. The model has logged its own error.
    if (!app_)
        return;
    std::string message = "The key-in code \"" + text + "\" was not understood.";
    const std::string why =
        WhyNotUnderstood(branch_ ? branch_->Project().get() : nullptr, text, error);
    // An error without a description adds no second paragraph.
    if (!why.empty())
        message += "\n\n" + why;
    // Over the sheet, the box keeps what is typed on behind the refused code for the sheet.
    MainWindow* main = app_->MainForm();
    // True means the main window has taken over the notice; otherwise the plain box below shows
    // it, so the designer is told once.
    if (main != nullptr && main->SheetNotice("Orvane", message))
        return;
    app_->Ui().Message("Orvane", message, ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
}

bool SheetEdits::CommitName(std::int32_t row, const std::string& text) {
    const auto item = rows_.ItemAt(row);
    if (!item)
        return false;
    // Read before SetDevice replaces the device, because the comparison at the end needs the old
    // number of outputs.
    const auto before = item->Device();
    const std::int32_t outputsBefore = before ? before->NumberOfOutputs() : 0;
    DevicePtr device;
    // A lookup that throws and one that gives null count alike as no match.
    try {
        device = branch_->Project()->Devices()->Item(text);
    } catch (...) {
    }
    if (!device) {
        // A name that matches no device leaves the item as it was; the old name comes back.
        view_.ShowCellAgain(row, sheetcol::Name);
        return false;
    }
    // Locked first, so that the calculation the new device starts keeps the designer's choice.
    item->SetLocked(true);
    item->SetDevice(device);
    // Only a change from one device to another asks about branches: going from 2 outputs to 4
    // opens Modify Branches, while going from 4 to 1, or from no device at all, does not.
    if (device->NumberOfOutputs() > 1 && before && outputsBefore != device->NumberOfOutputs())
        app_->ModifyBranches(item);
    return true;
}

void SheetEdits::CellDoubleClicked(brannoc::BranchItem& item, std::int32_t column) {
    if (column == sheetcol::Mark) {
        // Whatever mark the item has is cleared, not just the user's own; the user's mark is set
        // only where there was none.
        item.SetMark(item.Mark() == brannoc::orvdMarkNone ? brannoc::orvdMarkUser
                                                          : brannoc::orvdMarkNone);
    } else if (column == sheetcol::Voltage || column == sheetcol::Current) {
        // An item without a device passes this test and is stepped like any non-cable item.
        const auto device = item.Device();
        if (device && device->DeviceType() == brannoc::orvdDeviceTypeCable)
            return;
        switch (item.PowerMode()) {
            case brannoc::orvdPowerModeThrough:
                item.SetPowerMode(brannoc::orvdPowerModeInput);
                break;
            case brannoc::orvdPowerModeInput:
                item.SetPowerMode(brannoc::orvdPowerModeOutput);
                break;
            // Output mode goes back to through here, which closes the cycle, and so would any mode
            // not listed above.
            default:
                item.SetPowerMode(brannoc::orvdPowerModeThrough);
                break;
        }
    }
}

// The gap between the two ranges is 46, the point, which cannot begin a code. Only the small n
// (110) counts; a capital N (78) gives false.
bool SheetEdits::StartsKeyinCode(char16_t c) {
    // * + , - and / 0 to 9, and "n".
    return (c >= 42 && c <= 45) || (c >= 47 && c <= 57) || c == 110;
}

}  // namespace orvdesk
