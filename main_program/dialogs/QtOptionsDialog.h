#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "MacroLanguages.h"
#include "OptionsPresenter.h"
#include "shell/Forms.h"

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabBar;
class QFrame;

namespace orvdesk::dialogs {

class SpinPair;

// The Preferences dialog: seven pages of user preferences, tool windows, macro languages, the
// recent-file count and the project's tap cutoff. Modeless; nothing is written before Apply or
// OK, and Apply writes every value.
class QtOptionsDialog : public QDialog, public OptionsDialog {
  public:
    // `macros` answers for the two macro engines; the settings store stands in when null.
    explicit QtOptionsDialog(std::unique_ptr<MacroLanguages> macros = nullptr);
    ~QtOptionsDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowEmail() override;
    void Show() override;

    // The page shown, 1 to 7.
    int Page() const { return page_; }
    const OptionsValues& Values() const { return values_; }

    // Esc leaves the dialog as Cancel does, through the close that remembers its place.
    void reject() override { cancel(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void formLoad();
    void prefReset();
    // Whether every number box holds one number it takes; otherwise says which does not.
    bool numbersRead();
    void apply();
    void ok();
    void cancel();
    void help();
    void changeColor();
    void resetColor();
    void paintSample();
    void tabClick(int index);
    void updatesClick();
    // Runs a handler's steps under the controller's error prompt.
    template <typename F>
    void trapped(const char* source, F&& body);

    void toControls(const OptionsValues& v);
    OptionsValues fromControls() const;

    std::unique_ptr<MacroLanguages> macros_;
    AppClass* app_ = nullptr;
    OptionsValues values_;  // the working colours live here between loads
    int page_ = 1;
    bool built_ = false;

    QTabBar* tabOption_;
    QFrame* fraOption_[8] = {};
    QLineEdit* txtDecimal_;
    QLineEdit* txtTapCutoff_;
    QLineEdit* txtBranchName_;
    QLineEdit* txtPathSeparator_;
    QKeySequenceEdit* hotKey_;
    QRadioButton* optStartup_[2];
    QCheckBox* chkUpdates_;
    QCheckBox* chkSendErrors_;
    QCheckBox* chkTip_;
    QCheckBox* chkStatusBar_;
    QCheckBox* chkInsertMode_;
    QCheckBox* chkBranchComments_;
    QCheckBox* chkIcons_;
    QCheckBox* chkTapsPortLevels_;
    QCheckBox* chkWarn_[3];
    QCheckBox* chkEquipToolbox_;
    QCheckBox* chkItemDetail_;
    QCheckBox* chkResults_;
    QCheckBox* chkDiagram_;
    QCheckBox* chkRecycleBin_;
    QCheckBox* chkGraph_[3];
    QSlider* sldGraph_;
    QCheckBox* chkOverview_;
    QCheckBox* chkIconsOV_;
    QCheckBox* chkAutoSave_;
    QLineEdit* txtAutoSave_;
    QCheckBox* chkRetainBackup_;
    QLineEdit* txtPast_;
    QListWidget* lstColor_;
    QLabel* lblColorSample_;
    QRadioButton* optLanguage_[2][3];
    QLineEdit* txtMail_[7];
    QRadioButton* optEncoding_[4];
    QSlider* sldCompression_;
    QCheckBox* chkEmailDeleteRead_;
    QLabel* lblKeyring_;
    SpinPair* spins_[4];
};

std::unique_ptr<OptionsDialog> NewQtOptionsDialog();

}  // namespace orvdesk::dialogs
