/*
 * Keeps the watched window list in step with the driver's reports by comparing each report with
 * the one before. A choice by hand ends this for good, as nothing here clears the manual flag.
 */
#include "TargetWindows.h"

#include <cstdio>

#include "platform/SubClass.h"

namespace welmar {

void TargetWindows::RefreshTargets(SubClass& control, std::vector<WindowHandle> actionWindows) {
    if (manual_)
        return;
    std::optional<std::vector<WindowHandle>> old = std::move(reported_);
    // The report is kept whole for the next comparison, while `work` is used up: with 5 and 7
    // before and 7 and 9 now, 5 is released, 7 is struck from `work` and 9 is added.
    reported_ = actionWindows;
    std::vector<WindowHandle> work = std::move(actionWindows);
    if (old) {
        for (const WindowHandle window : *old) {
            bool found = false;
            for (auto it = work.rbegin(); it != work.rend(); ++it) {
                if (*it == window) {
                    // A reverse iterator's base() lies one element further on, so next() is needed
                    // to erase the match itself.
                    work.erase(std::next(it).base());
                    found = true;
                    break;
                }
            }
            if (!found)
                control.RemoveTargetWindow(window);
        }
    }
    for (const WindowHandle window : work)
        control.AddTargetWindow(window);
}

void TargetWindows::DoConfigSubclass(SubClass& control, WindowHandle window) {
    manual_ = true;
    if (window < 1)
        return;
    for (std::int32_t i = 0; i < control.TargetCount(); ++i) {
        if (control.TargetWindowItem(i) == window)
            return;
    }
    control.AddTargetWindow(window);
}

std::string TargetWindows::ListText(const SubClass& control) {
    std::string text = "Active target window handles: \r\n";
    for (std::int32_t i = 0; i < control.TargetCount(); ++i) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%llX",
                      static_cast<unsigned long long>(control.TargetWindowItem(i)));
        text += hex;
        text += "\r\n";
    }
    return text;
}

}  // namespace welmar
