#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "shell/Forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orvdesk {

// Shows the project's CAD symbols: the picture, send code, drawing script and device types of
// the one clicked. It only displays; nothing typed or ticked in it is written back.
class CadItemEditorDialog : public QDialog, public ModalForm {
    Q_OBJECT

  public:
    CadItemEditorDialog();

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;

  private:
    void showItem(const QString& name);

    AppClass* app_ = nullptr;
    QListWidget* lvwCadSymbol_;
    QLabel* imgIcon_;
    std::array<QCheckBox*, 10> chkType_{};
    std::array<QPushButton*, 8> cmdButton_{};
    QLineEdit* txtMenuCommand_;
    QPlainTextEdit* txtAcadCommand_;
};

std::unique_ptr<ModalForm> NewQtCADItemEditorForm();

}  // namespace orvdesk
