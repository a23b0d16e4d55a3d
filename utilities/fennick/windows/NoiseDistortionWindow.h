#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include <engines/SNDCalculator.h>

#include "StoresWork.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QToolBar;

namespace kallow {
class KallowDialog;
}

namespace fennick {

// The noise and distortion calculator: one device slot edited at a time, its results and the
// system totals, and the distortion files and printed report of the whole budget. Position, CSO
// log factor and display unit live in settings section 7.
class NoiseDistortionWindow : public QMainWindow, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSettingsSection = 7;

    explicit NoiseDistortionWindow(QWidget* parent = nullptr);
    ~NoiseDistortionWindow() override;

    const SNDCalculator& Calculator() const { return calc_; }

    // The File menu's commands.
    void DistNew();
    void DistOpen();
    // True when the data was written; false when the dialog was cancelled or the save failed.
    bool DistSave();
    void DistPrint();
    void DistReport();
    // The title of the file last chosen in the dialog, up to its first ".".
    QString GetName();

    // Its settings, as closing writes them.
    void StoreWork() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void buildToolbar();
    void formLoad();

    void tbrDevice_ButtonClick(int index);
    void FormatEntries();
    void txtEntry_Change(int index);
    void txtEntry_LostFocus(int index);
    // A field left holding what is not one number from 0 to `LargestValue`: says so and shows
    // again the value the field had when it was entered, which the slot keeps.
    void refuseTyped(QLineEdit* box, const QString& kept);
    bool ProcessKey(int keyAscii, const QLineEdit& box);
    bool Cascade_KeyPress(int keyAscii);
    // Pastes the clipboard (or the X selection) into one of the boxes in place of its text, as if
    // its characters were typed one by one into the emptied box: the key rules and the length
    // limit take what they would take typed. Every paste route comes here.
    void pasteTyped(QLineEdit* box, bool selection = false);
    bool ownBox(const QObject* box) const;
    void Model_Change();
    void Cascade_Change();
    void Cascade_LostFocus();
    void scrCascade_Change();
    void CSOLogNum_Change();
    void CSOLogNum_LostFocus();
    void optDB_Click(int index);
    void mnuFile_Click(int index);
    void mnuEdit_Click(int index);
    void mnuHelp_Click(int index);

    // Asks whether to save unsaved changes first; false when the command must not go on.
    bool saveChangesFirst(const QString& title);
    // Fills the current slot's fields from the calculator without taking them back as edits.
    void refillFields();
    // Recomputes the current slot and shows every result; a failure is logged under `source`.
    void distUpdate(const char* source);
    void showResults();
    kallow::KallowDialog& dialog();

    SNDCalculator calc_;
    bool updating_ = false;
    // What each entry field and the factor showed when the focus entered it: the value a refused
    // text gives way to. Empty until the field was entered.
    std::array<QString, SNDCalculator::EntryCount> entryAtFocus_;
    QString csoLogAtFocus_;
    std::unique_ptr<kallow::KallowDialog> dialog_;

    QLabel* DeviceName_ = nullptr;
    QLabel* SNDFile_ = nullptr;
    QLineEdit* Model_ = nullptr;
    std::array<QLineEdit*, SNDCalculator::EntryCount> txtEntry_{};
    QLineEdit* Cascade_ = nullptr;
    QScrollBar* scrCascade_ = nullptr;
    std::array<QLabel*, SNDCalculator::DeviceLabelCount + SNDCalculator::TotalCount> results_{};
    QLineEdit* CSOLogNum_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    std::array<QRadioButton*, 2> optDB_{};
    QToolBar* tbrDevice_ = nullptr;
    QActionGroup* deviceButtons_ = nullptr;
};

}  // namespace fennick
