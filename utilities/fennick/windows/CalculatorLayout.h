#pragma once

#include <QString>

#include <array>
#include <map>
#include <vector>

class QAction;
class QIcon;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace fennick {

class CalculatorTapeView;

// Every control of the calculator's window, made and placed as the window shows them (places in
// twips, turned into pixels). The window wires them to the calculator. Control arrays are named
// by array and index: "Number7", "Operator12", "MemSelect0", "cmdConv3", "mnuFile1".
class CalculatorLayout {
  public:
    CalculatorLayout(QMainWindow& window, int twipsX, int twipsY);

    // The picture of the calculator's x² key: the utilities program's icon in title bars.
    static QIcon ProgramPicture();

    QLabel* Readout = nullptr;
    std::array<QPushButton*, 10> Number{};
    std::map<int, QPushButton*> Operator;
    QPushButton* btnInverse = nullptr;
    QPushButton* imgInverse = nullptr;
    QPushButton* btnHyperbole = nullptr;
    QPushButton* imgHyperbole = nullptr;
    std::array<QRadioButton*, 3> DegRadGrad{};
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 8> lblConv{};
    std::array<QPushButton*, 8> cmdConv{};
    std::array<QRadioButton*, 8> MemSelect{};
    std::array<QLabel*, 8> Memory{};
    CalculatorTapeView* grdTape = nullptr;
    std::array<QMenu*, 3> mnuTop{};
    std::vector<QAction*> mnuFile;
    std::vector<QAction*> mnuEdit;
    std::vector<QAction*> mnuHelp;

    // The controls whose typed keys go to the calculator's keyboard handling.
    std::vector<QWidget*> KeyControls() const;

    // Sets a caption that the control shows whole: the places were made for one font's widths,
    // so a longer text is drawn smaller rather than cut off at the edges.
    static void FitCaption(QLabel* label, const QString& text);
    static void FitCaption(QPushButton* button, const QString& text);

  private:
    void buildKeypad(QWidget* client);
    void buildModifiers(QWidget* client);
    void buildConversion(QWidget* client);
    void buildMemories(QWidget* client);
    void buildMenus(QMainWindow& window);
    QPushButton* addKey(QWidget* parent, bool number, int index, int x, int y, int w, int h);
    void place(QWidget* control, int x, int y, int w, int h) const;

    int twipsX_;
    int twipsY_;
};

}  // namespace fennick
