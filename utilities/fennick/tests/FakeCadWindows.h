#pragma once

#include <cad/CadWindows.h>

#include <automation/Error.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace fennick::testing {

// The CAD program's windows as a list the test sets, front first; every call that reaches the
// program is logged in order ("forward 2", "command 2 _DDATTE", "enter 9 text",
// "confirm 9 text"). A window the test removes is gone for every later call.
class FakeCadWindows : public CadWindows {
  public:
    std::vector<CadTopWindow> windows;
    std::vector<std::string> log;
    // Runs inside every EnterAttribute, as the user's events could while the keys go out.
    std::function<void()> duringEnter;
    bool failing = false;  // every call raises, as a channel that broke would

    std::vector<CadTopWindow> TopWindows() override {
        fail();
        return windows;
    }
    bool BringForward(CadWindowId window) override {
        fail();
        if (!exists(window)) {
            return false;
        }
        log.push_back("forward " + std::to_string(window));
        return true;
    }
    void RunCommand(CadWindowId window, const std::string& command) override {
        fail();
        log.push_back("command " + std::to_string(window) + " " + command);
    }
    void EnterAttribute(CadWindowId dialog, const std::string& text) override {
        fail();
        log.push_back("enter " + std::to_string(dialog) + " " + text);
        if (duringEnter) {
            duringEnter();
        }
    }
    void ConfirmDialog(CadWindowId dialog, const std::string& text) override {
        fail();
        log.push_back("confirm " + std::to_string(dialog) + " " + text);
    }

    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

  private:
    void fail() const {
        if (failing) {
            throw automation::Error(0x80004005, "Fennicks.CadWindows", "The bus is down.");
        }
    }
    bool exists(CadWindowId window) const {
        return std::any_of(windows.begin(), windows.end(),
                           [window](const CadTopWindow& w) { return w.id == window; });
    }
};

}  // namespace fennick::testing
