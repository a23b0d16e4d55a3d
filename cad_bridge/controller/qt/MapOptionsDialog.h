#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace welmar {

class CadOptions;
class UpDown;

// "Map Options": the map scale, the measure unit and the widths and offsets of the drawing
// commands, edited in the CAD controller's live options; OK stores them at once, Cancel leaves
// them as they were. What the boxes show and store is MapOptionsPresenter's.
class MapOptionsDialog : public QDialog {
  public:
    explicit MapOptionsDialog(CadOptions& options, QWidget* parent = nullptr);

    // Modal, through the prompt service.
    void ShowModal();

    void reject() override { action(0); }

  private:
    void load();
    void action(int index);

    CadOptions* mOptions;
    QLineEdit* text_[8];
    UpDown* upDown_[8];
    QComboBox* cmbMeasure_;
    QPushButton* cmdAction_[2];
};

}  // namespace welmar
