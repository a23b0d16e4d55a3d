#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <memory>

#include "presenters/StartupPresenter.h"
#include "shell/Forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvdesk {

// The start dialog: new project, new from a template, an existing file from its own browser, or
// a recent file. The caller reads StartOp and Filename after the modal show.
class StartupOptionsDialog : public QDialog, public StartupForm {
    Q_OBJECT

  public:
    StartupOptionsDialog();
    ~StartupOptionsDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;
    void NonStartupMode() override;
    std::int32_t StartOp() const override;
    std::string Filename() const override;

    // The folder the file list shows; tests and the drive list set it.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }

    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    void load();
    // Where a start dialog was last closed in this run, else in the middle of the screen.
    void place();
    void tabClicked(int index);
    void ok();
    void cancel();
    void help();
    void browse();
    void driveChanged(int index);
    void fileTypeChosen(int index);
    void fillFolderList();
    void fillFileList();
    void columnClicked(int column);
    void fillRecentList();
    QIcon cachedIcon(const QString& key, const QString& path);
    // Runs a handler under the error prompt with its error source.
    template <typename Step>
    void handler(const char* source, Step&& step);

    AppClass* app_ = nullptr;
    std::unique_ptr<StartupPresenter> presenter_;
    int currentTab_ = StartupPresenter::kNew;
    QString filePattern_;
    QString folder_;
    startup::SortOrder sort_;
    QHash<QString, QIcon> imageList1_;

    QLabel* image1_;
    QTabBar* tabStrip_;
    QStackedWidget* pages_;
    QRadioButton* optNew0_;
    QRadioButton* optNew1_;
    QLineEdit* txtNew_;
    QPushButton* cmdBrowse_;
    QLabel* label2_;
    QComboBox* drive1_;
    QListWidget* dir1_;
    QTreeWidget* lvwMain_;
    QLabel* label0_;
    QLineEdit* txtFilename_;
    QLabel* label1_;
    QComboBox* cmoFileType_;
    QTreeWidget* lvwRecent_;
    QPushButton* cmdAction_[3];
    QCheckBox* chkShowFuture_;
};

std::unique_ptr<StartupForm> NewQtStartupForm();

}  // namespace orvdesk
