/*
 * Prints the branch section of the report: every included root branch, then the included branches
 * downstream of it. A branch becomes a run of tables, with a heading, the column captions, one
 * table for each item and a closing row. The column layout is worked out once per branch and
 * shared by the tables after the heading. The frequency lists, column widths and unit suffix must
 * already be set by UpdateDocument, and row_ carries the last row used from one step to the next
 * within a table.
 */
#include <algorithm>

#include "ReportComposer.h"
#include "shell/SheetCells.h"
#include "shell/StepRunner.h"

namespace orvdesk {

using automation::Currency;

namespace {

// The item columns as chosen, numbered from 1 (0 for a column left out).
struct ItemColumns {
    int index = 0, icon = 0, code = 0, name = 0, deviceName = 0;
    int levels = 0;  // the first level column
    int voltage = 0, current = 0;
    int count = 0;
    int text = 0;  // where comments and the extra row begin
};

// The level at an output leg that feeds no branch. The leg data of an active that amplifies at
// the frequency is the leg's output level itself, not a loss.
Currency openLegLevel(const brannoc::BranchItem& item, const brannoc::Device& device,
                      std::int32_t leg, std::int16_t f, bool forward) {
    const Currency legData = device.LegData(leg, f);
    // A minimum input level of -90 or lower counts as not amplifying at this frequency, and the
    // leg data is then taken as a loss.
    const bool amplifies = device.DeviceType() == brannoc::orvdDeviceTypeActive &&
                           device.MinInputLevel(f) > Currency::FromInteger(-90);
    if (amplifies)
        return legData;
    const Currency input = item.InputLevel(f);
    // Forward signals lose the leg data on the way out, while for reverse ones it is added. With
    // an input of 30 and leg data of 4, the leg shows 26 forward and 34 reverse. The result passes
    // through single precision before it becomes a Currency again.
    const float level =
        static_cast<float>((forward ? input - legData : input + legData).ToDouble());
    return Currency::FromDouble(level);
}

}  // namespace

void ReportComposer::printBranches(ReportDocument& doc) {
    StepRunner step = stepsOf("PrintBranches");
    branchPrinted_ = false;
    const auto included = [&](const brannoc::Branch& branch) {
        // Without an `included` callback no branch is printed.
        return choices_.included && choices_.included(branch);
    };
    for (const auto& root : project_->RootBranches()) {
        step([&] {
            if (included(*root))
                printBranch(doc, *root);
        });
        // The branches below are printed whether or not their root was.
        for (const auto& branch : root->DownstreamBranches()) {
            step([&] {
                if (included(*branch))
                    printBranch(doc, *branch);
            });
        }
    }
}

void ReportComposer::printBranch(ReportDocument& doc, const brannoc::Branch& branch) {
    // The headings repeated on this branch's pages end with it, whichever way it is left.
    struct RepeatEnd {
        ReportDocument& doc;
        ~RepeatEnd() { doc.EndRepeat(); }
    } repeatEnd{doc};
    StepRunner step = stepsOf("PrintBranch");
    const auto frequencies = project_->Frequencies();

    // The first branch follows the sections before it on page 1; every later one, and a first
    // one once the report has run past page 1, starts a page of its own.
    step([&] {
        if (checked("Separate Pages") &&
            (branchPrinted_ || doc.CurrentPage() != 1 || doc.CurrentColumn() != 1))
            doc.NewPage();
        branchPrinted_ = true;
    });

    // The heading: name, starting point and path, reference, comment.
    const auto parent = branch.ParentItem();
    // These flags are settled before the table starts, because its row count and the steps that
    // fill it must agree. With a start point and a comment but no reference, the table has 1 + 2 +
    // 1 = 4 rows. A branch without a parent item has no start point to show.
    const bool startPoint = checked("Start Point") && parent;
    const bool reference = checked("Reference") && !blank(branch.Reference());
    const bool comment = checked("Comment") && !blank(branch.Comment());
    step([&] {
        ReportTable& table =
            doc.StartTable(2, 1 + (startPoint ? 2 : 0) + (reference ? 1 : 0) + (comment ? 1 : 0));
        table.SetWidth(1, widths_.label);
        table.SetWidth(2, widths_.page - widths_.label);
        ReportCell& name = table.Cell(1, 1);
        name.span = 2;
        name.backColour = TitleColour;
        name.bold = true;
        name.text = branch.Name();
        // row_ is the last row filled, so each part below moves it on before writing.
        row_ = 1;
    });
    if (startPoint) {
        step([&] {
            ReportTable& table = doc.Table();
            const auto from = parent->Branch();
            ++row_;
            table.Cell(row_, 1).text = "Starting point";
            // Reads like "Main, #4(Splitter), Leg #2"; the name part stays empty when the parent
            // item has no branch.
            table.Cell(row_, 2).text = (from ? from->Name() : std::string()) + ", #" +
                                       std::to_string(parent->ItemIndex()) + "(" +
                                       SheetCells::DeviceNameText(*parent) + "), Leg #" +
                                       std::to_string(branch.LegNumberOfParent());
            ++row_;
            table.Cell(row_, 1).text = "Path";
            table.Cell(row_, 2).text = branch.FullPath("");
        });
    }
    if (reference) {
        step([&] {
            ++row_;
            doc.Table().Cell(row_, 1).text = "Reference";
            doc.Table().Cell(row_, 2).text = branch.Reference();
        });
    }
    if (comment) {
        step([&] {
            ++row_;
            // The comment has no label and takes the full width of the table.
            doc.Table().Cell(row_, 1).span = 2;
            doc.Table().Cell(row_, 1).text = branch.Comment();
        });
    }
    step([&] { doc.EndTable(); });

    // The column layout every later table of the branch shares.
    ItemColumns col;
    int next = 1;
    // Hands out columns from left to right, so the order of the calls below is the order on the
    // page. With Index, Name, Levels for three frequencies and Voltage chosen, index is 1, name 2,
    // levels 3 to 5 and voltage 6, which makes count 6. A column left out keeps 0, which the code
    // below tests before using it.
    const auto take = [&](const char* caption, int& column, int width = 1) {
        if (checked(caption)) {
            column = next;
            next += width;
        }
    };
    take("Index", col.index);
    take("Icon", col.icon);
    take("Code", col.code);
    take("Name", col.name);
    take("Device Name", col.deviceName);
    const bool levels = checked("Levels");
    // Read before the levels claim their columns, so it equals col.levels whenever Levels is
    // chosen.
    const int firstLevel = next;
    take("Levels", col.levels, freqCount_);
    take("Voltage", col.voltage);
    take("Current", col.current);
    col.count = next - 1;
    // Free text begins at the name, else the device name, else the first level. At 0 there is no
    // place for it and textRow leaves its row empty.
    col.text = col.name ? col.name : col.deviceName ? col.deviceName : levels ? firstLevel : 0;

    const auto widths = [&](ReportTable& table) {
        // The code column takes the length width because it holds cable lengths and drop counts;
        // the name column takes the code width.
        const std::pair<int, double> fixed[] = {{col.index, widths_.index},
                                                {col.icon, widths_.icon},
                                                {col.code, widths_.length},
                                                {col.name, widths_.code},
                                                {col.deviceName, widths_.label}};
        for (const auto& [column, width] : fixed) {
            if (column)
                table.SetWidth(column, width);
        }
        if (levels) {
            // The level width also goes to the column right after the levels.
            const int last = std::min(table.Columns(), firstLevel + freqCount_);
            for (int c = firstLevel; c <= last; ++c)
                table.SetWidth(c, widths_.level);
        }
    };
    const auto levelCells = [&](ReportTable& table, int row,
                                const std::function<std::string(std::int16_t)>& value) {
        // Columns are filled without gaps even when frequencies are hidden: indexes 0 and 2 go to
        // the first and second level column. `value` receives the frequency's index, not its
        // column.
        int column = firstLevel;
        for (const std::int16_t f : freqIndexes_) {
            ReportCell& cell = table.Cell(row, column++);
            cell.text = value(f);
            cell.align = ReportAlign::Value;
        }
    };

    // Column headings: frequency labels and the branch input levels.
    step([&] {
        ReportTable& table = doc.StartTable(col.count, levels ? 2 : 1);
        widths(table);
        if (levels) {
            int column = firstLevel;
            for (const std::int16_t f : freqIndexes_)
                table.Cell(1, column++).text = frequencies->Item(f)->Label();
            // The block starts at column 2, so a table of a single column has to be passed over.
            // It aligns the whole caption row, while the heading flag set next goes to the level
            // columns alone.
            if (col.count >= 2)
                table.Block(1, 2, 1, col.count,
                            [](ReportCell& cell) { cell.align = ReportAlign::Heading; });
            table.Block(1, firstLevel, 1, firstLevel + freqCount_ - 1,
                        [](ReportCell& cell) { cell.heading = true; });
        }
        // These captions share row 1 with the frequency labels; row 2, present only with levels,
        // holds the branch input levels.
        const std::pair<int, const char*> power[] = {{col.voltage, "Volt"}, {col.current, "Amp"}};
        for (const auto& [column, heading] : power) {
            if (!column)
                continue;
            ReportCell& cell = table.Cell(1, column);
            cell.text = heading;
            cell.heading = true;
            cell.align = ReportAlign::Heading;
        }
        if (levels)
            levelCells(table, 2, [&](std::int16_t f) { return Level(branch.BranchInput(f)); });
        doc.EndTable();
        // Every page the branch runs on to is headed by its name and its column headings.
        if (levels || col.voltage || col.current)
            doc.RepeatOnNewPages(1, branch.Name() + " (continued)");
    });
    // The closing row looks up the last item, so a branch without items has to end here, after its
    // captions.
    if (branch.ItemCount() == 0)
        return;

    // One table per item.
    bool noCableSinceBranching = true;
    for (std::int32_t i = 1; i <= branch.ItemCount(); ++i) {
        const auto item = branch.Item(i);
        // An item kept without its device (found neither by name nor by code when its design
        // was read) is listed by the name it keeps and without levels, which the calculation
        // does not give it, as one leg; the branches its file hung on it are named below it.
        const auto& device = item->Device();
        const auto type = device ? device->DeviceType() : brannoc::orvdDeviceTypeEnum{};
        // The outputs also give the rows needed: the item's own row stands for the through leg,
        // and every other leg can take one below it. An item without a device that has two legs
        // counts as three outputs.
        const std::int32_t outputs = device ? device->NumberOfOutputs() : 1 + item->NumberOfLegs();
        const bool isActive = type == brannoc::orvdDeviceTypeActive;
        // An active counts as splitting even with a single output.
        const bool splits = isActive || outputs > 1;
        const bool itemComment = checked("Item Comment") && !blank(item->Comment());
        // The distances back are the calculation's, which has nothing for an item without a
        // device.
        const bool distances =
            device && splits && !noCableSinceBranching && checked("Split Distances");
        const bool plugIns = isActive && checked("Plug-ins");
        // Updated after `distances` was read, so a splitting item still prints its own distances
        // before the flag is set again. In the order cable, splitter, splitter, the first splitter
        // shows them and the second does not. The flag is kept up whether or not the option is
        // checked, and an item without a device but with legs sets it as well.
        if (noCableSinceBranching) {
            if (type == brannoc::orvdDeviceTypeCable)
                noCableSinceBranching = false;
        } else if (splits) {
            noCableSinceBranching = true;
        }

        step([&] {
            // Distances and plug-in values share one text row, so together they add one row and
            // not two. The conditions here must match those of the steps that fill the rows.
            ReportTable& table = doc.StartTable(
                col.count, outputs + (itemComment ? 1 : 0) + (distances || plugIns ? 1 : 0));
            widths(table);
            row_ = 1;
        });
        step([&] {
            ReportTable& table = doc.Table();
            if (col.index) {
                table.Cell(1, col.index).text = std::to_string(i);
                table.Cell(1, col.index).align = ReportAlign::Value;
            }
            if (col.icon && device && device->CadItem())
                table.Cell(1, col.icon).picture = device->CadItem()->Name();
            if (col.code) {
                // A cable shows its length with the unit and a tap its drop count; for other types
                // the cell stays empty.
                ReportCell& cell = table.Cell(1, col.code);
                if (type == brannoc::orvdDeviceTypeCable)
                    cell.text = std::to_string(item->CableLength()) + unitSuffix_;
                else if (type == brannoc::orvdDeviceTypeTap)
                    cell.text = std::to_string(item->DropCount());
                cell.align = ReportAlign::Value;
            }
            if (col.name)
                table.Cell(1, col.name).text = item->Name();
            if (col.deviceName)
                table.Cell(1, col.deviceName).text = SheetCells::DeviceNameText(*item);
            // Neither levels nor power for an item without its device or past one.
            if (!item->LevelKnown())
                return;
            if (levels) {
                // A tap shows the level at its ports, in bold to set it apart from the through
                // levels of the other items.
                const bool tap = type == brannoc::orvdDeviceTypeTap;
                levelCells(table, 1, [&](std::int16_t f) {
                    return Level(tap ? item->PortLevel(f) : item->ThruLevel(f));
                });
                if (tap)
                    table.Block(1, firstLevel, 1, firstLevel + freqCount_ - 1,
                                [](ReportCell& cell) { cell.bold = true; });
            }
            // Voltage is left out for cables, though their current is printed below.
            if (col.voltage && type != brannoc::orvdDeviceTypeCable) {
                table.Cell(1, col.voltage).text = Level(item->Voltage());
                table.Cell(1, col.voltage).align = ReportAlign::Value;
            }
            if (col.current) {
                table.Cell(1, col.current).text = Level(item->Current());
                table.Cell(1, col.current).align = ReportAlign::Value;
            }
        });
        const auto textRow = [&](const std::string& text) {
            // The row moves on even when there is no column for the text, so that the leg rows
            // after it keep their places.
            ++row_;
            if (!col.text)
                return;
            ReportCell& cell = doc.Table().Cell(row_, col.text);
            // Runs to the last column: text from column 2 of 6 spans 5.
            cell.span = col.count - col.text + 1;
            cell.text = text;
        };
        if (itemComment)
            step([&] { textRow(item->Comment()); });
        if (distances || plugIns) {
            step([&] {
                // The totals are taken at this item's position in the branch. With feet as the
                // unit the distances read like "Brk=120'  Act=450'".
                const brannoc::CableTotals totals = branch.CableTotals(i);
                std::string text;
                if (distances)
                    text += "  Brk=" + std::to_string(totals.ToBranch) + unitSuffix_ +
                            "  Act=" + std::to_string(totals.ToActive) + unitSuffix_;
                if (plugIns) {
                    const std::pair<const char*, const automation::Variant*> values[] = {
                        {"  Pad=", &totals.PadFwd},
                        {"  EQ=", &totals.EQFwd},
                        {"  RvPad=", &totals.PadRev},
                        {"  RvEQ=", &totals.EQRev}};
                    for (const auto& [tag, value] : values) {
                        // A plug-in value is either a number, printed as a level, or a text,
                        // printed as it stands. A value of another kind leaves out its tag as
                        // well.
                        if (const double* number = value->Get<double>())
                            text += tag + Level(Currency::FromDouble(*number));
                        else if (const std::string* error = value->Get<std::string>())
                            text += tag + *error;
                    }
                }
                textRow(text);
            });
        }
        if (levels && outputs > 1) {
            // With a device, each output but the through leg gets a row, whether it feeds a branch
            // or not. Without one, all possible leg numbers are tried and only those that feed a
            // branch are listed, since nothing tells which outputs the item had.
            for (std::int32_t leg = 1; leg <= (device ? outputs : brannoc::Device::kMaxOutputs);
                 ++leg) {
                if (device ? leg == item->ThruLeg() : !item->BranchTo(leg))
                    continue;
                step([&] {
                    ReportTable& table = doc.Table();
                    ++row_;
                    if (col.name || col.deviceName)
                        table.Cell(row_, firstLevel - 1).text = " - Leg " + std::to_string(leg);
                    // A leg that feeds a branch names it across the level columns and what follows
                    // them, in place of levels. Items without a device always return here, because
                    // the loop admits only their fed legs. The use of `device` further down relies
                    // on that.
                    if (const auto& fed = item->BranchTo(leg)) {
                        ReportCell& cell = table.Cell(row_, firstLevel);
                        cell.span = col.count - firstLevel + 1;
                        cell.text = ">> " + fed->Name();
                        return;
                    }
                    if (!item->LevelKnown())
                        return;
                    levelCells(table, row_, [&](std::int16_t f) {
                        const bool forward = frequencies->Item(f)->Forward();
                        // Brackets mark a level at a leg that feeds nothing, as in "[26]" beside
                        // the plain through levels.
                        return "[" + Level(openLegLevel(*item, *device, leg, f, forward)) + "]";
                    });
                });
            }
        }
        step([&] { doc.EndTable(); });
    }

    // The closing row with the branch output levels, unless a self-terminating tap ends it.
    const auto& ending = branch.Item(branch.ItemCount())->Device();
    // A last item without a device does not count as self-terminating, so its branch still gets
    // the closing row.
    if (ending && ending->SelfTermTap())
        return;
    step([&] {
        ReportTable& table = doc.StartTable(col.count, 1);
        widths(table);
        if (col.icon)
            table.Cell(1, col.icon).picture = choices_.endOfBranchPicture;
        // When the output levels are not known the row is still printed, with only the end picture
        // if icons are chosen.
        if (levels && branch.OutputKnown())
            levelCells(table, 1, [&](std::int16_t f) { return Level(branch.BranchOutput(f)); });
        doc.EndTable();
    });
}

}  // namespace orvdesk
