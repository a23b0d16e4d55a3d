#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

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

// Runs `check(locale, numbers)` once in the designer's form of each locale the suite is tried in:
// the default one and a comma-decimal one. A locale the system lacks fails the test instead of
// letting it pass unseen.
template <typename Check>
void InEachDesignerLocale(Check check) {
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const DesignerNumberForm numbers(locale);
        if (!numbers.Installed()) {
            ADD_FAILURE() << "locale " << locale << " is not installed";
            continue;
        }
        check(locale, numbers);
    }
}

}  // namespace orvdesk::testing
