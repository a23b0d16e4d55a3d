#pragma once

#include <clocale>
#include <string>

#include <zemtra/testing/ProgramLocale.h>

#include "shell/MainProgram.h"

namespace orvdesk::testing {

// The designer's form of numbers under `locale` for as long as it lives, as at a start there:
// the C library's locale as the program's start sets it, and the program's decimal mark. Those
// before come back at its end, also when a failed check ends the test early.
class DesignerNumberForm {
  public:
    explicit DesignerNumberForm(const char* locale)
        : separator_(MainProgram::DecimalSeparator), program_(locale) {
        if (program_.Installed())
            MainProgram::DecimalSeparator = std::localeconv()->decimal_point;
    }
    ~DesignerNumberForm() { MainProgram::DecimalSeparator = separator_; }
    DesignerNumberForm(const DesignerNumberForm&) = delete;
    DesignerNumberForm& operator=(const DesignerNumberForm&) = delete;

    // False when the system has no such locale: nothing was changed.
    bool Installed() const { return program_.Installed(); }
    bool Comma() const { return MainProgram::DecimalSeparator == ","; }

  private:
    std::string separator_;
    zemtra::testing::ProgramLocale program_;
};

}  // namespace orvdesk::testing
