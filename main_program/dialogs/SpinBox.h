#pragma once

#include <QLineEdit>
#include <QScrollBar>

namespace orvdesk::dialogs {

// A text box with a vertical scroll bar beside it as its spin control, the top end highest so
// that the up arrow raises the number. The bar bounds only what the arrows reach: a typed number
// outside its range leaves the bar where it was.
class SpinPair : public QObject {
  public:
    SpinPair(QLineEdit* box, QScrollBar* bar, int minimum, int maximum, int start);
    int Value() const { return -bar_->value(); }
    QScrollBar* Bar() const { return bar_; }

  private:
    void textChanged();
    void barChanged();

    QLineEdit* box_;
    QScrollBar* bar_;
};

}  // namespace orvdesk::dialogs
