#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace welmar::cadhost {

class HostCore;

// The top-level "Edit Attributes" window of DDATTE: it shows the dialog model's fields and
// hands every key to the host, which runs the model.
class AttributeDialogWidget : public QDialog {
    Q_OBJECT
  public:
    explicit AttributeDialogWidget(HostCore& core, QWidget* parent = nullptr);
    void Refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

  private:
    HostCore& core_;
    QList<QLineEdit*> fields_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace welmar::cadhost
