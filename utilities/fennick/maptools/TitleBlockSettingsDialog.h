#pragma once

#include <array>

#include <QDialog>

class QLineEdit;

namespace zemtra {
class ZemtraSettings;
}

namespace fennick {

// "Titleblock Settings": the title block texts that stay the same from map to map, and the
// title of the CAD program's attribute dialog. Each showing loads them afresh; Save stores them.
class TitleBlockSettingsDialog : public QDialog {
  public:
    explicit TitleBlockSettingsDialog(zemtra::ZemtraSettings& settings, QWidget* parent = nullptr);

  private:
    void load();
    void save();

    zemtra::ZemtraSettings& settings_;
    QLineEdit* txtSystem_;
    QLineEdit* txtCity_;
    QLineEdit* txtState_;
    QLineEdit* txtDrawnBy_;
    QLineEdit* txtDate_;
    QLineEdit* txtMapScale_;
    QLineEdit* txtDCBL1_;
    QLineEdit* txtDCBL2_;
    QLineEdit* txtTCBL1_;
    QLineEdit* txtTCBL2_;
    std::array<QLineEdit*, 8> txtMap_{};
    QLineEdit* txtDDATTE_;
};

}  // namespace fennick
