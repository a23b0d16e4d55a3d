#pragma once

#include <QPointer>
#include <QWidget>

#include "shell/ShellUi.h"

namespace orvdesk {

// The shell's desktop on Qt: prompts through the prompt service (scripted in tests), file
// dialogs through KallowDialog, the application's override cursor and the primary screen.
class QtShellUi : public ShellUi {
  public:
    // Dialogs are owned by `owner` while it is set (the main window once it exists).
    void SetOwner(QWidget* owner) { owner_ = owner; }
    QWidget* Owner() const { return owner_; }

    Answer Message(const std::string& title, const std::string& text, Buttons buttons, Icon icon,
                   bool defaultCancel) override;
    void TellUnasked(const std::string& title, const std::string& text, Icon icon) override;
    void TellUnaskedAfterCall(const std::string& title, const std::string& text,
                              Icon icon) override;
    Answer AskUnasked(const std::string& title, const std::string& text, Buttons buttons,
                      Icon icon) override;
    std::optional<std::string> ChooseFile(const FileDialog& dialog) override;
    void SetPointer(Pointer pointer) override;
    void DoEvents() override;
    float TwipsPerPixelX() const override;
    float TwipsPerPixelY() const override;
    float ScreenWidth() const override;
    float ScreenHeight() const override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace orvdesk
