#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;
class QListWidget;
class QPushButton;

namespace fennick {

// The totals compiler: the map statistics files of the folder the CAD bridge writes them to (the
// data folder when only that holds any), of which the user picks the ones to add up into
// "BOM.TOT". Compile closes it accepted; Cancel rejects it and keeps the list and selection for
// the next time it is shown.
class CompileTotalsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CompileTotalsDialog(QWidget* parent = nullptr);

    QListWidget* File1() const { return file1_; }
    // The folder whose map statistics files are listed.
    QString SourceFolder() const { return folder_; }
    // Where a compile writes the totals and Open Totals reads them.
    static std::filesystem::path TotalsFile();

  private:
    void load();
    void btnCompileClick();

    QLabel* lblDir_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* btnCompile_ = nullptr;
    QString folder_;
};

}  // namespace fennick
