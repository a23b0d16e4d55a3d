#pragma once

// Small doubles for the start-up and error-prompt tests: a desktop that answers message boxes
// from a script and a form registry that makes only the error dialog.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FormDoubles.h"
#include "shell/Forms.h"
#include "shell/ShellUi.h"

namespace orvdesk::stubs {

class ScriptUi : public ShellUi {
  public:
    struct Box {
        std::string title;
        std::string text;
        Buttons buttons;
        Icon icon;
    };
    std::vector<Box> boxes;
    std::deque<Answer> answers;
    int fileDialogs = 0;
    std::function<void()> onBox;

    Answer Message(const std::string& title, const std::string& text, Buttons buttons, Icon icon,
                   bool) override {
        boxes.push_back({title, text, buttons, icon});
        if (onBox)
            onBox();
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseFile(const FileDialog&) override {
        ++fileDialogs;
        return std::nullopt;
    }
    void SetPointer(Pointer) override {}
    void DoEvents() override {}
    float TwipsPerPixelX() const override { return 15; }
    float TwipsPerPixelY() const override { return 15; }
    float ScreenWidth() const override { return 1024 * 15; }
    float ScreenHeight() const override { return 768 * 15; }
};

// The traffic-light dialog: `press` plays the designer's part while it is shown.
class ScriptErrorForm : public ErrorForm {
  public:
    std::string caption;
    std::string text;
    bool red = false;
    std::int16_t response = 0;
    std::function<void(ScriptErrorForm&)> press;
    bool shown = false;

    void SetCaption(const std::string& value) override { caption = value; }
    void SetErrorText(const std::string& value) override { text = value; }
    void SetRedLight(bool value) override { red = value; }
    void SetResponse(std::int16_t value) override { response = value; }
    std::int16_t Response() const override { return response; }
    void ShowModal() override {
        shown = true;
        if (press)
            press(*this);
    }
};

// The recording windows of the controller tests, with an error dialog scripted here.
class ErrorOnlyForms : public doubles::RecordingRegistry {
  public:
    // Called with each dialog made, before it shows; no maker means no dialog can be made.
    std::function<void(ScriptErrorForm&)> press;
    bool canMakeErrorForm = true;
    // A copy of the last dialog shown, for the checks.
    ScriptErrorForm last;
    int made = 0;

    std::unique_ptr<ErrorForm> NewErrorForm() override {
        if (!canMakeErrorForm)
            return nullptr;
        ++made;
        auto form = std::make_unique<Recording>(*this);
        form->press = press;
        return form;
    }

  private:
    class Recording : public ScriptErrorForm {
      public:
        explicit Recording(ErrorOnlyForms& owner) : owner_(owner) {}
        ~Recording() override { owner_.last = *this; }

      private:
        ErrorOnlyForms& owner_;
    };
};

}  // namespace orvdesk::stubs
