#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include <engines/CalculatorEngine.h>
#include <zemtra/ZemtraSettings.h>

#include "CalculatorLayout.h"
#include "StoresWork.h"

class QPushButton;

namespace kallow {
class KallowDialog;
}

namespace fennick {

// The calculator's window: the keypad, the function and prefix keys, the unit conversion, the
// memories and the paper tape around the calculator engine, with its File, Edit and Help menus
// and its keyboard.
class CalculatorWindow : public QMainWindow, public StoresWork {
    Q_OBJECT
  public:
    static constexpr int kSection = 8;

    explicit CalculatorWindow(QWidget* parent = nullptr);
    ~CalculatorWindow() override;

    // Compact shows only the readout and the main keypad; the rest keeps working by keyboard.
    bool Compact() const { return compact_; }
    void SetCompact(bool value);
    bool KeepOnTop() const { return keepOnTop_; }

    // A key typed on a keypad control, as key code + 512 x shift state. Returns whether the
    // calculator took the key; a key it does not take is left to the control.
    bool ProcessKeyDown(int key);
    bool ProcessKeyUp();
    // Parks the focus on the "=" key, unless a typed key is still held down.
    void FocusEquals();

    // Its settings, as closing writes them.
    void StoreWork() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void connectControls();
    // How wide the window must be for the window manager to show its whole title.
    int captionWidth() const;

    void numberClick(int index);
    void operatorClick(int index);
    void memSelectClick(int index);
    void comboClick(int row);
    void convClick(int index);
    void inverseClick(bool on);
    void hyperboleClick(bool on);

    void fileMenuOpened();
    void mnuFileClick(int index);
    void mnuEditClick(int index);
    void mnuHelpClick(int index);
    void newTape();
    void printTape();
    kallow::KallowDialog& dialog();

    // Shows what the engine now holds: readout, modifiers, memories, conversion rows and tape.
    void refresh(bool wholeTape = false);
    void message(const std::string& text);
    static void logError(const automation::Error& error, const std::string& source);

    CalculatorEngine engine_;
    zemtra::ZemtraSettings settings_;
    std::unique_ptr<kallow::KallowDialog> dialog_;
    int twipsX_;
    int twipsY_;
    CalculatorLayout ui_;
    bool keepOnTop_ = true;
    bool compact_ = true;
    bool keyDown_ = false;
    QPushButton* pressed_ = nullptr;
};

}  // namespace fennick
