#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

#include "shell/Forms.h"

class QLabel;
class QPushButton;

namespace orvdesk {

// The traffic-light error dialog: the light, the error text and the six answers. The caller
// sets Response before showing it and reads it after; a button stores its index there.
class ErrorDialog : public QDialog, public ErrorForm {
  public:
    explicit ErrorDialog(QWidget* owner = nullptr);

    void SetCaption(const std::string& caption) override;
    void SetErrorText(const std::string& text) override;
    // Red for a crash, yellow for any other error.
    void SetRedLight(bool red) override;
    void SetResponse(std::int16_t response) override { response_ = response; }
    std::int16_t Response() const override { return response_; }
    // Modal, through the prompt service, so tests can play the user.
    void ShowModal() override;

    static constexpr int kHelpTopic = 9003;

  private:
    void action(int index);

    QLabel* imgLight_[2]{};
    QLabel* lblError_ = nullptr;
    std::array<QPushButton*, 7> cmdAction_{};
    std::int16_t response_ = 1;
};

// The 32 x 32 traffic light with the red or the yellow lamp lit.
QPixmap TrafficLight(bool red);

}  // namespace orvdesk
