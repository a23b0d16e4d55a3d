#pragma once

#include <memory>

#include "shell/Forms.h"
#include "windows/analysis/ToolWindowFrame.h"

namespace orvdesk {

// Tool window 6: a small window without contents that keeps its place like the other tool
// windows and hands what is typed into it on. Nothing in the program shows it; an automation
// client can, through the tool-window set.
class RecycleBinWindow : public ToolWindow<ToolForm> {
  public:
    explicit RecycleBinWindow(QWidget* parent = nullptr);

  protected:
    std::optional<QRect> fixedDefaultPlace(const QSize& area) const override;
};

std::unique_ptr<ToolForm> NewQtRecycleBinForm(QWidget* parent = nullptr);

}  // namespace orvdesk
