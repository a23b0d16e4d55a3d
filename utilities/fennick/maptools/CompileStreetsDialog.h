#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace fennick {

// "Compile Streets": the street exports of the "Streets" folder the CAD bridge writes them to (the
// user's; the data folder's when only that holds any), of which the user picks the maps whose
// streets make the new street list; Compile works once a file is chosen. A compile builds the
// list aside and replaces StreetListState's only when it is whole and holds a street, then
// closes the dialog accepted; an overflow, a file that cannot be read or files without a street
// keep the previous list and the dialog open. Without the folder only Cancel works. Controls "Label1", "File1", "Label2", "btnCompile", "btnSelectAll",
// "btnCancel", "lblDir".
class CompileStreetsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CompileStreetsDialog(QWidget* parent = nullptr);

    // A compile that read at least one file: the street list window then asks to save first.
    bool ReadAFile() const { return readAFile_; }
    QString SourceFolder() const { return folder_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void formActivate();
    void btnCompileClick();

    QLabel* lblDir_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* btnCompile_ = nullptr;
    QPushButton* btnSelectAll_ = nullptr;
    QString folder_;
    bool readAFile_ = false;
};

}  // namespace fennick
