/*
 * Works out arithmetic formulas in two passes. InfixToPostfix checks the syntax and writes the
 * expression as space-separated postfix text, with symbols already replaced by their values;
 * EvaluatePostfix then runs that text over a stack of doubles. Evaluate joins the two, so 2*(3+4)
 * becomes "2 3 4 + * " and then 14. The symbol table has to be set before the conversion, since
 * the second pass knows no names, and errorText_ carries the first pass's message to the error
 * Evaluate throws.
 */
#include "CEval.h"

#include <algorithm>
#include <cmath>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>

#include "AsciiClass.h"
#include "CStack.h"
#include "orvdErrorEnum.h"

namespace brannoc {
namespace {

namespace platform_error = automation::platform_error;

// Parser states: what the scan has just passed.
enum State { Start = 0, AfterOperand = 1, AfterBinary = 2, AfterUnary = 3 };

// A token of its own, because postfix text could not otherwise tell a sign from a subtraction: "-"
// takes two values off the stack, this one takes one.
constexpr const char* kUnaryMinus = "(-)";

bool isOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// A symbol's value goes into the postfix text in the form its numbers are read in, so that it
// reads back unchanged in every locale.
std::string numberText(double value) {
    return zemtra::PlainNumber::General(value, 17);
}

bool parseNumber(std::string_view token, double& value) {
    const auto number = zemtra::PlainNumber::Read(token);
    if (number)
        value = *number;
    return number.has_value();
}

// Stops a result that is no finite number before it spreads through the rest of the formula:
// 10^400 raises Overflow, (-8)^0.5 raises InvalidProcedureCall.
double checked(double value) {
    if (std::isnan(value)) {
        platform_error::Raise(platform_error::InvalidProcedureCall,
                              "Brannoc.CEval.EvaluatePostfix");
    }
    if (std::isinf(value)) {
        platform_error::Raise(platform_error::Overflow, "Brannoc.CEval.EvaluatePostfix");
    }
    return value;
}

}  // namespace

void CEval::SetSymbolTable(std::map<std::string, double> symbols) {
    symbols_.clear();
    for (auto& [name, value] : symbols) {
        // Names that differ only in case fall together, and the first in map order stays: with X =
        // 1 and x = 2, X sorts first and the value is 1.
        symbols_.emplace(upper(name), value);
    }
}

bool CEval::IsSymbolStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool CEval::IsSymbolChar(char c) {
    return IsSymbolStart(c) || IsDigit(c);
}

int CEval::Precedence(std::string_view token) {
    if (token == "+" || token == "-") {
        return 1;
    }
    if (token == "*" || token == "/") {
        return 2;
    }
    if (token == "^") {
        return 3;
    }
    if (token == kUnaryMinus) {
        // Binds tighter than ^, so -2^2 is (-2)^2 = 4.
        return 10;
    }
    // An open parenthesis lands here, below every operator, which stops the popping loop of
    // InfixToPostfix at it.
    return 0;
}

// Returns 0 on success, else the 1-based position of the fault with its message in errorText_;
// postfix then still holds what was emitted before the fault.
int CEval::InfixToPostfix(std::string_view expression, std::string& postfix) {
    postfix.clear();
    CStack<std::string> operators;
    int state = Start;
    int open = 0;
    const auto fail = [this](std::string message, std::size_t position) {
        errorText_ = std::move(message);
        return static_cast<int>(position);
    };
    const auto emit = [&postfix](std::string_view token) {
        postfix += token;
        postfix += ' ';
    };
    const auto popOperator = [&operators, &emit] { emit(operators.Pop()); };

    const std::size_t length = expression.size();
    std::size_t i = 0;
    while (i < length) {
        const char c = expression[i];
        const std::size_t position = i + 1;
        if (c == '(') {
            if (state == AfterOperand) {
                return fail("Operator expected", position);
            }
            operators.Push(std::string("("));
            ++open;
            if (state == AfterUnary) {
                // Allows a new sign inside the parenthesis: -(-2) passes, while --2 fails at
                // position 2.
                state = AfterBinary;
            }
            ++i;
        } else if (c == ')') {
            if (state != AfterOperand) {
                return fail("Operand expected", position);
            }
            if (open == 0) {
                return fail("Closing parenthesis without matching open parenthesis", position);
            }
            // As open is above zero, the matching parenthesis is still on the stack and ends the
            // loop before it runs empty. The state stays AfterOperand, since the group is itself
            // an operand: (1)(2) fails for want of an operator.
            for (std::string top = operators.Pop(); top != "("; top = operators.Pop()) {
                emit(top);
            }
            --open;
            ++i;
        } else if (isOperator(c)) {
            const std::string op(1, c);
            if (state == AfterOperand) {
                // Equal precedence pops too, which makes the binary operators left-associative, ^
                // included: 8-3-2 is 3 and 2^3^2 is (2^3)^2 = 64.
                while (operators.StackSize() > 0 &&
                       Precedence(operators.GetPopValue()) >= Precedence(op)) {
                    popOperator();
                }
                operators.Push(op);
                state = AfterBinary;
            } else if (c == '-' && (state == Start || state == AfterBinary)) {
                // Pushed without popping: in 2*-3 the * must wait for its right operand, giving "2
                // 3 (-) * " and -6.
                operators.Push(std::string(kUnaryMinus));
                state = AfterUnary;
            } else if (c == '+' && (state == Start || state == AfterBinary)) {
                // A plus sign emits nothing, but the state still demands an operand after it.
                state = AfterUnary;
            } else {
                return fail("Operand expected", position);
            }
            ++i;
        } else if (IsDigit(c) || c == '.') {
            if (state == AfterOperand) {
                return fail("Operator expected", position);
            }
            std::size_t end = i;
            bool point = false;
            while (end < length && (IsDigit(expression[end]) || expression[end] == '.')) {
                if (expression[end] == '.') {
                    if (point) {
                        // Points at the second decimal point, not at the start of the number:
                        // 1.2.3 fails at position 4.
                        return fail("Multiple decimal points in operand", end + 1);
                    }
                    point = true;
                }
                ++end;
            }
            const std::string_view run = expression.substr(i, end - i);
            if (run == ".") {
                return fail("Invalid operand", position);
            }
            emit(run);
            state = AfterOperand;
            i = end;
        } else if (static_cast<unsigned char>(c) <= ' ') {
            // The state is kept, so "1 2" still fails for want of an operator. The unsigned
            // comparison matters where char is signed: bytes above 127 would be negative and pass
            // as blanks.
            ++i;
        } else {
            if (state == AfterOperand) {
                return fail("Operator expected", position);
            }
            if (!IsSymbolStart(c)) {
                return fail("Unexpected character encountered", position);
            }
            std::size_t end = i;
            while (end < length && IsSymbolChar(expression[end])) {
                ++end;
            }
            const std::string_view run = expression.substr(i, end - i);
            const auto symbol = symbols_.find(upper(run));
            if (symbol == symbols_.end()) {
                return fail("Undefined symbol: '" + std::string(run) + "'", position);
            }
            // A negative value goes out as one token, sign included, so with X = -3, X^2 is 9.
            emit(numberText(symbol->second));
            state = AfterOperand;
            i = end;
        }
    }

    // An empty or blank expression is still in Start and passes; its empty postfix evaluates to 0.
    if (state == AfterBinary || state == AfterUnary) {
        return fail("Operand expected", length + 1);
    }
    if (open > 0) {
        return fail(std::string("Closing ") + (open == 1 ? "paren" : "parenthesis") + " expected",
                    length + 1);
    }
    while (operators.StackSize() > 0) {
        popOperator();
    }
    return 0;
}

double CEval::EvaluatePostfix(std::string_view postfix) const {
    CStack<double> values;
    const auto pop = [&values] { return values.Pop(); };
    std::size_t i = 0;
    while (i < postfix.size()) {
        const std::size_t end = std::min(postfix.find(' ', i), postfix.size());
        const std::string_view token = postfix.substr(i, end - i);
        i = end + 1;
        if (token.empty()) {
            continue;
        }
        double number = 0;
        if (parseNumber(token, number)) {
            values.Push(number);
        } else if (token.size() == 1 && isOperator(token[0])) {
            // The right operand was pushed last and so comes off first: "7 2 - " gives 5, not -5.
            const double right = pop();
            const double left = pop();
            switch (token[0]) {
                case '+':
                    values.Push(checked(left + right));
                    break;
                case '-':
                    values.Push(checked(left - right));
                    break;
                case '*':
                    values.Push(checked(left * right));
                    break;
                case '/':
                    // Tested before dividing, so 0/0 also raises DivisionByZero rather than the
                    // NaN error of checked.
                    if (right == 0) {
                        platform_error::Raise(platform_error::DivisionByZero,
                                              "Brannoc.CEval.EvaluatePostfix");
                    }
                    values.Push(checked(left / right));
                    break;
                default:
                    values.Push(checked(std::pow(left, right)));
                    break;
            }
        } else if (token == kUnaryMinus) {
            values.Push(-pop());
        } else {
            throw automation::Error(library_error::FormulaUnknownToken,
                                    "Brannoc.CEval.EvaluatePostfix",
                                    "Bad token in Evaluate: " + std::string(token));
        }
    }
    return values.StackSize() == 0 ? 0 : pop();
}

double CEval::Evaluate(std::string_view expression) {
    std::string postfix;
    if (const int position = InfixToPostfix(expression, postfix); position != 0) {
        throw automation::Error(library_error::FormulaSyntax, "Brannoc.CEval.Evaluate",
                                errorText_ + " at position " + std::to_string(position));
    }
    return EvaluatePostfix(postfix);
}

}  // namespace brannoc
