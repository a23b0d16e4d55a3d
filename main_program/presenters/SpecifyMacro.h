#pragma once

#include <string>
#include <vector>

namespace orvdesk {

class AppClass;

// The parameter text of the macro dialog as the list handed to the engine: pieces between
// commas, spaces kept; two commas in a row give an empty piece, a comma at the end adds none,
// and an empty text gives one empty piece.
std::vector<std::string> SplitMacroParameters(const std::string& text);

// What the macro dialog's Execute does: runs the named function of set 1 or 2 and shows the
// engine's message, titled with its source, when the run fails. A set without an engine runs
// nothing and shows nothing. Either way the dialog closes afterwards.
class SpecifyMacroPresenter {
  public:
    explicit SpecifyMacroPresenter(AppClass& app) : app_(app) {}

    void Execute(int setNumber, const std::string& macro, const std::string& parameters);

  private:
    AppClass& app_;
};

}  // namespace orvdesk
