#pragma once

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>
#include <string>

#include <engines/CalculatorEngine.h>
#include <zemtra/ZemtraSettings.h>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace kallow {
class KallowDialog;
}

namespace fennick {

class CalculatorTapeView;

// The calculator's window: the keypad, the function and prefix keys, the unit conversion, the
// memories and the paper tape around the calculator engine, with its File, Edit and Help menus
// and its keyboard. Control arrays are named by array and index ("Number7", "Operator12",
// "MemSelect0", "cmdConv3"), menus likewise ("mnuFile1", "mnuEdit2").
class frmCalculator : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kSection = 8;

    explicit frmCalculator(QWidget* parent = nullptr);
    ~frmCalculator() override;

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

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void buildControls();
    void buildKeypad(QWidget* client);
    void buildConversion(QWidget* client);
    void buildMemories(QWidget* client);
    void buildMenus();
    QPushButton* addKey(QWidget* parent, bool number, int index, int x, int y, int w, int h);
    void place(QWidget* control, int x, int y, int w, int h) const;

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
    bool keepOnTop_ = true;
    bool compact_ = true;
    bool keyDown_ = false;
    QPushButton* pressed_ = nullptr;

    QLabel* readout_ = nullptr;
    std::array<QPushButton*, 10> numbers_{};
    std::map<int, QPushButton*> operators_;
    QPushButton* btnInverse_ = nullptr;
    QPushButton* btnHyperbole_ = nullptr;
    std::array<QRadioButton*, 3> degRadGrad_{};
    QComboBox* combo_ = nullptr;
    std::array<QLabel*, 8> lblConv_{};
    std::array<QPushButton*, 8> cmdConv_{};
    std::array<QRadioButton*, 8> memSelect_{};
    std::array<QLabel*, 8> memory_{};
    CalculatorTapeView* tape_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    std::array<QAction*, 7> mnuFile_{};
};

}  // namespace fennick
