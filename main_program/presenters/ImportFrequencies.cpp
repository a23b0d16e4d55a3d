/*
 * Carries four whole numbers between text boxes and the stored settings. The order of kKeys ties
 * each text to its setting, so both arrays must keep it. Read supplies each entry's fallback,
 * whereas Write stores what LeadingNumber makes of the text, so a box without a number is stored
 * as 0.
 */
#include "ImportFrequencies.h"

#include <cctype>
#include <charconv>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>
#include <zemtra/ZemtraUtil.h>

#include "shell/MainProgram.h"
#include "shell/ProgramSection.h"

namespace orvdesk::import_frequencies {

std::int32_t LeadingNumber(const std::string& text, char decimalMark) {
    std::string compact;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    // sign, digits, one decimal mark, then an exponent only when digits follow it
    std::size_t i = 0;
    std::string number;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-'))
        number += compact[i++];
    bool digits = false;
    while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
        number += compact[i++];
        digits = true;
    }
    if (i < compact.size() && compact[i] == decimalMark) {
        number += '.';
        ++i;
        while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
            number += compact[i++];
            digits = true;
        }
    }
    // A lone sign or decimal mark ends here. Past this point the number holds at least one digit,
    // which the call to front() below relies on.
    if (!digits)
        return 0;
    if (i < compact.size() && (compact[i] == 'e' || compact[i] == 'E')) {
        // The exponent is gathered separately and joined only once a digit has followed: "3e2"
        // reads as 300, while "3e+" reads as 3.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-'))
            exponent += compact[j++];
        const std::size_t first = j;
        while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j])))
            exponent += compact[j++];
        if (j > first)
            number += exponent;
    }
    // from_chars reads "." whatever the process's locale; ToLong rounds halves to even and
    // raises Overflow beyond the 32-bit range.
    double value = 0;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const char* begin = number.data() + (number.front() == '+' ? 1 : 0);
    if (std::from_chars(begin, number.data() + number.size(), value).ec ==
        std::errc::result_out_of_range)
        automation::platform_error::Raise(automation::platform_error::Overflow,
                                          "Orvdesk.frmDAGetOptions");
    return zemtra::ZemtraUtil::ToLong(value);
}

std::array<std::string, 4> Read(const zemtra::ZemtraSettings& settings) {
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        texts[i] =
            std::to_string(settings.ReadNumber(kProgramSection, kKeys[i].key, kKeys[i].fallback));
    return texts;
}

void Write(zemtra::ZemtraSettings& settings, const std::array<std::string, 4>& texts,
           char decimalMark) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        // The try covers the parsing too: a number that is too large leaves its setting unwritten
        // and the remaining ones are still stored.
        try {
            settings.WriteNumber(kProgramSection, kKeys[i].key,
                                 LeadingNumber(texts[i], decimalMark), true);
        } catch (...) {
            MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.frmSpecify.Unload");
        }
    }
}

}  // namespace orvdesk::import_frequencies
