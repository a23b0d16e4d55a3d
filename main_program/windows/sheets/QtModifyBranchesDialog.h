#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "presenters/ModifyBranchesPlan.h"
#include "shell/Forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvdesk {

// Rearranges the legs of one multi-output item: its device, its thru leg, and what every other
// leg feeds. Nothing changes until OK, which checks every choice before the first model call.
class QtModifyBranchesDialog : public QDialog, public ModifyBranchesDialog {
    Q_OBJECT

  public:
    QtModifyBranchesDialog();
    ~QtModifyBranchesDialog() override;

    void SetAppObject(AppClass* app) override;
    void SetModItem(const ItemPtr& item) override;
    void ShowModal() override;
    void Unload() override;

  private:
    void setup();
    void deviceChosen();
    void connectionChosen(int leg);
    void thruLegChosen(int leg);
    bool process();
    void action(int index);
    void unload();
    int outputs() const;

    AppClass* app_ = nullptr;
    ItemPtr item_;
    ModifyBranchesPlan plan_;
    bool filling_ = false;
    bool unloaded_ = false;

    QComboBox* cboDevice_;
    std::array<QPushButton*, 4> cmdAction_{};
    std::array<QRadioButton*, 8> optMainLeg_{};
    std::array<QComboBox*, 8> cboNewConnect_{};
    std::array<QLineEdit*, 16> txtName_{};  // 0-7 reference, 8-15 name
    std::array<QLabel*, 16> lblThru_{};
    QCheckBox* chkCreateBranch_;
};

std::unique_ptr<ModifyBranchesDialog> NewQtModifyBranchesForm();

}  // namespace orvdesk
