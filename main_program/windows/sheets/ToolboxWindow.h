#pragma once

#include <array>
#include <memory>
#include <string>

#include "shell/Forms.h"
#include "shell/ToolboxGroups.h"
#include "windows/analysis/ToolWindowFrame.h"

class QComboBox;
class QToolBar;
class QToolButton;

namespace orvdesk {

// The equipment toolbox: one row per device group (a list of the group's devices, a button
// that inserts the device picked there and one that leaves the choice to the key-in rules),
// and below them a button for every device marked for the toolbox.
class ToolboxWindow : public ToolWindow<ToolboxView> {
  public:
    explicit ToolboxWindow(QWidget* parent = nullptr);

    // --- ToolboxView ----------------------------------------------------------------------------
    void Reload() override;
    void ReloadButton(const DevicePtr& device) override;
    void ReloadButtons() override;
    void ReloadList(brannoc::orvdDeviceTypeEnum deviceType) override;
    void SetListText(std::int32_t group, const std::string& name) override;

    void Clear();
    // The clicks, public as the buttons' handlers are (rows 1 to 7).
    void btnList_Click(int row);
    void cmdAny_Click(int row);
    void Toolbar_Click(const std::string& key);
    // A pick in the list of a row.
    void lstEquip_Click(int row);

    QComboBox* List(int row) const { return lstEquip_[static_cast<std::size_t>(row - 1)]; }
    QToolButton* ListButton(int row) const { return btnList_[static_cast<std::size_t>(row - 1)]; }
    QToolButton* AnyButton(int row) const { return cmdAny_[static_cast<std::size_t>(row - 1)]; }
    QToolBar* Toolbar() const { return toolbar_; }
    QWidget* Picture() const { return picture1_; }

  protected:
    void loadContents(StepRunner& step) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void reloadLists();
    void clearLists();
    void clearButtons();
    void layOut();
    void addDevice(const std::string& text, bool unspecified, const char* procedure);
    void addEntry(QComboBox& list, const brannoc::Device& device);
    QPixmap pictureOf(const brannoc::Device& device) const;
    std::string decimalSeparator() const;
    // Runs a handler under the error prompt with the procedure's name.
    template <typename Body>
    void reported(const std::string& procedure, Body&& body);

    std::array<QComboBox*, ToolboxGroups::kRows> lstEquip_{};
    std::array<QToolButton*, ToolboxGroups::kRows> btnList_{};
    std::array<QToolButton*, ToolboxGroups::kRows> cmdAny_{};
    QWidget* picture1_ = nullptr;
    QToolBar* toolbar_ = nullptr;
};

std::unique_ptr<ToolboxView> NewQtToolboxView(QWidget* parent = nullptr);

}  // namespace orvdesk
