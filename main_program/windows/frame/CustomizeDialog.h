#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;

namespace orvdesk {

class CommandBars;

// The command bars' customise dialog: which commands a toolbar holds, in which order, with
// separators; and the reset of one band to its contents as built.
class CustomizeDialog : public QDialog {
    Q_OBJECT
  public:
    CustomizeDialog(CommandBars& bars, QWidget* parent = nullptr);

    QComboBox* BandList() const { return bands_; }
    QListWidget* ToolList() const { return tools_; }
    QListWidget* CommandList() const { return commands_; }

    // The chosen toolbar's buttons replaced by the list as it stands: "-" begins a group.
    void ApplyToolbar();
    void AddCommand();
    void RemoveTool();
    void MoveTool(int by);
    void AddSeparator();
    void ResetBand();

  signals:
    void ResetRequested(const QString& band);

  private:
    void fillTools();

    CommandBars& bars_;
    QComboBox* bands_ = nullptr;
    QListWidget* tools_ = nullptr;
    QListWidget* commands_ = nullptr;
};

}  // namespace orvdesk
