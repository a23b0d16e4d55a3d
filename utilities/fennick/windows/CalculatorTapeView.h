#pragma once

#include <QTableWidget>

#include <string>
#include <vector>

class QPrinter;

namespace fennick {

class CalculatorTape;

// The paper tape's grid: one locked, right-aligned column of lines, the newest at the bottom of a
// view 21 rows high, negative entries in red.
class CalculatorTapeView : public QTableWidget {
    Q_OBJECT
  public:
    explicit CalculatorTapeView(QWidget* parent = nullptr);

    // Brings the grid up to date with the tape. The tape only ever writes into its last rows, so
    // only those are refreshed unless `everything` asks for the whole tape (after a new tape).
    void Show(const CalculatorTape& tape, bool everything = false);

    // Prints each line on its own line of `printer`; false when the printer cannot be opened.
    static bool Print(QPrinter& printer, const std::vector<std::string>& lines);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void fitRows();

    int topRow_ = 0;
};

}  // namespace fennick
