#include "presenters/SheetEdits.h"

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/SheetCells.h"
#include "shell/ShellUi.h"
#include "shell/StringTable.h"
#include "shell/basDesign.h"

namespace orvdesk {

SheetEdits::SheetEdits(AppClass* app, BranchPtr branch, const SheetRows& rows, SheetEditView& view)
    : app_(app), branch_(std::move(branch)), rows_(rows), view_(view) {}

bool SheetEdits::CommitCode(std::int32_t row, const std::string& text) {
    const bool pending = row == rows_.PendingRow();
    ItemPtr item;
    std::string rejected;
    if (!text.empty()) {
        if (pending) {
            try {
                const std::int32_t before = rows_.IndexOfRow(row + 1) != 0
                                                ? rows_.IndexOfRow(row + 1)
                                                : branch_->ItemCount() + 1;
                item = branch_->AddItem(text, nullptr, before);
            } catch (...) {
                rejected = basDesign::CurrentError().Description();
                // A text the branch cannot add withdraws its row.
                if (rows_.PendingRow() != 0)
                    view_.WithdrawRow(rows_.PendingRow());
                tellNotUnderstood(text, rejected);
                return false;
            }
        } else if (const auto onRow = rows_.ItemAt(row)) {
            try {
                onRow->SetKeyinCode(text);
                item = onRow;
            } catch (...) {
                // Rejected: the old code comes back below.
                rejected = basDesign::CurrentError().Description();
            }
        }
    }
    if (!item) {
        if (pending)
            view_.WithdrawRow(row);
        else
            view_.ShowCellAgain(row, sheetcol::Code);
        if (!text.empty())
            tellNotUnderstood(text, rejected);
        return false;
    }
    const auto device = item->Device();
    if (device && device->NumberOfOutputs() > 1) {
        const bool thruLegGiven = text.find_first_of(".,") != std::string::npos;
        if (!thruLegGiven) {
            app_->ModifyBranches(item);
        } else if (app_->Settings().ReadNumber(1, "Default Create Branch", -1) != 0) {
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

void SheetEdits::tellNotUnderstood(const std::string& text, const std::string& why) const {
    // The sheet is already as it was before the entry: the designer reads what was not taken
    // over the unchanged rows. The model has logged its own error.
    if (!app_)
        return;
    std::string message = "The key-in code \"" + text + "\" was not understood.";
    if (!why.empty())
        message += "\n\n" + why;
    app_->Ui().Message("Orvane", message, ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
}

bool SheetEdits::CommitName(std::int32_t row, const std::string& text) {
    const auto item = rows_.ItemAt(row);
    if (!item)
        return false;
    const auto before = item->Device();
    const std::int32_t outputsBefore = before ? before->NumberOfOutputs() : 0;
    DevicePtr device;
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
    if (device->NumberOfOutputs() > 1 && before && outputsBefore != device->NumberOfOutputs())
        app_->ModifyBranches(item);
    return true;
}

void SheetEdits::CellDoubleClicked(brannoc::BranchItem& item, std::int32_t column) {
    if (column == sheetcol::Mark) {
        item.SetMark(item.Mark() == brannoc::orvdMarkNone ? brannoc::orvdMarkUser
                                                          : brannoc::orvdMarkNone);
    } else if (column == sheetcol::Voltage || column == sheetcol::Current) {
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
            default:
                item.SetPowerMode(brannoc::orvdPowerModeThrough);
                break;
        }
    }
}

bool SheetEdits::StartsKeyinCode(char16_t c) {
    // * + , - and / 0 to 9, and "n".
    return (c >= 42 && c <= 45) || (c >= 47 && c <= 57) || c == 110;
}

}  // namespace orvdesk
