#include "presenters/SheetClipboard.h"

#include "shell/AppClass.h"
#include "shell/ItemClipboard.h"
#include "shell/ItemInsertion.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/RecycleBin.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"

namespace orvdesk {

namespace {
bool feedsBranch(const brannoc::BranchItem& item) {
    for (std::int32_t leg = 1; leg <= 8; ++leg)
        if (item.BranchTo(leg))
            return true;
    return false;
}
}  // namespace

std::string SheetClipboard::KeptDeviceNotPasted(const std::string& deviceName) {
    return "The item copied last keeps the device \"" + deviceName +
           "\", which the design's equipment lacks, so it cannot take the place of another "
           "item. Paste it with Insert on to add it as an item of its own.";
}

void SheetClipboard::Keypress(AppClass& app, const Sheet& sheet, int characterCode) {
    StepRunner step([&app](const automation::Error& error,
                           const std::string& source) { return app.PromptError(error, source); },
                    "Orvdesk.frmSheet.ClipboardKeypress");
    BranchWindow& window = sheet.window;
    const auto branch = window.Branch();
    const std::int32_t active = sheet.activeRow;
    // The item of the active row; on the key-in row the branch's last item.
    ItemPtr chosen = sheet.rows.ItemAt(active);
    if (!chosen && active == sheet.rows.Count() && branch->ItemCount() > 0)
        chosen = branch->Item(branch->ItemCount());
    if (!chosen)
        return;
    if (characterCode == 3 || characterCode == 24) {
        // A cut takes the branches the item feeds with it: asked first, as deleting it does.
        if (characterCode == 24 && feedsBranch(*chosen) && app.Options().WarnDeleteBranch() &&
            app.Ui().Message(StringTable::Text(133), StringTable::Text(253),
                             ShellUi::Buttons::OkCancel, ShellUi::Icon::Question,
                             true) != ShellUi::Answer::Ok)
            return;
        step([&] {
            const std::string separator =
                MainProgram::DecimalSeparator.empty() ? "." : MainProgram::DecimalSeparator;
            sheet.setClipboard(ItemClipboard::Text(*chosen, app.NumberFormat(), separator));
        });
        step([&] {
            // A kept item goes whole, with its code as the file holds it: pasted, it is the same
            // item, whatever the locale's decimal mark.
            if (chosen->KeepsMissingDevice())
                app.RecycleBin().Push(chosen->KeptKeyinCode(), chosen->KeptDeviceName(),
                                      chosen->Kept());
            else
                app.RecycleBin().Push(chosen->KeyinCode());
        });
        if (characterCode == 24)
            step([&] { branch->RemoveItem(chosen->ItemIndex(), false); });
        return;
    }
    if (characterCode != 22 || !app.RecycleBin().EnablePaste() || sheet.editMode())
        return;
    const auto kept = app.RecycleBin().PasteKeptDeviceName();
    const ItemInsertion::Request request{app.RecycleBin().PasteData(), nullptr, false, kept,
                                         app.RecycleBin().PasteKeptValues()};
    if (app.Options().InsertMode() || active == sheet.rows.Count()) {
        ItemPtr added;
        step([&] { added = ItemInsertion::AtCursor(window, request, true); });
        if (added)
            step([&] { window.GotoItem(added->ItemIndex() + 1); });
        return;
    }
    // A copied item that keeps a device the equipment lacks has nothing to give the item in
    // its place: the designer hears why, and the cursor stays.
    if (kept &&
        !brannoc::BranchItem::FindNamedDevice(*branch->Project(), {*kept, request.keyinCode})) {
        app.Ui().Message("Orvane", KeptDeviceNotPasted(kept->empty() ? request.keyinCode : *kept),
                         ShellUi::Buttons::Ok, ShellUi::Icon::Exclamation);
        return;
    }
    // A code the item rejects leaves it as it was, without a word; the cursor moves on still.
    try {
        ItemInsertion::AtCursor(window, request, false);
    } catch (...) {
    }
    try {
        window.GotoItem(chosen->ItemIndex() + 1);
    } catch (...) {
    }
}

}  // namespace orvdesk
