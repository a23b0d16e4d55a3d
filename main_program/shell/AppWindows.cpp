#include "AppWindows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "AppClass.h"
#include "Forms.h"
#include "MainProgram.h"
#include "ShellUi.h"
#include "shell/ProgramSection.h"

namespace orvdesk {

namespace {

// The offsets of a floating tool window from where it sat docked, in pixels: the main window's
// frame and its title, menu and command bars above the client area.
constexpr float kFloatOffsetX = 6;
constexpr float kFloatOffsetY = 67;

// Twips are kept as whole numbers, rounded half to even.
std::int32_t wholeTwips(float value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

constexpr const char* kPlacementSuffixes[] = {"Left", "Top", "Width", "Height"};

}  // namespace

AppWindow::AppWindow(AppClass* app, orvdAppWindowEnum index) : app_(app), index_(index) {}

const char* AppWindow::StoreName() const {
    static const char* const names[] = {"Info",    "Graph",       "Overview", "Results",
                                        "Toolbox", "Recycle Bin", "Diagram"};
    return names[index_ - 1];
}

ToolForm* AppWindow::MyForm() const {
    try {
        MainWindow* main = app_ ? app_->MainForm() : nullptr;
        if (!main)
            return nullptr;
        switch (index_) {
            case orvdAppWindowInfo:
                return main->ItemDetailForm();
            case orvdAppWindowGraph:
                return main->GraphForm();
            case orvdAppWindowOverview:
                return main->OverviewForm();
            case orvdAppWindowResults:
                return main->ResultsForm();
            case orvdAppWindowToolbox:
                return main->ToolboxForm();
            case orvdAppWindowRecycleBin:
                return main->RecycleBinForm();
            case orvdAppWindowDiagram:
                return main->DiagramForm();
        }
        return nullptr;
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.AppWindow.MyForm[Get]");
    }
}

// The placement is the form's while the window is wanted; a form without the flag reads as
// nowhere, even when it still exists. A measure kept for the next showing is what the window
// will take, so it is what a client reads until then.
float AppWindow::measure(std::size_t which) const {
    if (!visible_)
        return 0;
    const ToolForm* form = MyForm();
    if (kept_[which] && (!form || !form->Loaded()))
        return *kept_[which];
    if (!form)
        return 0;
    const float values[] = {form->Left(), form->Top(), form->Width(), form->Height()};
    return values[which];
}
float AppWindow::Left() const {
    return measure(0);
}
float AppWindow::Top() const {
    return measure(1);
}
float AppWindow::Width() const {
    return measure(2);
}
float AppWindow::Height() const {
    return measure(3);
}

ToolForm* AppWindow::shownForm() const {
    ToolForm* form = MyForm();
    return form && form->Loaded() ? form : nullptr;
}

// A form that is not on the screen still takes the move, but its load puts it at its default
// and remembered place: the measure is kept and applied after that, when the window shows.
void AppWindow::setMeasure(std::size_t which, float value) {
    if (ToolForm* form = MyForm()) {
        float values[] = {form->Left(), form->Top(), form->Width(), form->Height()};
        values[which] = value;
        form->Move(values[0], values[1], values[2], values[3]);
    }
    if (!shownForm())
        kept_[which] = value;
}
void AppWindow::SetHeight(float value) {
    setMeasure(3, value);
}
void AppWindow::SetLeft(float value) {
    setMeasure(0, value);
}
void AppWindow::SetTop(float value) {
    setMeasure(1, value);
}
void AppWindow::SetWidth(float value) {
    setMeasure(2, value);
}
void AppWindow::SetFocus() {
    if (ToolForm* form = MyForm())
        form->SetFocus();
}
void AppWindow::Move(float left, float top, float width, float height) {
    if (ToolForm* form = MyForm())
        form->Move(left, top, width, height);
    if (!shownForm())
        kept_ = {left, top, width, height};
}

void AppWindow::applyKeptPlace(ToolForm& form) {
    const KeptPlace kept = std::exchange(kept_, {});
    if (!kept[0] && !kept[1] && !kept[2] && !kept[3])
        return;
    form.Move(kept[0].value_or(form.Left()), kept[1].value_or(form.Top()),
              kept[2].value_or(form.Width()), kept[3].value_or(form.Height()));
}

FloatOffset FloatOffsetOf(const AppClass& app) {
    return {app.Left() + kFloatOffsetX * MainProgram::TwipsPerPixelX,
            app.Top() + kFloatOffsetY * MainProgram::TwipsPerPixelY};
}

std::int64_t AppWindow::hwnd() const {
    const ToolForm* form = visible_ ? shownForm() : nullptr;
    return form ? form->WindowHandle() : 0;
}

bool AppWindow::KeepOnTop() const {
    return floating_;
}

void AppWindow::SetKeepOnTop(bool value) {
    try {
        if (!visible_)
            return;
        if (!value && !floating_)
            return;
        ToolForm* form = MyForm();
        if (!form)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.AppWindow.KeepOnTop");
        const float left = form->Left();
        const float top = form->Top();
        // A floating form is placed on the screen, a docked one in the main window's client
        // area; the offsets keep it where the designer saw it. Floating an already floating
        // window shifts it again, as a form that reloads docked and floats on load must be.
        // The main window's fixed offsets miss its bars by a row or more (they wrap on a small
        // screen): the form's own measure of where its area lies on the screen wins.
        const FloatOffset fixed = FloatOffsetOf(*app_);
        const auto [dx, dy] = form->FloatShift().value_or(std::pair{fixed.dx, fixed.dy});
        if (value) {
            form->SetFloating(true);
            floating_ = true;
            form->Move(left + dx, top + dy, form->Width(), form->Height());
        } else {
            form->SetFloating(false);
            floating_ = false;
            form->Move(left - dx, top - dy, form->Width(), form->Height());
        }
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.AppWindow.KeepOnTop");
    }
}

void AppWindow::SetVisible(bool value) {
    visible_ = value;
    // The recycle bin has no form, and before the main window made the forms the flag is all
    // there is: the main window shows the flagged ones when it first activates.
    if (ToolForm* form = MyForm()) {
        if (value) {
            form->ShowTool();
            applyKeptPlace(*form);
        } else if (form->Loaded()) {
            form->Unload();
        }
    }
    if (MainWindow* main = app_ ? app_->MainForm() : nullptr)
        main->UpdateForWindow(index_);
}

AppWindows::AppWindows(zemtra::ZemtraSettings& settings) : settings_(settings) {}

AppWindows::~AppWindows() {
    StoreVisibleFlags();
}

void AppWindows::StoreVisibleFlags() {
    // The recycle bin is never shown again.
    if (!app_)
        return;
    for (auto index : {orvdAppWindowGraph, orvdAppWindowInfo, orvdAppWindowToolbox,
                       orvdAppWindowOverview, orvdAppWindowResults, orvdAppWindowDiagram}) {
        try {
            const AppWindow& window = Item(index);
            settings_.WriteNumber(kProgramSection, window.StoreName(), window.Visible() ? -1 : 0,
                                  true);
        } catch (...) {
        }
    }
}

void AppWindows::SetAppObject(AppClass* app) {
    try {
        app_ = app;
        for (int i = 0; i < 7; ++i)
            windows_[i] = std::make_unique<AppWindow>(app, static_cast<orvdAppWindowEnum>(i + 1));
        // At a first start the diagram stays closed: the other tool windows take the edges of
        // the area and the branch sheets its middle, so it would cover one or the other.
        for (auto index : {orvdAppWindowOverview, orvdAppWindowInfo, orvdAppWindowToolbox,
                           orvdAppWindowGraph, orvdAppWindowResults, orvdAppWindowDiagram}) {
            AppWindow& window = Item(index);
            const std::int32_t firstStart = index == orvdAppWindowDiagram ? 0 : -1;
            window.SetVisibleFlag(
                settings_.ReadNumber(kProgramSection, window.StoreName(), firstStart, true) != 0);
        }
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.AppWindows.AppObject[Set]");
    }
}

AppWindow& AppWindows::Item(std::int32_t index) {
    if (index < 1 || index > 7 || !windows_[index - 1])
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "Orvdesk.AppWindows.Item");
    return *windows_[index - 1];
}

const AppWindow& AppWindows::Item(std::int32_t index) const {
    return const_cast<AppWindows*>(this)->Item(index);
}

void AppWindows::ResetToolPositions() {
    constexpr const char* source = "Orvdesk.AppWindows.ResetToolPositions";
    // Each step that fails is logged and the next one still runs: a half reset is better than
    // windows left closed.
    auto step = [&](auto&& action) {
        try {
            action();
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), source);
        }
    };
    // Every window goes back to its default place, whatever a client set for its next showing.
    for (const auto& window : windows_)
        if (window)
            window->ForgetKeptPlace();
    for (auto index : {orvdAppWindowOverview, orvdAppWindowInfo, orvdAppWindowToolbox,
                       orvdAppWindowGraph, orvdAppWindowResults, orvdAppWindowDiagram})
        step([&] { Item(index).SetVisible(false); });
    for (auto index : {orvdAppWindowInfo, orvdAppWindowToolbox, orvdAppWindowOverview,
                       orvdAppWindowResults, orvdAppWindowRecycleBin, orvdAppWindowDiagram})
        step([&] {
            ToolForm* form = Item(index).MyForm();
            if (form && form->Loaded())
                form->Unload();
        });
    step([&] {
        if (app_)
            app_->Ui().DoEvents();
    });
    for (auto index :
         {orvdAppWindowInfo, orvdAppWindowToolbox, orvdAppWindowGraph, orvdAppWindowOverview,
          orvdAppWindowResults, orvdAppWindowRecycleBin, orvdAppWindowDiagram}) {
        const std::string name = Item(index).StoreName();
        step([&] { settings_.DeleteKey(kProgramSection, name, true); });
        for (const char* suffix : kPlacementSuffixes)
            step([&] { settings_.DeleteKey(kProgramSection, name + suffix, true); });
        step([&] { settings_.DeleteKey(kProgramSection, name + "KeepOnTop", true); });
    }
    for (auto index : {orvdAppWindowOverview, orvdAppWindowToolbox, orvdAppWindowInfo,
                       orvdAppWindowGraph, orvdAppWindowResults, orvdAppWindowDiagram})
        step([&] { Item(index).SetVisible(true); });
}

void SaveToolPosition(zemtra::ZemtraSettings& settings, const PlacedForm& form,
                      const std::string& name) {
    const float values[] = {form.Left(), form.Top(), form.Width(), form.Height()};
    for (int i = 0; i < 4; ++i) {
        try {
            settings.WriteNumber(kProgramSection, name + kPlacementSuffixes[i],
                                 wholeTwips(values[i]), true);
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(),
                                  "Orvdesk.basDesign.SaveToolPosition");
        }
    }
}

void RestoreToolPosition(zemtra::ZemtraSettings& settings, PlacedForm& form,
                         const std::string& name, const ToolRoomFor& roomFor) {
    constexpr const char* source = "Orvdesk.basDesign.RestoreToolPosition";
    std::optional<ToolPlace> defaults;
    try {
        float values[] = {form.Left(), form.Top(), form.Width(), form.Height()};
        for (float& value : values)
            value = static_cast<float>(wholeTwips(value));
        defaults = ToolPlace{values[0], values[1], values[2], values[3]};
        for (int i = 0; i < 4; ++i) {
            try {
                values[i] = static_cast<float>(settings.ReadNumber(
                    kProgramSection, name + kPlacementSuffixes[i], wholeTwips(values[i]), true));
            } catch (...) {
                MainProgram::LogError(MainProgram::CurrentError(), source);
            }
        }
        form.Move(values[0], values[1], values[2], values[3]);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
    // A place stored on another screen, or with the main window larger, may be anywhere: the
    // window comes back whole where the designer can see it, or else with its top left corner,
    // the title bar with it, in view. One stored wholly outside its room says nothing of where
    // in it the window belongs: it goes to its default place, so that several such windows do
    // not all end up piled in the same corner.
    try {
        ToolPlace room = roomFor(ToolPlace{form.Left(), form.Top(), form.Width(), form.Height()});
        const bool outside = form.Left() >= room.left + room.width ||
                             form.Left() + form.Width() <= room.left ||
                             form.Top() >= room.top + room.height ||
                             form.Top() + form.Height() <= room.top;
        if (outside && defaults) {
            form.Move(defaults->left, defaults->top, defaults->width, defaults->height);
            room = roomFor(*defaults);
        }
        if (form.Width() > room.width || form.Height() > room.height)
            form.Move(form.Left(), form.Top(), std::min(form.Width(), room.width),
                      std::min(form.Height(), room.height));
        // Read again: a form keeps its least size.
        const float left =
            std::max(room.left, std::min(form.Left(), room.left + room.width - form.Width()));
        const float top =
            std::max(room.top, std::min(form.Top(), room.top + room.height - form.Height()));
        if (left != form.Left() || top != form.Top())
            form.Move(left, top, form.Width(), form.Height());
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
}

}  // namespace orvdesk
