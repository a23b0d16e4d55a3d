#pragma once

#include <QDialog>

#include <memory>

#include "presenters/TipOfTheDay.h"
#include "shell/Forms.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace orvdesk {

// The tip of the day: one tip per showing, Next Tip steps on in a circle, and the box switches
// the dialog at start on or off.
class TipOfTheDayDialog : public QDialog, public ModalForm {
    Q_OBJECT

  public:
    TipOfTheDayDialog();
    ~TipOfTheDayDialog() override;

    void SetAppObject(AppClass* app) override;
    void ShowModal() override;

  private:
    void unload();

    AppClass* app_ = nullptr;
    std::unique_ptr<TipOfTheDay> tips_;
    bool unloaded_ = false;

    QLabel* label1_;
    QLabel* lblTipText_;
    QPushButton* cmdOK_;
    QPushButton* cmdNextTip_;
    QCheckBox* chkLoadTipsAtStartup_;
};

std::unique_ptr<ModalForm> NewQtTipForm();

}  // namespace orvdesk
