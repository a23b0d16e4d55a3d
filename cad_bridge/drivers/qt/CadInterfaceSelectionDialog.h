#pragma once

#include <QDialog>

#include "drivers/CadSettingsPresenter.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace welmar {

// "CAD Interface Selection": the designer picks the CAD program once. What the controls show and
// store is CadSettingsPresenter's; this window lays them out and asks the prompt service for the
// file dialog and the AutoCAD LT note.
class CadInterfaceSelectionDialog : public QDialog {
  public:
    CadInterfaceSelectionDialog(CadOptions& options, CadSettingsPresenter::DriverFactory newDriver,
                                std::function<std::string()> registeredPath,
                                QWidget* parent = nullptr);

    // Activates the dialog (the detection, at the first time in the run) and shows it modal
    // through the prompt service.
    void ShowModal();

    void reject() override;

  private:
    void refresh();
    void browse();
    void showHelp();
    void ok();

    CadSettingsPresenter presenter_;
    QRadioButton* optCad_[4];
    QLabel* label1_[3];
    QLineEdit* txtGenericPath_;
    QPushButton* cmdBrowse_;
    QPushButton* cmdAction_[2];
};

}  // namespace welmar
