#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace brannoc {

class BranchItem;
class Project;
struct CableTotals;

// The formula evaluator of a project: short arithmetic expressions over numbers and named
// symbols (the pad and equalizer formulas of actives). Numbers are written with "." as the
// decimal mark on every machine, so a formula means the same wherever the design is opened.
class CEval {
  public:
    void SetProject(const std::shared_ptr<brannoc::Project>& project) { project_ = project; }

    // The symbols of one item's cascade: the losses of `totals` and the item's input and its
    // device's minimum input level, by frequency in MHz, and the two lengths. Replaces the whole
    // table; a value that cannot be read leaves its symbol out. Never fails.
    void SetSymbols(const CableTotals& totals, const BranchItem& item);
    // Symbol names are matched in upper case.
    void SetSymbolTable(std::map<std::string, double> symbols);
    const std::map<std::string, double>& SymbolTable() const { return symbols_; }

    // Parses and evaluates. A syntax error raises 0x800403E9 with its message and 1-based
    // position; arithmetic errors raise the platform's division-by-zero, overflow or
    // invalid-argument errors.
    double Evaluate(std::string_view expression);

    // Infix to postfix: 0, or the position of the error, whose message ErrorText() then holds.
    int InfixToPostfix(std::string_view expression, std::string& postfix);
    // Evaluates postfix text of tokens separated by blanks; an unknown token raises 0x800403EA.
    double EvaluatePostfix(std::string_view postfix) const;
    static int Precedence(std::string_view token);
    static bool IsSymbolStart(char c);
    static bool IsSymbolChar(char c);

    const std::string& ErrorText() const { return errorText_; }

  private:
    std::weak_ptr<brannoc::Project> project_;
    std::map<std::string, double> symbols_;
    std::string errorText_;
};

}  // namespace brannoc
