/*
 * Builds the tape as a growing list of rows whose last row is the blank one to be written next.
 * Writing fills that row with the readout and a code text found from the key and its modifiers,
 * then appends a fresh blank. The constructor and NewTape both leave 21 rows, so there is a last
 * row to write to at any time.
 */
#include "CalculatorTape.h"

#include <array>
#include <utility>

namespace fennick {
namespace {

struct CodeEntry {
    int code;
    const char* plain;
    const char* hyperbolic;
    const char* inverse;
    const char* both;
};

// The modifiers only matter for log, ln and the trigonometric keys; other keys show one text.
constexpr std::array<CodeEntry, 24> kTapeCodes{{
    {0, " + ", " + ", " + ", " + "},    {1, " x ", " x ", " x ", " x "},
    {2, " - ", " - ", " - ", " - "},    {3, " / ", " / ", " / ", " / "},
    {4, "   ", "   ", "   ", "   "},    {5, " ^ ", " ^ ", " ^ ", " ^ "},
    {6, " % ", " % ", " % ", " % "},    {101, "srt", "srt", "srt", "srt"},
    {102, "+/-", "+/-", "+/-", "+/-"},  {103, "sqr", "sqr", "sqr", "sqr"},
    {104, "1/x", "1/x", "1/x", "1/x"},  {105, "log", "log", "-lg", "-lg"},
    {106, "ln", "ln", "-ln", "-ln"},    {107, "Sin", "hSn", "iSn", "ihS"},
    {108, "Cos", "hCs", "iCs", "ihC"},  {109, "Tan", "hTn", "iTn", "ihT"},
    {201, " M+", " M+", " M+", " M+"},  {202, " M-", " M-", " M-", " M-"},
    {203, " MC", " MC", " MC", " MC"},  {204, " MR", " MR", " MR", " MR"},
    {1000, "-C-", "-C-", "-C-", "-C-"}, {1001, "   ", "   ", "   ", "   "},
    {1002, " = ", " = ", " = ", " = "}, {1003, "CNV", "CNV", "CNV", "CNV"},
}};

// The prefix keys exa (301) to atto (316), in key order.
constexpr std::array<const char*, 16> kPrefixCodes{"exa", "pet", "ter", "gig", "meg", "kil",
                                                   "hec", "dca", "dci", "cen", "mil", "mic",
                                                   "nan", "pic", "fem", "att"};

}  // namespace

CalculatorTape::CalculatorTape() : rows_(VisibleRows) {}

std::string CalculatorTape::CodeText(int code, bool inverse, bool hyperbolic) {
    // The prefix codes are consecutive, so the offset from 301 is the slot: 306 gives slot 5,
    // "kil". Modifiers play no part here.
    if (code >= 301 && code <= 316) {
        return kPrefixCodes[static_cast<std::size_t>(code - 301)];
    }
    for (const CodeEntry& entry : kTapeCodes) {
        if (entry.code == code) {
            // The combined case has to come first; otherwise Sin with both modifiers would give
            // "iSn" instead of "ihS".
            if (inverse && hyperbolic) {
                return entry.both;
            }
            if (inverse) {
                return entry.inverse;
            }
            return hyperbolic ? entry.hyperbolic : entry.plain;
        }
    }
    return "   ";
}

void CalculatorTape::TapeOut(const std::string& readout, int code, bool inverse, bool hyperbolic,
                             bool negative) {
    // On a new tape of 21 rows, a reset writes row 22 and leaves 23 rows, while any other code
    // writes row 21 and leaves 22.
    if (code == CodeReset) {
        rows_.emplace_back();
    }
    // Taken after the append above and not used after the one below, because growing the vector
    // can move its rows and invalidate the reference.
    TapeRow& line = rows_.back();
    line.text = readout + " " + CodeText(code, inverse, hyperbolic);
    line.red = negative;
    rows_.emplace_back();
}

void CalculatorTape::NewTape() {
    rows_.assign(VisibleRows, TapeRow{});
}

std::vector<std::string> CalculatorTape::PrintLines() const {
    std::vector<std::string> lines;
    // row counts from 1, hence the subscript row - 1. A new tape with just its reset line has 23
    // rows and gives four lines: two blanks, the reset line and the closing blank.
    for (std::size_t row = 20; row <= rows_.size(); ++row) {
        lines.push_back(rows_[row - 1].text);
    }
    return lines;
}

}  // namespace fennick
