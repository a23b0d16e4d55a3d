/*
 * Checks formula evaluation from infix text through postfix to a number. Tables of formulas fix
 * the results and, for bad input, the exact number and message of the automation::Error raised.
 * Symbols come from the table set beforehand with SetSymbolTable. The last test runs the two
 * stages, InfixToPostfix and EvaluatePostfix, one by one.
 */
#include <model/CEval.h>
#include <model/CStack.h>

#include <automation/Error.h>
#include <gtest/gtest.h>

namespace brannoc {
namespace {

TEST(CEvalTest, ValuesFollowPrecedenceAndAssociativity) {
    CEval eval;
    eval.SetSymbolTable({{"CLOSS550", 12.5}, {"closs50", 2.5}, {"TOACTIVE", -40}});
    // Equal operators group from the left, ^ included: 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 2 ^ 9. A sign
    // binds tighter than ^, so -2 ^ 2 is 4. Symbol names match in any letter case, and a blank
    // formula gives 0.
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"CLOSS550 - CLOSS50", 10},
        {"closs550", 12.5},
        {"-3 + +4", 1},
        {"2 - -3", 5},
        {"8 / 2 / 2", 2},
        {"2 ^ 3 ^ 2", 64},
        {"-2 ^ 2", 4},
        {"-(2 + 3) * 2", -10},
        {"1. + .5", 1.5},
        {"toactive / 8", -5},
        {"2*(3+4)", 14},
        {"", 0},
        {"   ", 0},
    };
    for (const auto& tc : cases) {
        EXPECT_DOUBLE_EQ(eval.Evaluate(tc.formula), tc.value) << tc.formula;
    }
}

TEST(CEvalTest, SyntaxErrorsNameTheirPosition) {
    CEval eval;
    eval.SetSymbolTable({{"CLOSS550", 1}});
    // Positions count from 1 and may lie one past the end: "3 +" has three characters and fails at
    // 4.
    const struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"CLOSS999", "Undefined symbol: 'CLOSS999' at position 1"},
        {"2 * (3 + 4", "Closing paren expected at position 11"},
        {"((1", "Closing parenthesis expected at position 4"},
        {"3 +", "Operand expected at position 4"},
        {"3 4", "Operator expected at position 3"},
        {"1.2.3", "Multiple decimal points in operand at position 4"},
        {". + 1", "Invalid operand at position 1"},
        {"1 ) ", "Closing parenthesis without matching open parenthesis at position 3"},
        {"#", "Unexpected character encountered at position 1"},
        {"()", "Operand expected at position 2"},
        {"* 2", "Operand expected at position 1"},
        {"- -2", "Operand expected at position 3"},
        {"2 CLOSS550", "Operator expected at position 3"},
        {"2 (1)", "Operator expected at position 3"},
    };
    for (const auto& tc : cases) {
        try {
            eval.Evaluate(tc.formula);
            ADD_FAILURE() << tc.formula << " evaluated";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), 0x800403E9u) << tc.formula;
            EXPECT_EQ(e.Description(), tc.message) << tc.formula;
        }
    }
}

TEST(CEvalTest, ArithmeticAndTokenErrorsReachTheCaller) {
    CEval eval;
    // The postfix is passed in directly, so the evaluator's own errors show: "1 +" finds the stack
    // empty when it needs a second operand, and 10 to the power 400 exceeds a double.
    const struct {
        const char* postfix;
        std::uint32_t number;
        const char* message;
    } cases[] = {
        {"1 0 /", 11, "Division by zero"},
        {"10 400 ^", 6, "Overflow"},
        {"1 2 %", 0x800403EA, "Bad token in Evaluate: %"},
        {"1 +", 0x800403F3, "Pop method invoked on empty stack"},
    };
    for (const auto& tc : cases) {
        try {
            eval.EvaluatePostfix(tc.postfix);
            ADD_FAILURE() << tc.postfix << " evaluated";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.Number(), tc.number) << tc.postfix;
            EXPECT_EQ(e.Description(), tc.message) << tc.postfix;
        }
    }
    try {
        CStack<double>().GetPopValue();
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.Number(), 0x800403F4u);
        EXPECT_EQ(e.Description(), "GetPopValue method invoked on empty stack");
    }
}

TEST(CEvalTest, PostfixKeepsSymbolValuesExact) {
    CEval eval;
    eval.SetSymbolTable({{"IN550", 0.1}});
    std::string postfix;
    ASSERT_EQ(eval.InfixToPostfix("IN550 * 3 + -1", postfix), 0);
    // 0.1 needs 17 significant digits to read back as the same double. The sign of -1 becomes (-),
    // which keeps it apart from a subtraction.
    EXPECT_EQ(postfix, "0.10000000000000001 3 * 1 (-) + ");
    EXPECT_DOUBLE_EQ(eval.EvaluatePostfix(postfix), 0.1 * 3 - 1);
}

}  // namespace
}  // namespace brannoc
