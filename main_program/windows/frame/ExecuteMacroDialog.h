#pragma once

#include <QDialog>

#include <memory>

#include "shell/Forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvdesk {

// The macro dialog: runs one function of macro set 1 or 2 with the parameters typed as a
// comma-separated list, then closes.
class ExecuteMacroDialog : public QDialog, public ModalForm {
    Q_OBJECT

  public:
    ExecuteMacroDialog();
    ~ExecuteMacroDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;

  private:
    void execute();
    void unload();

    AppClass* app_ = nullptr;
    bool unloaded_ = false;

    QLabel* label1_[3];
    QComboBox* combo1_;
    QLineEdit* txtMacro_;
    QLineEdit* txtParam_;
    QPushButton* cmdAction_[2];
};

// For the main window's macro command.
std::unique_ptr<ModalForm> NewQtSpecifyMacroForm();

}  // namespace orvdesk
