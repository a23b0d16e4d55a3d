/*
 * Doubles that let controller tests run with no CAD program, desktop or person. A test sets public
 * fields to script answers and failures, then compares the strings the doubles append to vectors
 * it owns. The UI double creates the toolbar double on its own desktop and event list, so box and
 * toolbar events form one sequence. Vectors and desktop are held by reference and must outlive the
 * doubles.
 */
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <brannoc/Brannoc.h>

#include "controller/CadOptions.h"
#include "controller/CadUi.h"
#include "controller/ItemValues.h"
#include "controller/ToolbarWindow.h"
#include "drivers/ICADProgram.h"
#include "platform/FakePlatform.h"
#include "platform/SubClass.h"

namespace welmar::testing_support {

// A driver that attaches to a window the test names and records what it is asked, one line a
// call: "Attach", "DoCommand <text>", "DoClick b x y", "DoKeyPress k", "Quit".
class RecordingDriver : public ICADProgram {
  public:
    RecordingDriver(std::vector<std::string>& calls, WindowHandle window)
        : calls_(calls), window_(window) {}

    std::vector<WindowHandle> ActionHWnds() override { return actionWindows; }
    // Reads as 0 until an Attach has succeeded. Quit does not reset attached_, so the window is
    // still reported after it.
    WindowHandle hwnd() const override { return attached_ ? window_ : 0; }
    std::string Name() const override { return "Recording"; }
    std::string Path() const override { return {}; }
    std::string Version() const override { return "1"; }
    void Attach(DriverHost& cad) override {
        // Recorded before the failure check, so a refused attempt leaves a line too, while host
        // and attached_ keep what they had.
        calls_.push_back("Attach");
        if (failAttach)
            throw automation::Error(429, "RecordingDriver.Attach",
                                    "ActiveX component can't create object");
        host = &cad;
        attached_ = true;
    }
    // The options are ignored. Command "LINE" for an item named "P7" records "DoCommand LINE for
    // P7"; a null item leaves just "DoCommand LINE".
    void DoCommand(const std::string& command, const CadOptions&, const ItemValues* item) override {
        calls_.push_back("DoCommand " + command + (item ? " for " + item->Name() : ""));
    }
    void DoClick(std::int32_t button, std::int16_t x, std::int16_t y) override {
        calls_.push_back("DoClick " + std::to_string(button) + " " + std::to_string(x) + " " +
                         std::to_string(y));
    }
    void DoKeyPress(std::int32_t keyAscii) override {
        calls_.push_back("DoKeyPress " + std::to_string(keyAscii));
    }
    void Quit() override {
        calls_.push_back("Quit");
        host = nullptr;
    }
    bool Typing() const override { return typing; }
    // Typing implies busy, but waiting alone gives Busy() without Typing(), so a test can set up
    // the two states separately.
    bool Busy() const override { return typing || waiting; }

    std::vector<WindowHandle> actionWindows;
    bool typing = false;
    bool waiting = false;  // a command waits for the designer at a pause
    bool failAttach = false;
    // Not owned: set by a successful Attach, cleared by Quit.
    DriverHost* host = nullptr;

  private:
    std::vector<std::string>& calls_;
    WindowHandle window_;
    bool attached_ = false;
};

// The toolbar window as the controller sees it: a window on the fake desktop, the real
// subclassing control handing messages to objCAD, and a project view reduced to its two values.
class RecordingToolbar : public ToolbarWindow, private ISubclass {
  public:
    RecordingToolbar(FakePlatform& desktop, std::vector<std::string>& events)
        : desktop_(desktop), events_(events), subClass_(desktop, *this) {
        handle_ = desktop.AddWindow(0, "Orvane", "WelmarToolbar");
    }
    // Runs before the members are destroyed, so the line precedes the teardown of subClass_, and
    // events_ must still exist here.
    ~RecordingToolbar() override { events_.push_back("toolbar released"); }

    void Load() override { events_.push_back("Load"); }
    void SetCad(ToolbarHost* cad) override { cad_ = cad; }
    void Show() override {
        events_.push_back("Show");
        // Set before onShow runs, so a callback that looks at the toolbar finds it shown already.
        shown = true;
        if (onShow)
            onShow();
    }
    void Unload() override {
        events_.push_back("Unload");
        shown = false;
    }
    WindowHandle Handle() override { return handle_; }
    SubClass& SubClassControl() override { return subClass_; }
    void SetStatus(const std::string& text) override { status = text; }
    std::shared_ptr<ProjectSource> Project() const override { return project; }
    void SetProject(std::shared_ptr<ProjectSource> value) override { project = value; }
    std::shared_ptr<const ItemValues> Item() const override { return nullptr; }

    ToolbarHost* Cad() const { return cad_; }

    bool shown = false;
    std::function<void()> onShow;
    // A text no caller is likely to set, so a test can tell an untouched status from a cleared
    // one.
    std::string status = "(untouched)";
    std::shared_ptr<ProjectSource> project;

  private:
    void WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                     std::int64_t lParam, bool& nodef) override {
        // Without a host the message goes no further and nodef stays as the caller passed it.
        if (cad_)
            cad_->WndMessageX(window, message, wParam, lParam, nodef);
    }

    FakePlatform& desktop_;
    std::vector<std::string>& events_;
    SubClass subClass_;
    WindowHandle handle_ = 0;
    ToolbarHost* cad_ = nullptr;
};

// What a person would see and answer, recorded; answers come from the test's script.
class RecordingUi : public CadUi {
  public:
    RecordingUi(FakePlatform& desktop, std::vector<std::string>& events)
        : desktop_(desktop), events_(events) {}

    void SetBusy(bool value) override { busy = value; }
    void Tell(const std::string& title, const std::string& text, Icon icon) override {
        events_.push_back("Tell " + title + ": " + text + " (" + iconName(icon) + ")");
        up();
    }
    bool AskRetry(const std::string& title, const std::string& text) override {
        events_.push_back("AskRetry " + title + ": " + text);
        // With no answer scripted the reply is no retry. This box does not call up(), so a pending
        // whileUp is kept for a later one.
        if (retryAnswers.empty())
            return false;
        const bool answer = retryAnswers.front();
        retryAnswers.pop_front();
        return answer;
    }
    void ShowSelectInterface(CadOptions& options) override {
        events_.push_back("SelectInterface");
        if (selectInterface)
            selectInterface(options);
    }
    void ShowSetOptions(CadOptions&) override {
        events_.push_back("MapOptions");
        up();
    }
    void ShowAbout(const std::string& title, int major, int minor, int revision) override {
        events_.push_back("About " + title + " " + std::to_string(major) + "." +
                          std::to_string(minor) + " " + std::to_string(revision));
        up();
    }
    std::string OpenDesignFile(WindowHandle owner) override {
        events_.push_back("OpenDesignFile owner " + std::to_string(owner != 0));
        // up() comes first, so whileUp runs even with no file scripted. An ended box counts as
        // cancelled and leaves the scripted file queued for the next call.
        if (up() || files.empty())
            return {};
        std::string file = files.front();
        files.pop_front();
        return file;
    }
    void ShowWindowSpy(WindowSpyHost&) override { events_.push_back("WindowSpy"); }
    void EndBoxes() override {
        events_.push_back("EndBoxes");
        ended_ = true;
    }
    std::unique_ptr<ToolbarWindow> NewToolbar() override {
        auto made = std::make_unique<RecordingToolbar>(desktop_, events_);
        // Does not own: the caller gets the only owner, so this pointer is valid only until that
        // toolbar is released, and a second call replaces it.
        toolbar = made.get();
        return made;
    }

    static std::string iconName(Icon icon) {
        switch (icon) {
            case Icon::Exclamation:
                return "exclamation";
            case Icon::Critical:
                return "critical";
            case Icon::Information:
                return "information";
            default:
                return "no icon";
        }
    }

    bool busy = false;
    std::deque<bool> retryAnswers;
    std::deque<std::string> files;
    std::function<void(CadOptions&)> selectInterface;
    RecordingToolbar* toolbar = nullptr;
    // Runs while the next box is up, as the events its loop handles would: the box stays up
    // until `whileUp` returns or EndBoxes ends it.
    std::function<void()> whileUp;
    bool BoxEnded() const { return ended_; }

  private:
    // True when the box was ended rather than answered.
    bool up() {
        // Cleared for each box, so an EndBoxes from before this one opened does not count as
        // ending it.
        ended_ = false;
        // Taken out before it is called, so it serves one box: a box opened from inside the loop
        // finds whileUp empty instead of running the same loop again.
        if (const std::function<void()> loop = std::exchange(whileUp, nullptr))
            loop();
        return ended_;
    }

    FakePlatform& desktop_;
    std::vector<std::string>& events_;
    bool ended_ = false;
};

}  // namespace welmar::testing_support
