#pragma once

#include <cstdint>
#include <string>

#include <brannoc/Brannoc.h>

#include "shell/Forms.h"
#include "shell/SheetRows.h"

namespace orvdesk {

class AppClass;

// What the sheet shows while an edit settles: the pending row of an entry that came to nothing
// taken away, a cell whose text was refused shown again as the model has it.
class SheetEditView {
  public:
    virtual ~SheetEditView() = default;
    virtual void WithdrawRow(std::int32_t row) = 0;
    virtual void ShowCellAgain(std::int32_t row, std::int32_t column) = 0;
};

// What the designer's typing into the sheet's code and name cells does to the branch, as plain
// C++: the sheet window hands over the row and the text, tests drive it with a view double.
class SheetEdits {
  public:
    SheetEdits(AppClass* app, BranchPtr branch, const SheetRows& rows, SheetEditView& view);

    // A key-in code typed on `row`: the pending row adds an item before the next item's, an
    // item row takes the code. A multi-output device without a thru leg in the code opens
    // Modify Branches; with one, the other legs get new branches unless the user said not to.
    // False when nothing was changed; a code the branch refused is told in a message.
    bool CommitCode(std::int32_t row, const std::string& text);
    // A device name typed on an item row: the item is locked to that device; a new number of
    // outputs opens Modify Branches. False when the name matches no device.
    bool CommitName(std::int32_t row, const std::string& text);

    // A double click on an item's cell: the mark column toggles the user's mark, the voltage and
    // current columns step a non-cable item's power mode (through, input, output, through).
    static void CellDoubleClicked(brannoc::BranchItem& item, std::int32_t column);
    // A character typed on the sheet that begins a key-in code in the code cell.
    static bool StartsKeyinCode(char16_t c);
    // Why the model refused a key-in code, in the designer's words.
    static std::string WhyNotUnderstood(const brannoc::Project* project, const std::string& text,
                                        const automation::Error& error);

  private:
    // A key-in code the branch refused, and why, in a message box.
    void tellNotUnderstood(const std::string& text, const automation::Error& error) const;

    AppClass* app_;
    BranchPtr branch_;
    const SheetRows& rows_;
    SheetEditView& view_;
};

}  // namespace orvdesk
