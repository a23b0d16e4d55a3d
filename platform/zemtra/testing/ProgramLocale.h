#pragma once

#include <clocale>
#include <string>

namespace zemtra::testing {

// The C library's locale set to `name` for as long as this lives, as a Qt program sets it from
// the environment when it starts; the locale before comes back at its end, also when a failed
// check ends the test early. Tests of what is stored or handed on run their engines inside one,
// under a comma-decimal locale, to show that nothing they write or read follows it.
class ProgramLocale {
  public:
    explicit ProgramLocale(const char* name)
        : before_(std::setlocale(LC_ALL, nullptr)), installed_(std::setlocale(LC_ALL, name)) {}
    ~ProgramLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    ProgramLocale(const ProgramLocale&) = delete;
    ProgramLocale& operator=(const ProgramLocale&) = delete;

    // False when the system has no such locale (scripts/install-deps.sh installs de_DE.UTF-8):
    // nothing was changed, and the test should skip.
    bool Installed() const { return installed_ != nullptr; }

  private:
    std::string before_;
    const char* installed_;
};

}  // namespace zemtra::testing
