#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/CadWindows.h"

class QLabel;
class QPushButton;

namespace zemtra {
class ZemtraSettings;
}

namespace fennick {

// "CAD Interface": the box that fills the title block of the drawing open in AutoCAD. Each
// showing starts the attribute-edit command there; the user picks the title block, and
// "Continue" types the 51 values into the attribute dialog and closes the box. A window of
// another program cannot own this one here, so it is a tool window kept on top instead.
class TitleBlockUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "CAD Interface";
    static constexpr const char* kInstruction =
        "Select the Map Border (Titleblock) then click \"Continue\".";
    // The 51 values in the title block's order; raises when one of them cannot be made.
    using ValueSource = std::function<std::vector<std::string>()>;

    TitleBlockUpdateDialog(std::shared_ptr<CadWindows> cad, zemtra::ZemtraSettings& settings,
                           ValueSource values, QWidget* parent = nullptr);

    // The attribute-edit dialog by the stored start of its title; 0 when there is none.
    CadWindowId FindAttEditWHandle();
    // "AutoCAD Not Open": no main window of AutoCAD with a drawing to send anything to.
    static void SayAcadNotOpen(QWidget* owner);

    // Set while "Continue" runs, so that a second press during the run does nothing.
    bool Busy() const { return busy_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void placeBox();

    // The outer size the box was last placed with: the window manager may frame it only later.
    QSize placedOuter_;
    void checkFrame();
    QTimer frameWatch_;
    int frameChecks_ = 0;
    void activate();
    void cmdContinueClick();
    void say(const QString& text);

    std::shared_ptr<CadWindows> cad_;
    zemtra::ZemtraSettings& settings_;
    ValueSource values_;
    bool busy_ = false;
    QLabel* label_ = nullptr;
    QPushButton* cmdContinue_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace fennick
