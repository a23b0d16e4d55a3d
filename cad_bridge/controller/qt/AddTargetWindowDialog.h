#pragma once

#include <QDialog>

#include "controller/WindowSpy.h"

class QLabel;
class QPushButton;
class QTimer;

namespace welmar {

class WindowSpyHost;

// "Add Target Window": describes the CAD program's window under the pointer every 200 ms; ENTER
// adds it to the watched windows, ESC adds nothing, and either shows the list. Not modal.
class AddTargetWindowDialog : public QDialog {
  public:
    AddTargetWindowDialog(Platform& platform, WindowSpyHost& cad, QWidget* parent = nullptr);

    // One tick of the picker's timer, at a screen position (the timer uses the pointer's).
    void Tick(QPoint screen);
    WindowHandle SelectedHWnd() const { return spy_.SelectedHWnd(); }

    void accept() override { click(0); }
    void reject() override { click(1); }

  protected:
    // The close box adds nothing, shows no list and leaves the watching mode as it was.
    void closeEvent(QCloseEvent* event) override;

  private:
    void click(int index);

    WindowSpyHost* objCAD;
    WindowSpy spy_;
    QLabel* lblView_;
    QPushButton* command1_[2];
    QTimer* timer1_;
    bool done_ = false;
};

}  // namespace welmar
