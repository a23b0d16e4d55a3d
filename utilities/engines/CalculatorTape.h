#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fennick {

// One row of the paper tape: blank rows have empty text.
struct TapeRow {
    std::string text;
    bool red = false;  // the line of a negative entry, drawn in colour 255
};

// The calculator's paper tape: a one-column list in which every line goes into the last row and
// a new blank row follows, so the last row is always blank. A new tape holds 21 blank rows, which
// keep the newest lines at the bottom of a view 21 rows high.
class CalculatorTape {
  public:
    static constexpr int VisibleRows = 21;
    static constexpr std::uint32_t RedColour = 255;

    // The tape codes the engine writes besides the operator, function, memory and prefix keys.
    static constexpr int CodeReset = 1000;
    static constexpr int CodeFirstOperand = 1001;
    static constexpr int CodeResult = 1002;
    static constexpr int CodeConversion = 1003;

    CalculatorTape();

    // The code text of a tape code under the given modifiers ("iSn" for sin with Inv).
    static std::string CodeText(int code, bool inverse, bool hyperbolic);

    // Writes `readout` + " " + the code text into the last row; a reset first adds a blank row.
    void TapeOut(const std::string& readout, int code, bool inverse, bool hyperbolic,
                 bool negative);
    // Drops every line: 21 rows are left, the caller then writes the first line of the new tape.
    void NewTape();

    const std::vector<TapeRow>& Rows() const { return rows_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The first row of the view (1-based), so that the newest lines sit at the bottom.
    int TopRow() const { return RowCount() - VisibleRows; }
    // The rows a print gives: row 20 to the last, blank rows included.
    std::vector<std::string> PrintLines() const;

  private:
    std::vector<TapeRow> rows_;
};

}  // namespace fennick
