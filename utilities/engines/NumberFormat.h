#pragma once

#include <string>
#include <string_view>

namespace fennick {

// The text forms of numbers that the calculators show and keep, and the reading of them back.
//
// Two kinds of text, never mixed up:
// - kept texts (the calculator's entry, conversion values, files and settings) always use "." as
//   the decimal mark and no grouping, whatever the user's locale, so they read back anywhere;
// - shown texts (readout, memory labels, tape, grids, entry fields) use the user's decimal and
//   group separators, chosen once with FollowLocale or UseSeparators.
// No text depends on the C library's locale, which Qt sets from the environment at start-up.
class NumberFormat {
  public:
    // The user's separators from the named locale ("" for the one the environment names).
    // Answers false and keeps the current separators when the locale is not installed.
    static bool FollowLocale(const std::string& name);
    static void UseSeparators(char decimal, char group);
    static char DecimalSeparator();
    static char GroupSeparator();

    // Kept forms. Up to 15 significant digits, exponent form for large and small magnitudes
    // ("1E+16").
    static std::string GeneralForm(double value);
    // The same digits with one leading blank before a value that is not negative (" 3.14").
    static std::string SignedBlankForm(double value);
    // The general form's digits written out without an exponent ("0.000005" for "5E-06").
    static std::string DecimalForm(double value);
    // A fixed number of decimals, no grouping, "." as the decimal mark.
    static std::string KeptFixed(double value, int decimals);

    // Shown forms. The calculator's display form: grouped digits, the decimal mark always shown,
    // at most `width` significant digits and never more than the 15 of the general form, and the
    // exponent form beyond 10^width or below 10^(1-width).
    static std::string NumToFixLenString(double value, int width);
    // A fixed number of decimals without grouping ("##0.00" for 2, "#00.0" with minWhole 2);
    // a value that rounds to zero never shows a minus sign.
    static std::string Fixed(double value, int decimals, int minWholeDigits = 1);
    // A kept text ("." decimal, "," groups) with the user's separators, and back.
    static std::string Shown(std::string_view keptText);
    static std::string Kept(std::string_view shownText);

    // A kept text as a number: blanks and "," groups are ignored, and the texts of a number being
    // started ("",
    // "-", ".", "-.") read as 0. Anything else that is no number raises error 13.
    static double ReadDouble(std::string_view text);
    static float ReadSingle(std::string_view text);
    // A number as the user's locale writes it, what a designer pastes: blanks and line breaks
    // around it (a spreadsheet cell copied ends in one), a sign,
    // the whole digits with the locale's group separator between thousands only (a locale that
    // groups with a blank may use any blank or no-break space there), the locale's decimal mark,
    // an exponent. Anything else, the other convention's mark included, raises error 13, so that
    // "2,5" under English is no 25 and "2.500" under German no 2.5.
    static double ReadShown(std::string_view text);
    // A memory label as stored, whichever locale wrote it: "." and
    // "," are both decimal marks. Where both occur, the last one is the mark and the other
    // groups ("1.234,5", "1,234.5"); where only one occurs, once, it is the mark ("1,5", "2.500"
    // is 2.5); repeated alone, it groups ("1.234.567"). Blanks are ignored, and the texts of a
    // number being started read as 0, as in ReadDouble. Anything else raises error 13.
    static double ReadEitherMark(std::string_view text);
};

}  // namespace fennick
