#pragma once

#include <QPointer>

#include "controller/CadUi.h"
#include "drivers/DriverServices.h"

namespace welmar {

class AddTargetWindowDialog;

// The CAD controller's windows and prompts as the program shows them: message boxes, the file
// dialog and the About box through the prompt service, the choice, Map Options and picker forms,
// and the symbol toolbar window.
class QtCadUi : public CadUi {
  public:
    explicit QtCadUi(Platform& platform);
    ~QtCadUi() override;

    void SetBusy(bool busy) override;
    void Tell(const std::string& title, const std::string& text, Icon icon) override;
    bool AskRetry(const std::string& title, const std::string& text) override;
    void ShowSelectInterface(CadOptions& options) override;
    void ShowSetOptions(CadOptions& options) override;
    void ShowAbout(const std::string& title, int major, int minor, int revision) override;
    std::string OpenDesignFile(WindowHandle owner) override;
    void ShowWindowSpy(WindowSpyHost& cad) override;
    void CloseWindowSpy(WindowSpyHost& cad) override;
    std::unique_ptr<ToolbarWindow> NewToolbar() override;
    void EndBoxes() override;

  private:
    Platform& platform_;
    DriverServices driverServices_;
    bool busy_ = false;
    QPointer<AddTargetWindowDialog> spy_;
    WindowSpyHost* spyHost_ = nullptr;
};

}  // namespace welmar
