#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace welmar {

// Spin buttons bound to a text box: each click moves the box's number by the small step within
// the bounds and writes it back into the box (the bound box's own text is the value).
class UpDown : public QWidget {
  public:
    explicit UpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return buddy_; }
    int Lower = 0;
    int Upper = 32767;
    int Position = 0;
    int SmallChange = 1;
    int LargeChange = 10;

    void StepBy(int steps);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace welmar
