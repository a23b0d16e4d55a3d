// Interim: flags only; placement, floating and the settings come with the tool-window manager.
#include "AppWindows.h"

#include <automation/Error.h>

namespace orvdesk {

AppWindow::AppWindow(AppClass* app, orvdAppWindowEnum index) : app_(app), index_(index) {}

const char* AppWindow::StoreName() const {
    static const char* const names[] = {"Info",    "Graph",       "Overview", "Results",
                                        "Toolbox", "Recycle Bin", "Diagram"};
    return names[index_ - 1];
}

float AppWindow::Height() const {
    return 0;
}
void AppWindow::SetHeight(float) {}
float AppWindow::Left() const {
    return 0;
}
void AppWindow::SetLeft(float) {}
float AppWindow::Top() const {
    return 0;
}
void AppWindow::SetTop(float) {}
float AppWindow::Width() const {
    return 0;
}
void AppWindow::SetWidth(float) {}
bool AppWindow::KeepOnTop() const {
    return floating_;
}
void AppWindow::SetKeepOnTop(bool value) {
    floating_ = value;
}
void AppWindow::SetVisible(bool value) {
    visible_ = value;
}
void AppWindow::SetFocus() {}
void AppWindow::Move(float, float, float, float) {}
ToolForm* AppWindow::MyForm() const {
    return nullptr;
}

AppWindows::AppWindows(zemtra::ZemtraSettings& settings) : settings_(settings) {}
AppWindows::~AppWindows() = default;

void AppWindows::SetAppObject(AppClass* app) {
    app_ = app;
    for (int i = 0; i < 7; ++i)
        windows_[i] = std::make_unique<AppWindow>(app, static_cast<orvdAppWindowEnum>(i + 1));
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

void AppWindows::ResetToolPositions() {}

void SaveToolPosition(zemtra::ZemtraSettings&, const PlacedForm&, const std::string&) {}
void RestoreToolPosition(zemtra::ZemtraSettings&, PlacedForm&, const std::string&, float, float) {}

}  // namespace orvdesk
