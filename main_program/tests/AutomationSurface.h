/*
 * Holds the expected automation interface as constant data and turns one class's entry into the
 * plain names a script would look up. The bus test splits each members string itself and judges
 * every entry by its marks, while the macro test passes the string through ScriptNames, which
 * strips them. The marks are therefore understood in two places, here and in the bus test's lack
 * function, and a new kind of mark has to be taught to both. Nothing here changes at run time, so
 * the tests can use the table in any order.
 */
#pragma once

// Every class that the main program puts on its automation interface, with every member a
// client can use, in the classes' own order. A member is written as its kind:
//   Name      a property that can be read
//   Name=     a property that can be read and written
//   Name()    a method
//   Name(=)   a read and a write that take arguments: the methods Name and SetName
//   !Name     an event, declared as a signal
// Both the bus test and the macro test hold the program to this table.

#include <QString>
#include <QStringList>

namespace surface {

// Both pointers refer to string literals, which live as long as the program, so a row owns nothing
// and the whole table can be constexpr.
struct Class {
    // Compared for exact equality with the interface name that introspection declares, and used
    // again as the key under which the macro looks up its object. A spelling that differs in case
    // alone counts as a class that was not reached.
    const char* interface;
    // One string with members separated by spaces. The compiler joins adjacent literals without
    // adding anything, so a continued line must end in a space inside its quotes: without the one
    // after "Workspace", the next line would make a single member, "WorkspaceAlert()".
    const char* members;
};

// A member added to a row is demanded by both walks at once. A new row needs more: the bus walk
// must be able to reach an object of that interface from the Application, and the macro's own
// reach table must name one, or the class is reported as not reached.
inline constexpr Class kClasses[] = {
    {"Orvdesk.Application",
     "ActiveBranch ActiveItem AppWindows BranchWindows Height= hwnd Left= Macros() Options "
     "RecentFile() RecycleBin Status= StatusProgress Title Top= Version Visible= Width= Workspace "
     "Alert() CopyGraphToClipboard() CreateNewBranch() EditCADItems() EditComment() EmailCheck() "
     "EmailSend() GotoNextMark() ModifyBranches() NewProject() PrintGraph() Printout() "
     "PromptNew() PromptOpen() PromptSave() PromptSpec() Quit() Save() SetFocus() "
     "ShowEquipEditor() !ActivateBranch !ActivateItem !StatusUpdate !UnloadBranch"},
    {"Orvdesk.Options",
     "Application AutoSave= AutoSaveInterval= BranchDefaultName= BranchShowComments= "
     "BranchShowIcons= CheckUpdates= ColorInSpec= ColorInSpecActive= ColorInSpecPower= "
     "ColorInSpecTap= ColorMarginalUnder= ColorMarginalOver= ColorOutOfSignal= ColorOverSpec= "
     "ColorUnderSpec= Decimals= EmailAddress= EmailAttachmentEncoding= EmailCompressionLevel= "
     "EmailDeleteFromServer= EmailOrganization= EmailPOPAccount= SetEmailPOPPassword() "
     "EmailPOPServer= EmailSMTPServer= EmailUserName= Graph3D= GraphInterval= GraphLegend= "
     "HotKey SetHotKey() HotKeyModifier InsertMode= OverviewShowIcons= PathSeparator= "
     "RetainBackup= StartupOption= Statusbar= TapsShowPortLevels= TipOfTheDay= UploadErrors= "
     "WarnDeleteBranch= WarnSaveProject= WarnTrafficLights="},
    {"Orvdesk.AppWindows", "Application Item() ResetToolPositions()"},
    {"Orvdesk.AppWindow",
     "Application Height= hwnd KeepOnTop= Left= Top= Visible= Width= SetFocus() Hide() Move() "
     "Show()"},
    {"Orvdesk.RecycleBin", "Application EnablePaste Clear() Push() Pull() PasteData()"},
    {"Orvdesk.BranchWindows",
     "NewEnum() Application Count CurrentWindow Visible(=) Item() CloseAllBranches() "
     "RefreshAllBranches() RefreshPower() ResizeAllBranches()"},
    {"Orvdesk.BranchWindow",
     "Application Branch CurrentItem DragMode= EditMode= Height= hwnd Left= NodeView= "
     "SheetCodeColumn SheetCurrentColumn SheetIconColumn SheetNameColumn SheetMarkColumn "
     "SheetLevelColumn SheetVoltageColumn SheetLastColumn Top= Width= EditReference() GotoItem() "
     "InsertItem() Move() ItemAutoAdd() PrintSheet() Refresh() RefreshPower() SaveHTML() "
     "SaveExcel() SetFocus() ShowAllChildren() ShowParent() Update()"},
    {"Brannoc.Workspace", "ActiveProject Projects() Version"},
    {"Brannoc.Project",
     "Tag= Version Author= AutoCalc= AutoDesign= AutoEqualize= AutoPower= AutoTap= Bookmarks "
     "BranchDefaultName= Branches BranchItems CadItems Comment= Company= Cost Devices Dirty= "
     "ExData= File FileVersion Frequencies Location= Manager= Name= ProjectCode= Results "
     "RootBranches Settings Status System= IOProgress TapCutoff= Clear() Load() LoadEquipment() "
     "LoadSettings() Recalc() RecalcPower() Save() "
     "!BranchAdd !BranchCommentChange !BranchCostChange !BranchInputChange !BranchNameChange "
     "!BranchParentChange !BranchRecalc !BranchReferenceChange !BranchRemove !BranchSwap "
     "!DevicePropertyChange !DeviceDefaultChange !DeviceAdd !DevicesLoad !DevicesReposition "
     "!DeviceRemove !ItemAdd !ItemAutoAdd !ItemAutoRemove !ItemChange !ItemLockChange "
     "!ItemMarkChange !ItemMove !ItemNameChange !ItemPowerModeChange !ItemRecalc !ItemRemove "
     "!ItemStateChange !ItemSwap !ItemThruLegChange !PowerSupplyRecalc !ProjectClear "
     "!ProjectAppend !ProjectLoad !ProjectLoadAbort !ProjectPreLoad !ProjectPreSave !ProjectSave "
     "!ProjectSaveAbort !PropertyChange !RecalcAutoChange !SettingChange !StatusBar "
     "!StatusProgressUpdate !StatusUpdate"},
    {"Brannoc.Frequencies", "Count Displayed Item() NewEnum() Optimize= Project Add() Remove()"},
    {"Brannoc.Frequency", "Calculate= Design= Display= Forward= Label= Project Reverse= MHz="},
    {"Brannoc.Settings",
     "DesignWithFrequency(=) DisplayFrequency(=) DisplayPowering= Frequency(=) "
     "FrequencyForward(=) FrequencyLabel(=) LineEQDevice LineEQKeyinCode= LineEQForwardFreqHigh= "
     "LineEQForwardFreqLow= LineEQTriggerTilt= LevelUnits= MeasureUnits= OptimizeFrequency= "
     "Project PowerInserterKeyinCode= PowerInserterDevice StartLevelDefault(=) TapAllowance(=) "
     "TapMargin(=) TapMaxLevel(=) TapMinLevel(=) TapSelect(=) !SettingChanged"},
    {"Brannoc.Branches", "Item() Count NextBranchNumber NewEnum() Project Add() Remove() Swap()"},
    {"Brannoc.Branch",
     "Tag= BranchInput(=) BranchOutput() Comment= Cost Depth Dirty= DownstreamBranches FullPath() "
     "Item() ItemCount Key LegNumberOfParent Name= NewEnum() ParentItem Project Reference= Root "
     "UpstreamBranches AddItem() ClearMarks() Clone() FindNextMark() IsTermination() MoveItem() "
     "Recalc() CableTotals() RemoveItem() SwapItems()"},
    {"Brannoc.BranchItem",
     "Tag= Active() Branch BranchTo(=) CableLength Comment= Cost Current Device= DropCount "
     "InputLevel() ItemIndex Key KeyinCode= Locked= MapX= MapY= Mark= Name= NumberOfLegs "
     "OutputLevel() PortLevel() PowerMode= PowerBlockLeg(=) PowerSupply Project State() ThruLeg= "
     "ThruLevel() ThruLoss() Voltage BumpDown() BumpUp()"},
    {"Brannoc.BranchItems", "Item() Count NewEnum() Project"},
    {"Brannoc.Bookmarks", "Clear() Count Item() NewEnum() Project"},
    {"Brannoc.Results", "Count Item() NewEnum() Project"},
    {"Brannoc.Result", "Branch BranchItem Frequency Level Project ResultID State Tag="},
    {"Brannoc.Devices",
     "Count DefaultDevice(=) Item() ItemType() Project TypeCount() NewEnum() Add() AddFromFile() "
     "FreeKeyIn() ListDevices() MakeNameUnique() Remove() Reposition()"},
    {"Brannoc.Device",
     "Tag= AutoActiveKeyIn= AutoPick= CableType= CadItem= Comment= Cost= DeviceType "
     "EQFwdFormula= EQRevFormula= KeyinCode= LaborAerial= LaborUG= LegData(=) LoopResistance= "
     "MaxCascade= MaxCurrentInput= MaxCurrentOutput= MeanTimeBetweenFailure= MinInputLevel(=) "
     "MinVoltage= Name= NumberOfOutputs= NumberOfPorts= OperatingCost= PadFwdFormula= "
     "PadRevFormula= PortLoss(=) PowerPorts= Project PSAmperage= PSEfficiency= "
     "PSMaxPercentLoad= PSVoltageIn= PSVoltageOut= SelfTermTap= StockCode= ThruLoss(=) "
     "InToolbox= Wattage="},
    {"Brannoc.CadItems",
     "Count Item() NewEnum() DefaultItem() Project Add() Remove() Reset() ResetAll()"},
    {"Brannoc.CadItem",
     "Name= Native Icon Picture Project Symbol ToSend= ToScript= UseWithType(=)"},
};

// The names a script reads to reach each member: a read and a write with arguments are two.
inline QStringList ScriptNames(const char* members) {
    QStringList names;
    // Each member is a copy, so chopping it below leaves the split list alone. Skipping empty
    // parts means a doubled or trailing space gives no empty name.
    for (QString member : QString::fromLatin1(members).split(' ', Qt::SkipEmptyParts)) {
        // An event is a signal with no value to read, so "!ItemAdd" adds no name.
        if (member.startsWith('!'))
            continue;
        // Such an entry ends in "=)", which neither of the later tests matches, so without this
        // branch "TapMargin(=)" would go out with its marks still on.
        if (member.endsWith("(=)")) {
            member.chop(3);
            // The marks are already gone here, so "TapMargin(=)" gives TapMargin and SetTapMargin,
            // next to each other.
            names << member << "Set" + member;
            // Both names are in the list by now; going on would add the read name a second time.
            continue;
        }
        // A setter listed as a plain method, such as "SetEmailPOPPassword()", comes out once under
        // its own name, with no read beside it.
        if (member.endsWith("()"))
            member.chop(2);
        // Reading and writing a property use the same name, so "Height=" gives only Height.
        // Whether it can be written is lost here; the bus test checks that from the marked entry.
        if (member.endsWith('='))
            member.chop(1);
        // An unmarked entry such as "Count" arrives here unchanged.
        names << member;
    }
    return names;
}

}  // namespace surface
