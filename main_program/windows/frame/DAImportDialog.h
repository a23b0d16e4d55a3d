#pragma once

#include <QDialog>

#include <memory>

#include "shell/Forms.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvdesk {

// Asks an import for its four design frequencies and whether to show the raw data afterwards.
// The frequencies are remembered when the dialog is unloaded, whatever closed it.
class DAImportDialog : public QDialog, public DAGetOptionsForm {
    Q_OBJECT

  public:
    DAImportDialog();
    ~DAImportDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;
    bool Cancel() const override { return cancel_; }
    std::string FreqText(int index) const override;
    bool DisplayRawData() const override;

    // Escape and the close box count as Cancel: a closed dialog must not start the import.
    void reject() override { action(1); }

  private:
    void action(int index);
    // Tells of the first box that holds no whole number of MHz in the designer's form, and
    // puts the focus there; false when every box holds one.
    bool refused();

    AppClass* app_ = nullptr;
    bool cancel_ = false;
    QLineEdit* txtFreq_[4];
    QCheckBox* chkDisplayRawData_;
    QPushButton* cmdAction_[3];
};

std::unique_ptr<DAGetOptionsForm> NewQtDAGetOptionsForm();

}  // namespace orvdesk
