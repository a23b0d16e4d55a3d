/*
 * Turns calculator key presses into a running calculation, its readout and its tape. PressNumber
 * edits the entry text; PressOperator handles the editing keys and sends other codes by range to
 * DoOperator, DoFunction, DoMemory or DoPrefix. These read entry_ as a number and hand a new text
 * to SetDisplay, which derives the readout, its tip and the unit conversions from it. entryState_
 * tells whether the entry is open for digits and counts as an operand, while operandCount_ and
 * pendingOperator_ hold the calculation waiting for its next number. The tape takes the readout as
 * it stands, so the order of tapeOut and SetDisplay decides whether operand or result is recorded.
 */
#include "CalculatorEngine.h"

#include <array>
#include <cmath>
#include <numbers>

#include "CalculatorKeys.h"
#include "NumberFormat.h"
#include "NumberWords.h"

namespace fennick {
namespace {

namespace platform_error = automation::platform_error;

constexpr const char* kInvalid = "Error! Operation invalid.";
constexpr double kPi = std::numbers::pi;

// Failures the platform raises where our floating point would quietly give inf or NaN.
double finite(double value, const char* source) {
    // NaN marks an operation without a real result, such as a negative base raised to 0.5; an
    // infinite value is reported as an overflow instead.
    if (std::isnan(value)) {
        platform_error::Raise(platform_error::InvalidProcedureCall, source);
    }
    if (std::isinf(value)) {
        platform_error::Raise(platform_error::Overflow, source);
    }
    return value;
}

double checkedSqrt(double value, const char* source) {
    if (value < 0) {
        platform_error::Raise(platform_error::InvalidProcedureCall, source);
    }
    return std::sqrt(value);
}

double checkedLog(double value, const char* source) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(value > 0)) {
        platform_error::Raise(platform_error::InvalidProcedureCall, source);
    }
    return std::log(value);
}

double checkedDivide(double a, double b, const char* source) {
    // Tested before dividing, since finite would report the infinite quotient as an overflow
    // rather than as error 11.
    if (b == 0) {
        throw automation::Error(11, source, "Division by zero");
    }
    return finite(a / b, source);
}

double checkedExp(double value, const char* source) {
    return finite(std::exp(value), source);
}

std::string keySource(const char* array, int index) {
    return std::string("Fennicks.Calculator.") + array + "[" + std::to_string(index) + "]";
}

// The entry's characters as the user could have typed them: pi and the prefix keys write a
// number with a leading blank, which is no typed character and leaves the limit as it is.
int typedLength(const std::string& entry) {
    return static_cast<int>(entry.size()) - (!entry.empty() && entry.front() == ' ' ? 1 : 0);
}

bool inExponentForm(const std::string& entry) {
    return entry.find_first_of("Ee") != std::string::npos;
}

}  // namespace

// Starting through ResetCalc gives a new engine the same "0" readout and tape line as the clear
// key.
CalculatorEngine::CalculatorEngine() {
    ResetCalc();
}

double CalculatorEngine::Log10(double value) {
    // Zero yields 0 instead of an error; a negative value still raises through checkedLog.
    if (value == 0) {
        return 0;
    }
    return checkedLog(value, "Fennicks.Calculator.Log10") / std::log(10.0);
}

// The hooks are optional: with no handler set, a message, beep or log entry is dropped and the
// calculation goes on.
void CalculatorEngine::message(const std::string& text) {
    if (onMessage) {
        onMessage(text);
    }
}

void CalculatorEngine::beep() {
    if (onBeep) {
        onBeep();
    }
}

void CalculatorEngine::log(const automation::Error& error, const std::string& source) {
    if (onLog) {
        onLog(error, source);
    }
}

void CalculatorEngine::modifiersOff() {
    inverse_ = false;
    hyperbolic_ = false;
}

// Records readout_ as it is at the time of the call. Callers that want the operand on the tape
// call this before SetDisplay replaces it with the result.
void CalculatorEngine::tapeOut(int code, bool inverse, bool hyperbolic) {
    // Only the sign matters here, so any entry that reads as a number decides the colour.
    tape_.TapeOut(readout_, code, inverse, hyperbolic, NumberFormat::ReadDouble(entry_) < 0);
}

// Returns false only when the entry is full and the digit is refused with a beep. A swallowed
// leading zero and a logged error both return true.
bool CalculatorEngine::PressNumber(int digit) {
    try {
        // A digit appended to an exponent ("5E-06" and 1) would change the exponent, not the
        // number: such an entry (a prefix's result the readout shows with an exponent, a pasted or
        // recalled number) is complete, and the digit begins a new one.
        const bool complete = inExponentForm(entry_);
        if (entryState_ == Entering && !complete && typedLength(entry_) >= EntryLimit) {
            beep();
            return false;
        }
        // After an operator, a function or a clear, the old entry is still in entry_ for the
        // readout, so the first digit has to drop it and its point flag.
        if (entryState_ != Entering || complete) {
            entry_.clear();
            pointTyped_ = false;
        } else if (digit == 0 && !pointTyped_ && NumberFormat::ReadDouble(entry_) == 0) {
            return true;  // no second leading zero
        }
        entryState_ = Entering;
        SetDisplay(entry_ + std::to_string(digit));
    } catch (const automation::Error& error) {
        log(error, keySource("Number", digit));
    }
    return true;
}

bool CalculatorEngine::PressOperator(int index) {
    try {
        // Each test checks just the lower bound, so the highest range must come first: 305 would
        // otherwise be taken for a function. These three groups return false, as does a second
        // typed point.
        if (index > 300) {
            DoPrefix(index);
            return false;
        }
        if (index > 200) {
            DoMemory(index);
            return false;
        }
        if (index > 100) {
            DoFunction(index);
            return false;
        }
        switch (index) {
            case KeyPoint:
                // An entry in exponent form is complete, as for a digit: the point begins a new
                // number.
                if (entryState_ != Entering || inExponentForm(entry_)) {
                    // The state is set first because SetDisplay may fail and reset it.
                    entryState_ = Entering;
                    SetDisplay(".");
                } else if (pointTyped_) {
                    beep();
                    return false;
                } else if (entry_.find('.') == std::string::npos) {
                    SetDisplay(entry_ + ".");
                }
                // Otherwise pi or a prefix wrote the number with its point ("5 micro" is
                // " 0.000005"): the typed point falls on that one, and the digits go on after it.
                pointTyped_ = true;
                break;
            case KeyPi:
                // Pi becomes an open entry, so the next operator counts it as an operand just like
                // typed digits.
                entryState_ = Entering;
                SetDisplay(NumberFormat::SignedBlankForm(kPi));
                break;
            case KeyBackspace:
                if (entryState_ == Entering && !entry_.empty()) {
                    const char last = entry_.back();
                    // The point goes together with the character before it: "12." becomes "1".
                    // When nothing would be left, as with "5.", the entry falls back to "0".
                    const std::size_t remove = (last == ',' || last == '.') ? 2 : 1;
                    if (last == '.') {
                        pointTyped_ = false;
                    }
                    SetDisplay(entry_.size() > remove ? entry_.substr(0, entry_.size() - remove)
                                                      : std::string("0"));
                }
                break;
            case KeyClear:
                ResetCalc();
                break;
            // Drops just the entry; the accumulator, the pending operator and the operand count
            // stay. After 5 + 9, clearing the entry and typing 3 = gives 8.
            case KeyClearEntry:
                pointTyped_ = false;
                entryState_ = EntryClearedEntry;
                SetDisplay("0");
                break;
            default:
                DoOperator(index);
                break;
        }
    } catch (const automation::Error& error) {
        log(error, keySource("Operator", index));
    }
    return true;
}

// Codes are 0 add, 1 multiply, 2 subtract, 3 divide, 4 equals, 5 power and 6 percent. Operators
// run from left to right, so 2 + 3 × 4 = gives 20, except that a power is worked out before the
// operator in front of it. With no operand entered yet, a code other than minus has no effect.
void CalculatorEngine::DoOperator(int k) {
    if (k < 0 || k > 6) {
        return;
    }
    try {
        // With no entry open, minus starts a negative number, so 5 × - 3 = gives -15. After equals
        // it has to subtract from the result instead, hence the test for 4.
        if (k == 2 && entryState_ != Entering && pendingOperator_ != 4) {
            entryState_ = Entering;
            SetDisplay("-");
            return;
        }
        // An operator pressed right after another adds no operand, so it replaces the pending one:
        // 5 + × 3 = gives 15.
        if (entryState_ == Entering || entryState_ == AfterFunction) {
            ++operandCount_;
        }
        if (operandCount_ == 1) {
            accumulator_ = NumberFormat::ReadDouble(entry_);
            pendingOperator_ = k;
            entryState_ = AfterOperator;
            int tapeCode = CalculatorTape::CodeFirstOperand;
            if (k == 5) {
                // The base is set aside and the accumulator starts at 0 with addition as the saved
                // operator, so 2 ^ 10 ends as 0 + 1024 in evaluate.
                powerBase_ = accumulator_;
                accumulator_ = 0;
                savedOperator_ = 0;
            } else if (k == 6) {
                // With nothing to take a percentage of, the number is divided by 100: 50 becomes
                // 0.5. The count goes back to 0 and the state to AfterFunction, so the next
                // operator counts this value as its first operand.
                accumulator_ = accumulator_ / 100;
                SetDisplay(NumberFormat::GeneralForm(accumulator_));
                operandCount_ = 0;
                entryState_ = AfterFunction;
                tapeCode = 6;
            } else if (k == 4) {
                tapeCode = CalculatorTape::CodeResult;
            }
            tapeOut(tapeCode);
        } else if (operandCount_ == 2) {
            operand_ = NumberFormat::ReadDouble(entry_);
            if (k == 5) {
                // A chain of powers runs from the left: in 2 ^ 3 ^ 2 the second power key turns 2
                // ^ 3 into the new base 8, and the end result is 64.
                if (pendingOperator_ == 5) {
                    tapeOut(5);
                    operand_ =
                        finite(std::pow(powerBase_, operand_), "Fennicks.Calculator.DoOperator");
                    SetDisplay(NumberFormat::GeneralForm(operand_));
                } else {
                    // Holds the waiting operator back until the power is known. For 2 + 3 ^ 2 =
                    // the accumulator keeps 2, addition is saved, 3 becomes the base, and evaluate
                    // adds 9 to give 11.
                    savedOperator_ = pendingOperator_;
                }
                pendingOperator_ = 5;
                powerBase_ = operand_;
                operandCount_ = 1;
                entryState_ = AfterOperator;
            } else if (k == 6) {
                // Here the percentage is taken of the accumulator: 200 + 10 % shows 20.
                operand_ = finite(NumberFormat::ReadDouble(entry_) / 100 * accumulator_,
                                  "Fennicks.Calculator.DoOperator");
                tapeOut(6);
                SetDisplay(NumberFormat::GeneralForm(operand_));
                // The percentage replaces the second operand without finishing the calculation.
                // Count 1 and state Entering let the next operator count it again, so 200 + 10 % =
                // gives 220.
                operandCount_ = 1;
                entryState_ = Entering;
            } else {
                evaluate(pendingOperator_);
                // Comes before SetDisplay so that the tape shows the operand just used; for
                // equals, a further line then records the result.
                tapeOut(pendingOperator_);
                SetDisplay(NumberFormat::GeneralForm(accumulator_));
                if (k == 4) {
                    tapeOut(CalculatorTape::CodeResult);
                }
                // The result becomes the first operand of whatever operator was just pressed.
                pendingOperator_ = k;
                operandCount_ = 1;
                entryState_ = AfterOperator;
            }
        }
    } catch (const automation::Error&) {
        // A failure such as an overflow abandons the whole calculation, not just the last operand.
        message(kInvalid);
        ResetCalc();
    }
}

// Applies op to accumulator_ and operand_ and leaves the result in accumulator_. DoOperator must
// have read the entry into operand_ first.
void CalculatorEngine::evaluate(int op) {
    constexpr const char* source = "Fennicks.Calculator.Evaluate";
    switch (op) {
        case 0:
            accumulator_ = finite(accumulator_ + operand_, source);
            break;
        case 1:
            accumulator_ = finite(accumulator_ * operand_, source);
            break;
        case 2:
            accumulator_ = finite(accumulator_ - operand_, source);
            break;
        case 3:
            if (operand_ != 0) {
                accumulator_ = finite(accumulator_ / operand_, source);
            } else {
                // No error is raised here: the accumulator keeps its value and the calculation
                // goes on, so 8 / 0 = reports the division and shows 8.
                message("Error! Division by zero.");
            }
            break;
        case 4:
            // After equals, a newly typed number replaces the old result instead of being combined
            // with it.
            accumulator_ = operand_;
            break;
        case 5:
            operand_ = finite(std::pow(powerBase_, operand_), source);
            // savedOperator_ is set to 0 or to a pending operator other than 5, so this call goes
            // one level deep. A saved 4 simply makes the power the new result.
            evaluate(savedOperator_);
            break;
        default:
            break;
    }
}

// Turns the radians of an inverse function into the chosen unit: a quarter turn is 90 degrees or
// 100 gradians.
double CalculatorEngine::convertAngle(double radians) const {
    switch (angle_) {
        case AngleUnit::Degrees:
            return 180 / kPi * radians;
        case AngleUnit::Gradians:
            return 200 / kPi * radians;
        default:
            return radians;
    }
}

// Replaces the entry with a function of it. Operands refused by a message leave x unchanged and
// still reach the tape and the readout, while a raised error resets the calculation.
void CalculatorEngine::DoFunction(int f) {
    constexpr const char* source = "Fennicks.Calculator.DoFunction";
    constexpr const char* operandRange = "Error! Requires operand between -1 and 1.";
    constexpr const char* positive = "Error! Requires positive, non-zero operand.";
    try {
        double x = NumberFormat::ReadDouble(entry_);
        const bool inverse = inverse_;
        const bool hyperbolic = hyperbolic_;
        // The angle in radians, used by plain sine, cosine and tangent; the inverse and hyperbolic
        // forms work on x itself.
        double a = x;
        if (angle_ == AngleUnit::Degrees) {
            a = kPi / 180 * x;
        } else if (angle_ == AngleUnit::Gradians) {
            a = kPi / 200 * x;
        }
        switch (f) {
            case 101:
                if (x >= 0) {
                    x = std::sqrt(x);
                } else {
                    message("Error! Result is not a real number.");
                }
                break;
            case 102:
                x = x * -1;
                break;
            case 103:
                x = finite(x * x, source);
                break;
            case 104:
                // Zero has no reciprocal and stays zero, without a message.
                if (x != 0) {
                    x = finite(1 / x, source);
                }
                break;
            case 105:
                if (inverse) {
                    x = finite(std::pow(10.0, x), source);
                } else if (x > 0) {
                    x = std::log(x) / std::log(10.0);
                } else {
                    message(positive);
                }
                break;
            case 106:
                if (inverse) {
                    x = checkedExp(x, source);
                } else if (x > 0) {
                    x = std::log(x);
                } else {
                    message(positive);
                }
                break;
            case 107:
                if (inverse && hyperbolic) {
                    // Inverse hyperbolic sine as a logarithm; an operand of 0 gives ln 1, which is
                    // 0.
                    x = checkedLog(x + std::sqrt(finite(x * x, source) + 1), source);
                } else if (inverse) {
                    // The bounds are excluded because 1 - x * x is zero there and the arctangent
                    // form would divide by it. In degrees, 0.5 gives 30.
                    if (x > -1 && x < 1) {
                        x = convertAngle(std::atan(x / std::sqrt(1 - x * x)));
                    } else {
                        message(operandRange);
                    }
                } else if (hyperbolic) {
                    x = finite((checkedExp(x, source) - checkedExp(-x, source)) / 2, source);
                } else {
                    x = std::sin(a);
                }
                break;
            case 108:
                if (inverse && hyperbolic) {
                    // An operand below 1 has no result here: between -1 and 1 the square root is
                    // refused, and from -1 down the logarithm is.
                    x = checkedLog(x + checkedSqrt(finite(x * x, source) - 1, source), source);
                } else if (inverse) {
                    if (x > -1 && x < 1) {
                        // The added 2 * atan(1) is a quarter turn, which turns the arcsine of -x
                        // into the arccosine of x: in degrees, 0.5 gives -30 + 90 = 60.
                        x = convertAngle(std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0));
                    } else {
                        message(operandRange);
                    }
                } else if (hyperbolic) {
                    x = finite((checkedExp(x, source) + checkedExp(-x, source)) / 2, source);
                } else {
                    x = std::cos(a);
                }
                break;
            case 109:
                if (inverse && hyperbolic) {
                    // An operand of 1 makes the divisor zero and raises error 11. Outside -1 to 1,
                    // and at -1, the logarithm refuses the quotient.
                    x = checkedLog(checkedDivide(1 + x, 1 - x, source), source) / 2;
                } else if (inverse) {
                    x = convertAngle(std::atan(x));
                } else if (hyperbolic) {
                    const double up = checkedExp(x, source);
                    const double down = checkedExp(-x, source);
                    x = (up - down) / (down + up);
                } else {
                    x = std::tan(a);
                }
                break;
            default:
                // An unknown code leaves without touching the tape, the entry or the modifiers.
                return;
        }
        // The inverse and hyperbolic keys last for one function from 105 up; the codes below
        // ignore them and leave them set.
        if (f >= 105) {
            modifiersOff();
        }
        // Uses the copies taken at the start, since the members may just have been cleared.
        tapeOut(f, inverse, hyperbolic);
        SetDisplay(NumberFormat::GeneralForm(x));
        // The result counts as an operand for the next operator, and a digit begins a new number
        // instead of extending it.
        entryState_ = AfterFunction;
    } catch (const automation::Error&) {
        message(kInvalid);
        modifiersOff();
        ResetCalc();
    }
}

// Multiplies the entry by the prefix's power of ten. entryState_ is left alone, so a prefix on a
// finished result does not open it for more digits.
void CalculatorEngine::DoPrefix(int p) {
    try {
        double x = NumberFormat::ReadDouble(entry_);
        // Refused before anything is recorded, so the tape, entry and readout stay as they are.
        if (x > 1e254) {
            beep();
            return;
        }
        x = finite(x * std::pow(10.0, CalculatorKeys::PowerOfTen(p)),
                   "Fennicks.Calculator.DoPrefix");
        tapeOut(p);
        // The scaled value stays open for more digits, so it is written out as the user would
        // type it ("5 micro 1" goes on as 0.0000051), and the entry's limit holds for it as for
        // typed digits: a digit past it beeps. A value the readout shows with an exponent keeps
        // it, and a digit then starts a new number. The point flag stays as it was: it tells
        // whether the user typed a point into this entry, which the scaling does not change.
        const bool writtenOut =
            NumberFormat::NumToFixLenString(x, EntryLimit).find('E') == std::string::npos;
        SetDisplay(writtenOut ? (x < 0 ? "" : " ") + NumberFormat::DecimalForm(x)
                              : NumberFormat::SignedBlankForm(x));
    } catch (const automation::Error&) {
        // Unlike the other operations this does not reset, so the pending calculation survives a
        // prefix that fails.
        message(kInvalid);
        modifiersOff();
    }
}

// Codes 201 to 204 add to, subtract from, clear and recall the memory. The tape line is written
// first, so for a recall it holds the readout from before the recalled value.
void CalculatorEngine::DoMemory(int m) {
    try {
        tapeOut(m);
        switch (m) {
            case 201:
                memories_.Add(NumberFormat::ReadDouble(entry_));
                break;
            case 202:
                memories_.Subtract(NumberFormat::ReadDouble(entry_));
                break;
            case 203:
                memories_.Clear();
                break;
            case 204:
                // A recalled value counts as an entered operand, so it can follow an operator
                // directly.
                entryState_ = Entering;
                SetDisplay(NumberFormat::GeneralForm(memories_.Value(memories_.Selected())));
                break;
            default:
                break;
        }
    } catch (const automation::Error&) {
        message(kInvalid);
        ResetCalc();
    }
}

// Clears the entry, the pending calculation and the modifiers, but not the memories, the angle
// unit or the tape. accumulator_ may keep an old value, because the next first operand overwrites
// it. SetDisplay calls this when it fails and is called from here, so the text "0" must display
// without an error or the two would call each other endlessly.
void CalculatorEngine::ResetCalc() {
    pointTyped_ = false;
    SetDisplay("0");
    // Comes after SetDisplay so that the tape line carries the new "0".
    tapeOut(CalculatorTape::CodeReset);
    operandCount_ = 0;
    entryState_ = EntryCleared;
    pendingOperator_ = 0;
    modifiersOff();
}

// Stores the text as the entry and derives all that is shown from it. On an error the new text is
// lost: the message is passed on and ResetCalc puts "0" in its place.
void CalculatorEngine::SetDisplay(const std::string& text) {
    try {
        entry_ = text;
        std::string shown;
        // A sign without digits is not a number yet, so it gets a fixed readout instead of being
        // read.
        if (text == "-" || text == "-.") {
            shown = "-.";
        } else {
            shown = NumberFormat::NumToFixLenString(NumberFormat::ReadDouble(text), 16);
            // Reading the text as a number loses trailing zeros, so they are counted off its end:
            // two for "1.500". Without a point they belong to the number, and adding them again
            // would turn 100 into 10000.
            if (shown.find('E') == std::string::npos && text.find('.') != std::string::npos) {
                // Zeros typed after the point stay visible while the number is being entered.
                for (std::size_t i = text.size(); i-- > 0 && text[i] == '0';) {
                    shown += '0';
                }
            }
        }
        readout_ = shown;
        readoutTip_ = NumberWords::NumberToText(NumberFormat::Kept(shown), 3);
        conversion_.UpdateConversions(entry_);
    } catch (const automation::Error& error) {
        message(error.Description());
        ResetCalc();
    }
}

// The text is read before anything changes, so a clipboard that does not read as a number is
// logged and the current entry stays.
void CalculatorEngine::Paste(const std::string& clipboardText) {
    try {
        // Read as the designer's locale writes numbers, as typed: what is pasted is no memory
        // label, whose stored text may come from another locale.
        const double value = NumberFormat::ReadShown(clipboardText);
        entryState_ = Entering;
        SetDisplay(NumberFormat::GeneralForm(value));
    } catch (const automation::Error& error) {
        log(error, "Fennicks.Calculator.mnuEdit[3]");
    }
}

void CalculatorEngine::NewTape() {
    tape_.NewTape();
    // Carries the current readout over as the first line of the new tape.
    tapeOut(CalculatorTape::CodeFirstOperand);
}

// A code that conversion_ does not accept is logged as a subscript error instead of being raised
// to the caller.
void CalculatorEngine::ChooseConversion(int code) {
    if (!conversion_.Choose(code, entry_)) {
        log(automation::Error(platform_error::SubscriptOutOfRange,
                              "Fennicks.Calculator.Combo[" + std::to_string(code) + "]",
                              platform_error::Message(platform_error::SubscriptOutOfRange)),
            "Fennicks.Calculator.Combo[" + std::to_string(code) + "]");
    }
}

void CalculatorEngine::ApplyConversion(int row) {
    try {
        // The visibility test comes first so that Row is asked just for a row that is shown.
        if (!conversion_.RowVisible(row) || !conversion_.Row(row).buttonVisible) {
            return;
        }
        // Copied because SetDisplay updates conversion_, which holds the row this text comes from.
        const std::string tag = conversion_.Row(row).tag;
        // Recorded while the readout still shows the number before conversion.
        tapeOut(CalculatorTape::CodeConversion);
        SetDisplay(tag);
    } catch (const automation::Error& error) {
        const std::string source = "Fennicks.Calculator.cmdConvert[" + std::to_string(row) + "]";
        log(error, source);
        message(error.Description());
        // Shows zero without a reset, so the operand count and the pending operator are kept.
        SetDisplay("0");
    }
}

}  // namespace fennick
