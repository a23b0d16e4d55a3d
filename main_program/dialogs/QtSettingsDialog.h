#pragma once

#include <QDialog>

#include <memory>

#include <brannoc/Brannoc.h>

#include "SettingsPresenter.h"
#include "shell/Forms.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace orvdesk::dialogs {

class FreqModel;
class TapSelectModel;

// The Project Settings dialog: the project's information texts, units, frequencies, design
// settings and tap table on four pages. Modeless; it writes only on OK or Apply, and reads the
// project again whenever the project is cleared, loaded or appended to, so that Apply never
// writes one design's values into another.
class QtSettingsDialog : public QDialog, public SettingsDialog, private brannoc::ProjectEvents {
  public:
    QtSettingsDialog();
    ~QtSettingsDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowTab(std::int32_t tab) override;
    void Show() override;

    // Esc, the close box and Alt+F4 leave the dialog as Cancel does; Help has its own button.
    void reject() override { action(3); }

    int Tab() const;
    // True when the values were written, false when the designer refused or a value was refused.
    bool ApplySettings();
    void RestoreSettings();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A load clears the project first: that half-way state is not worth reading.
    void ProjectClear() override { projectReplaced(true); }
    void ProjectLoad(const std::string&) override { projectReplaced(false); }
    void ProjectAppend(const std::string&) override { projectReplaced(false); }
    void projectReplaced(bool skipWhileLoading);

    void formLoad();
    void action(int index);
    void tabSwitch();
    void updateSettings();
    // Hides the per-frequency boxes of the frequencies the grid does not display.
    void showFrequencyColumns();
    void freqChange();
    // The question before changed frequencies invalidate the catalogue's settings at them.
    bool confirmFrequencies();
    // A grid cell refused what it was given and kept its number. The designer is told once the
    // cell's editor has closed, not from inside the focus change that closes it, unless OK or
    // Apply comes first: then nothing is applied, and that is told with it.
    void cellRefused(const QString& message);
    void tellRefused();
    // Hands what an open cell editor holds to its cell, as leaving the cell does: Apply's keys
    // leave the focus in the cell.
    void commitCellEditors();
    void keyinCheck(QLineEdit* box, bool equalizer);
    void leaveBox(QLineEdit* box);
    void advise(const std::shared_ptr<brannoc::Project>& project);
    SettingsValues fromControls() const;
    void toControls(const SettingsValues& v);
    std::int32_t prompt(const automation::Error& error, const std::string& source);

    AppClass* app_ = nullptr;
    std::weak_ptr<brannoc::Project> advised_;
    bool loaded_ = false;
    QString pendingRefusal_;  // a cell's refusal not told yet

    QTabBar* tabStrip_;
    QFrame* fraView_[5] = {};
    QLineEdit* txtInfo_[7];
    QComboBox* cboUnits_[2];
    QTableView* ssFreq_;
    FreqModel* freq_;
    QComboBox* cboOptimize_;
    QLineEdit* txtStartLev_[5];
    QLabel* lblFreq_[10];
    QLineEdit* txtEQ_[2];
    QComboBox* cboEQ_[2];
    QLineEdit* txtPowIns_;
    QCheckBox* chkViewPowering_;
    QTableView* ssTapSelect_;
    TapSelectModel* tapSelect_;
    QLineEdit* txtMinPort_[5];
    QLineEdit* txtMaxPort_[5];
    QLineEdit* txtTapMargin_[5];
    QLineEdit* txtTap_[5];
    QPushButton* cmdAction_[5];
};

std::unique_ptr<SettingsDialog> NewQtSettingsDialog();

}  // namespace orvdesk::dialogs
