#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvdesk {

class AppClass;

// Finds key-in code text among the active branch's items, and replaces it in one item at a
// time. Modeless: each search starts from the row the sheet's cursor is on at that moment. The
// main window keeps one object; its window loads and unloads with each use, and takes the find
// settings of the run when it loads.
class FindReplaceDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FindReplaceDialog(QWidget* owner = nullptr);
    ~FindReplaceDialog() override;

    // Loads the dialog (unless it is loaded) and places it where it was last closed in this run.
    void SetAppObject(AppClass* app);
    bool Loaded() const { return loaded_; }
    // One search with the values shown; true when a row was found and the sheet went to it.
    bool DoFindNext();
    void SaveFindSettings();
    // Remembers the dialog's place and hides it; the find settings keep what was saved last.
    void Unload();

    // Escape and the close box unload, as Cancel does.
    void reject() override { Unload(); }

  private:
    void load();
    void place();
    void buttonClicked(int index);
    void replace();
    void updateButtons();

    AppClass* app_ = nullptr;
    bool loaded_ = false;

    QLineEdit* txtFind_;
    QComboBox* cboScope_;
    QComboBox* cboDirection_;
    QGroupBox* fraFilters_;
    std::array<QCheckBox*, 7> chkFilter_{};
    std::array<QPushButton*, 5> cmdNext_{};  // 0 Find Next, 1 Cancel, 2 Replace, 4 Help
    QLabel* lblReplace_;
    QLineEdit* txtReplace_;
};

}  // namespace orvdesk
