#pragma once

#include <functional>
#include <string>

#include <automation/Error.h>

#include "CalculatorMemories.h"
#include "CalculatorTape.h"
#include "UnitConversion.h"

namespace fennick {

// The scientific calculator's arithmetic: the entry being typed, the two-operand engine, the
// function and prefix keys, the memories, the tape and the unit conversion that follows the
// value. Message boxes and beeps go to the host through the callbacks; so do failures that a
// key's handler traps, for the host to log under the given error source.
class CalculatorEngine {
  public:
    enum class AngleUnit { Degrees = 0, Radians = 1, Gradians = 2 };

    // Key indexes of the Operator array.
    static constexpr int KeyEquals = 4;
    static constexpr int KeyPoint = 9;
    static constexpr int KeyPi = 10;
    static constexpr int KeyBackspace = 11;
    static constexpr int KeyClear = 12;
    static constexpr int KeyClearEntry = 13;
    // Characters an entry takes before a further digit is refused.
    static constexpr int EntryLimit = 16;

    static constexpr int EntryCleared = 0;
    static constexpr int EntryClearedEntry = 1;
    static constexpr int Entering = 2;
    static constexpr int AfterOperator = 3;
    static constexpr int AfterFunction = 4;

    std::function<void(const std::string& message)> onMessage;  // warning box titled "Calculator"
    std::function<void()> onBeep;
    std::function<void(const automation::Error& error, const std::string& source)> onLog;

    // A cleared calculator, as the window's Load leaves it: entry "0", the tape's reset line.
    CalculatorEngine();

    // Click of Number(digit). Returns whether the focus goes back to "=" (false after a beep).
    bool PressNumber(int digit);
    // Click of Operator(index). Returns whether the focus goes back to "=".
    bool PressOperator(int index);

    void DoOperator(int index);
    void DoFunction(int index);
    void DoPrefix(int index);
    void DoMemory(int index);
    void ResetCalc();
    // The only way the readout changes: makes `text` the entry and shows it.
    void SetDisplay(const std::string& text);
    // Edit menu Paste: the clipboard's number, shown without its formatting. Either mark is a
    // decimal mark, as the text may come from a program of another locale ("1.5" and "1,5" alike).
    void Paste(const std::string& clipboardText);
    // File menu New Tape: the tape starts again with the value now shown.
    void NewTape();

    // The conversion frame: choose a source unit, apply a row.
    void ChooseConversion(int code);
    void ApplyConversion(int row);

    static double Log10(double value);

    const std::string& Entry() const { return entry_; }
    const std::string& Readout() const { return readout_; }
    const std::string& ReadoutTip() const { return readoutTip_; }
    int EntryState() const { return entryState_; }
    int OperandCount() const { return operandCount_; }
    int PendingOperator() const { return pendingOperator_; }
    bool PointTyped() const { return pointTyped_; }

    bool Inverse() const { return inverse_; }
    bool Hyperbolic() const { return hyperbolic_; }
    void SetInverse(bool on) { inverse_ = on; }
    void SetHyperbolic(bool on) { hyperbolic_ = on; }
    AngleUnit Angle() const { return angle_; }
    void SetAngle(AngleUnit unit) { angle_ = unit; }

    CalculatorTape& Tape() { return tape_; }
    const CalculatorTape& Tape() const { return tape_; }
    CalculatorMemories& Memories() { return memories_; }
    const CalculatorMemories& Memories() const { return memories_; }
    const UnitConversion& Conversion() const { return conversion_; }

  private:
    void tapeOut(int code, bool inverse = false, bool hyperbolic = false);
    void evaluate(int op);
    double convertAngle(double radians) const;
    void message(const std::string& text);
    void beep();
    void log(const automation::Error& error, const std::string& source);
    void modifiersOff();

    std::string entry_ = "0";
    std::string readout_ = "0.";
    std::string readoutTip_;
    bool pointTyped_ = false;
    int entryState_ = EntryCleared;
    int operandCount_ = 0;
    int pendingOperator_ = 0;
    double accumulator_ = 0;
    double operand_ = 0;
    double powerBase_ = 0;
    int savedOperator_ = 0;
    bool inverse_ = false;
    bool hyperbolic_ = false;
    AngleUnit angle_ = AngleUnit::Degrees;

    CalculatorTape tape_;
    CalculatorMemories memories_;
    UnitConversion conversion_;
};

}  // namespace fennick
