#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "presenters/StartLevels.h"
#include "shell/Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvdesk {

// The five start levels of a root branch, typed or preset from the branch, the project's
// defaults or an active's output leg. OK stores all five and recalculates the branch once.
class QtStartLevelDialog : public QDialog, public StartLevelDialog {
    Q_OBJECT

  public:
    QtStartLevelDialog();
    ~QtStartLevelDialog() override;

    void SetAppObject(AppClass* app) override { app_ = app; }
    void SetFromBranch(const BranchPtr& branch) override;
    void ShowModal() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void sourceChosen(int index);
    void levelTyped();
    void ok();
    void unload();

    AppClass* app_ = nullptr;
    BranchPtr branch_;
    bool filling_ = false;
    bool editing_ = false;
    bool unloaded_ = false;
    // Which boxes the design's frequencies show, and the levels and texts the chosen source put
    // in the boxes.
    std::array<bool, 5> shown_{};
    StartLevels::Levels preset_{};
    std::array<QString, 5> presetText_;

    std::array<QLabel*, 5> label1_{};
    std::array<QLineEdit*, 5> txtStartLev_{};
    std::array<QComboBox*, 2> cmbStartActive_{};
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

std::unique_ptr<StartLevelDialog> NewQtStartLevelForm();

}  // namespace orvdesk
