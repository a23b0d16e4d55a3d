/*
 * Lets clients drive an open branch sheet by passing calls on to its BranchWindow. The window is
 * not owned here: a plain pointer says where it is and a weak_ptr to its lifetime token says
 * whether it still exists. Calls therefore go through window(), inside guarded, which checks the
 * token before the pointer is used. Position and size have no setters of their own on the window,
 * so they are changed through its Move.
 */
#include "BranchWindowAdaptor.h"

#include <cmath>
#include <string>

#include "ModelAdaptors.h"
#include "SingleValue.h"
#include "shell/Forms.h"

namespace orvdesk {

// No window gives no adaptor. Otherwise the set gets the window's address to identify it by, and a
// lambda that creates the adaptor if a new one is needed.
QObject* WrapBranchWindow(AdaptorSet& set, BranchWindow* window) {
    if (window == nullptr)
        return nullptr;
    return set.Wrap<BranchWindowAdaptor>(window,
                                         [&] { return new BranchWindowAdaptor(set, *window); });
}

// The lifetime token is taken while the window certainly exists, as the reference shows. It cannot
// be asked for later, when the window may be gone.
BranchWindowAdaptor::BranchWindowAdaptor(AdaptorSet& set, BranchWindow& window)
    : Adaptor(set), window_(&window), life_(window.Lifetime()) {}

bool BranchWindowAdaptor::Holds(const void* address) const {
    // A sheet opened later may take the place of a closed one in memory; it gets an adaptor of
    // its own.
    return address == window_ && !life_.expired();
}

// window_ is not reset when the sheet closes, so the token must be tested before the pointer is
// followed. The source names the member in the error: window("Height.Get") on a closed sheet
// reports "Orvdesk.BranchWindow.Height.Get (Passed)".
BranchWindow& BranchWindowAdaptor::window(const char* source) const {
    if (life_.expired())
        throw automation::Error(automation::platform_error::ObjectNotSet,
                                std::string("Orvdesk.BranchWindow.") + source + " (Passed)",
                                "The branch window was closed.");
    return *window_;
}

QObject* BranchWindowAdaptor::Branch() const {
    return guarded([&] { return WrapBranch(set(), window("Branch.Get").Branch()); });
}
QObject* BranchWindowAdaptor::CurrentItem() const {
    return guarded([&] { return WrapItem(set(), window("CurrentItem").CurrentItem()); });
}
bool BranchWindowAdaptor::DragMode() const {
    return guarded([&] { return window("DragMode.Get").DragMode(); });
}
void BranchWindowAdaptor::SetDragMode(bool value) {
    // The Get and Let endings tell a failed read from a failed write of the same property.
    guarded([&] { window("DragMode.Let").SetDragMode(value); });
}
bool BranchWindowAdaptor::EditMode() const {
    return guarded([&] { return window("EditMode.Get").EditMode(); });
}
void BranchWindowAdaptor::SetEditMode(bool value) {
    guarded([&] { window("EditMode.Let").SetEditMode(value); });
}
int BranchWindowAdaptor::hwnd() const {
    return guarded([&] { return static_cast<int>(window("hWnd").hwnd()); });
}
bool BranchWindowAdaptor::NodeView() const {
    return guarded([&] { return window("NodeView.Get").NodeView(); });
}
void BranchWindowAdaptor::SetNodeView(bool value) {
    guarded([&] { window("NodeView.Let").SetNodeView(value); });
}

// Each measure is set by moving the sheet with the other three as they are.
double BranchWindowAdaptor::Height() const {
    return guarded([&] { return SingleValue(window("Height.Get").Height()); });
}
void BranchWindowAdaptor::SetHeight(double value) {
    guarded([&] {
        BranchWindow& w = window("Height.Let");
        // Move takes left, top, width and height in that order, all numbers, so a mix-up would
        // compile. For a sheet at 100, 200 with size 3000 by 2000, setting Height to 2500 calls
        // Move(100, 200, 3000, 2500).
        w.Move(w.Left(), w.Top(), w.Width(), SingleArgument(value, "Orvdesk.BranchWindow.Height"));
    });
}
double BranchWindowAdaptor::Left() const {
    return guarded([&] { return SingleValue(window("Left.Get").Left()); });
}
void BranchWindowAdaptor::SetLeft(double value) {
    guarded([&] {
        BranchWindow& w = window("Left.Let");
        w.Move(SingleArgument(value, "Orvdesk.BranchWindow.Left"), w.Top(), w.Width(), w.Height());
    });
}
double BranchWindowAdaptor::Top() const {
    return guarded([&] { return SingleValue(window("Top.Get").Top()); });
}
void BranchWindowAdaptor::SetTop(double value) {
    guarded([&] {
        BranchWindow& w = window("Top.Let");
        w.Move(w.Left(), SingleArgument(value, "Orvdesk.BranchWindow.Top"), w.Width(), w.Height());
    });
}
double BranchWindowAdaptor::Width() const {
    return guarded([&] { return SingleValue(window("Width.Get").Width()); });
}
void BranchWindowAdaptor::SetWidth(double value) {
    guarded([&] {
        BranchWindow& w = window("Width.Let");
        w.Move(w.Left(), w.Top(), SingleArgument(value, "Orvdesk.BranchWindow.Width"), w.Height());
    });
}

void BranchWindowAdaptor::EditReference() {
    // The commands from here on look the window up anew on each call, because the sheet may have
    // been closed since the last one.
    guarded([&] { window("EditReference").EditReference(); });
}
void BranchWindowAdaptor::GotoItem(int Index) {
    guarded([&] { window("GotoItem").GotoItem(Index); });
}
void BranchWindowAdaptor::InsertItem(int Index) {
    guarded([&] { window("InsertItem").InsertItem(Index); });
}
void BranchWindowAdaptor::Move(double Left, double Top, double Width, double Height) {
    guarded([&] {
        BranchWindow& w = window("Move");
        constexpr const char* source = "Orvdesk.BranchWindow.Move";
        // An omitted measure arrives as NaN, the value of kKeep. NaN is unequal even to itself, so
        // only isnan can detect it. With top 200, width 3000 and height 2000, a call of Move(100,
        // kKeep, 4000) becomes Move(100, 200, 4000, 2000).
        const auto given = [](double value, float current) {
            return std::isnan(value) ? current : SingleArgument(value, source);
        };
        // Left has no default and so skips the NaN test; it goes straight to SingleArgument.
        w.Move(SingleArgument(Left, source), given(Top, w.Top()), given(Width, w.Width()),
               given(Height, w.Height()));
    });
}
void BranchWindowAdaptor::ItemAutoAdd(int Index) {
    guarded([&] { window("ItemAutoAdd").ItemAutoAdd(Index); });
}
void BranchWindowAdaptor::PrintSheet() {
    // Uses the variant that does not prompt, since a client's call may come with nobody there to
    // answer a dialog.
    guarded([&] { window("PrintSheet").PrintSheetUnasked(); });
}
void BranchWindowAdaptor::Refresh() {
    guarded([&] { window("Refresh").Refresh(); });
}
void BranchWindowAdaptor::RefreshPower() {
    guarded([&] { window("RefreshPower").RefreshPower(); });
}
void BranchWindowAdaptor::SaveHTML(const QString& Filename, bool Append) {
    guarded([&] { window("SaveHTML").SaveHTML(ss(Filename), Append); });
}
void BranchWindowAdaptor::SaveExcel(const QString& Filename) {
    guarded([&] { window("SaveExcel").SaveExcel(ss(Filename)); });
}
void BranchWindowAdaptor::SetFocus() {
    guarded([&] { window("SetFocus").SetFocus(); });
}
void BranchWindowAdaptor::ShowAllChildren(bool AllGenerations) {
    guarded([&] { window("ShowAllChildren").ShowAllChildren(AllGenerations); });
}
void BranchWindowAdaptor::ShowParent() {
    guarded([&] { window("ShowParent").ShowParent(); });
}
void BranchWindowAdaptor::Update() {
    guarded([&] { window("Update").Update(); });
}

}  // namespace orvdesk
