#pragma once

#include <clocale>
#include <string>

#include "shell/MainProgram.h"

namespace orvdesk::testing {

// The designer's form of numbers under `locale` for as long as it lives, as at a start there:
// the C library's numbers and the program's decimal mark. Those before come back at its end,
// also when a failed check ends the test early.
class DesignerNumberForm {
  public:
    explicit DesignerNumberForm(const char* locale)
        : separator_(MainProgram::DecimalSeparator),
          numeric_(std::setlocale(LC_NUMERIC, nullptr)),
          installed_(std::setlocale(LC_NUMERIC, locale) != nullptr) {
        if (installed_)
            MainProgram::DecimalSeparator = std::localeconv()->decimal_point;
    }
    ~DesignerNumberForm() {
        std::setlocale(LC_NUMERIC, numeric_.c_str());
        MainProgram::DecimalSeparator = separator_;
    }
    DesignerNumberForm(const DesignerNumberForm&) = delete;
    DesignerNumberForm& operator=(const DesignerNumberForm&) = delete;

    // False when the system has no such locale: nothing was changed.
    bool Installed() const { return installed_; }
    bool Comma() const { return MainProgram::DecimalSeparator == ","; }

  private:
    std::string separator_;
    std::string numeric_;
    bool installed_;
};

}  // namespace orvdesk::testing
