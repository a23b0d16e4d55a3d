#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace fennick {

// The street list's "Find" box: the text to look for and Match Case. Find closes it with the
// search asked for; every way of closing keeps the typed text as the next search text
// (StreetListState). Controls "Label1", "Text1", "chkCase", "cmdFind", "cmdCancel".
class FindStreetDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FindStreetDialog(QWidget* parent = nullptr);

    // Set by Find: the caller searches only then.
    bool FindRequested() const { return findRequested_; }

    void done(int result) override;

  private:
    void text1Change();

    QLineEdit* text1_ = nullptr;
    QCheckBox* chkCase_ = nullptr;
    QPushButton* cmdFind_ = nullptr;
    bool findRequested_ = false;
};

}  // namespace fennick
