#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <automation/Currency.h>

namespace brannoc {
class DAProject;
struct daLevel;
}  // namespace brannoc

namespace orvdesk {

// The raw-data pages of an imported project: Parameters, Actives, Taps, Couplers, Cables. Each
// line is a label, a fill of underscores to column 27 and the value, ending in CR LF. A line
// whose value cannot be produced is logged under "Orvdesk.frmDAImport.Display" and left out.
class DARawDataPages {
  public:
    using Pages = std::array<std::string, 5>;

    // `decimalMark` is the locale's, used in every number shown.
    explicit DARawDataPages(char decimalMark = '.') : decimal_(decimalMark) {}

    // A null project makes every line fail (each one logged), as a missing spec object would.
    Pages Build(const std::shared_ptr<const brannoc::DAProject>& da) const;

    // The code of active slot 1..50; nothing outside.
    static std::optional<std::string> ActiveCode(std::int32_t index);
    static std::string Line(const std::string& label, const std::string& value);
    // "00.0000": at least two integer digits, four decimals, a leading minus when negative.
    std::string Fixed(automation::Currency value) const;
    std::string Levels(const brannoc::daLevel& levels) const;
    // The words of a cable's connector bit mask ("LE Amp ").
    static std::string ConnectorWords(std::int32_t mask);

  private:
    std::string plain(automation::Currency value) const;

    char decimal_;
};

}  // namespace orvdesk
