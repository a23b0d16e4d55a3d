/*
 * Describes television channel plans as constant tables and hands them out as read-only views. One
 * table names the plans; the other lists runs of equally wide channels, each tagged with a bit
 * mask of the plans it belongs to. Small builder functions fill in the fields that a family of
 * rows has in common. Rows of different plans are interleaved, so a plan is obtained by picking
 * the rows with its bit and keeping them in table order.
 */
#include "ChannelPlans.h"

#include <array>
#include <limits>

namespace fennick {
namespace {

// Marks a row that has no start frequency of its own. NaN compares unequal even to itself, so the
// marker can be detected with std::isnan but not with ==. The figures fit a run that carries on
// from the plan's previous row: FM BAND starts at 90 and has three channels of 6, which ends at
// 108; the two VHF MID channels then reach 120, where the next cable row starts.
constexpr double kGoesOn = std::numeric_limits<double>::quiet_NaN();

// Bit n stands for the plan with index n in kPlans, so renumbering a plan means moving its bit
// too. The combined masks let one row serve several plans: kCable covers indexes 0 to 2 and kUsa 0
// to 3.
constexpr unsigned kStandard = 1u << 0;
constexpr unsigned kIrc = 1u << 1;
constexpr unsigned kHrc = 1u << 2;
constexpr unsigned kOffAir = 1u << 3;
constexpr unsigned kCable = kStandard | kIrc | kHrc;
constexpr unsigned kUsa = kCable | kOffAir;
constexpr unsigned kEuropeBG = 1u << 4;
constexpr unsigned kItaly = 1u << 5;
constexpr unsigned kEasternEurope = 1u << 6;
constexpr unsigned kFrance = 1u << 7;
constexpr unsigned kSouthAfrica = 1u << 8;

constexpr std::array<ChannelPlanInfo, 10> kPlans{{
    {0, "&Standard (USA)", "Standard (USA)"},
    {1, "&IRC (USA)", "IRC (USA)"},
    {2, "&HRC (USA)", "HRC (USA)"},
    {3, "&Off-Air (USA)", "Off-Air (USA)"},
    {4, "Standard B + &G  (Europe)", "Standard B + G (Europe)"},
    {5, "Standard &B (Italy)", "Standard B (Italy)"},
    {6, "Standard &D (Eastern Europe)", "Standard D (E. Europe)"},
    {7, "Standard &L (France)", "Standard L (France)"},
    {8, "Standard I  (South &Africa)", "Standard I (South Africa)"},
    {9, "&FM Radio (USA)", "FM Radio (USA)"},
}};

constexpr std::array<const char*, 3> kIrcLow{"1 (A-8)", "5 (A-7)", "6 (A-6)"};
constexpr std::array<const char*, 3> kFm{"95 (A-5)", "96 (A-4)", "97 (A-3)"};
constexpr std::array<const char*, 2> kMid{"98 (A-2)", "99 (A-1)"};
constexpr std::array<const char*, 7> kRomanHigh{"VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Gives name lists of different lengths one common type. The span only points at the array, so the
// list has to outlive the segment, as the namespace-level arrays here do; a temporary array would
// leave it dangling.
template <std::size_t N>
constexpr std::span<const char* const> names(const std::array<const char*, N>& list) {
    return list;
}

constexpr std::array<const char*, 1> kA{"A"}, kB{"B"}, kC{"C"}, kD{"D"}, kE{"E"}, kF{"F"}, kG{"G"},
    kH{"H"};
constexpr std::array<const char*, 2> kH12{"H1", "H2"};
constexpr std::array<const char*, 1> kI{"I"}, kII{"II"}, kIII{"III"}, kIV{"IV"}, kV{"V"};

using R = ChannelRows;
using N = ChannelNames;

// Usa rows: {plans, title, start, Usa, 0, 0, 0, names...}
constexpr ChannelSegment usa(unsigned plans, const char* title, double start, ChannelNames kind,
                             int from, int to, const char* prefix = nullptr,
                             std::span<const char* const> list = {}) {
    // These rows are all 6 wide and leave both carrier offsets at 0.
    return {plans, title, start, R::Usa, 6, 0, 0, kind, from, to, prefix, list};
}
// The width is a parameter because it changes within a plan: the B + G rows are 7 wide up to the
// Superband and 8 from the Ext. Superband on.
constexpr ChannelSegment europe(unsigned plans, const char* title, double start, double width,
                                ChannelNames kind, int from, int to, const char* prefix = nullptr,
                                std::span<const char* const> list = {}) {
    return {plans, title, start, R::Europe, width, 0, 0, kind, from, to, prefix, list};
}
// The width is fixed at 8, and the row brings its own video and sound offsets. There is no prefix
// parameter, so a Prefixed row cannot be built with this function.
constexpr ChannelSegment france(unsigned plans, const char* title, double start, double video,
                                double sound, ChannelNames kind, int from, int to,
                                std::span<const char* const> list = {}) {
    return {plans, title, start, R::France, 8, video, sound, kind, from, to, nullptr, list};
}

// Order matters within a plan, since a kGoesOn row depends on the one before it. List rows leave
// from and to at 0 and take their channels from the names; the other kinds give an inclusive
// range. A gap in frequency needs a new row with its own start: Italy's D covers 174 to 181 but E
// begins at 182.5, whereas H ends at 216 and H1 and H2 simply go on. South Africa's channels 4 to
// 11 end at 174 + 8 x 8 = 238, and channel 13 starts one channel width later, at 246.
const std::array<ChannelSegment, 43> kSegments{{
    // 6 MHz plans of the USA
    usa(kStandard, "SUB BAND", 5.75, N::Prefixed, 7, 14, "T-"),
    usa(kUsa, "VHF LOW", 54, N::Plain, 2, 4),
    usa(kIrc | kHrc, nullptr, 72, N::List, 0, 0, nullptr, names(kIrcLow)),
    usa(kStandard | kOffAir, nullptr, 76, N::Plain, 5, 6),
    usa(kCable, "FM BAND", 90, N::List, 0, 0, nullptr, names(kFm)),
    usa(kCable, "VHF MID", kGoesOn, N::List, 0, 0, nullptr, names(kMid)),
    usa(kCable, nullptr, 120, N::Lettered, 14, 22),
    usa(kUsa, "VHF HIGH", 174, N::Plain, 7, 13),
    usa(kOffAir, "UHF", 470, N::Plain, 14, 69),
    usa(kCable, "VHF SUPER", 216, N::Lettered, 23, 36),
    usa(kCable, "HYPER BAND", 300, N::Lettered, 37, 78),
    usa(kCable, nullptr, kGoesOn, N::Plain, 79, 94),
    usa(kCable, nullptr, kGoesOn, N::Plain, 100, 158),
    // Standard B + G (Europe)
    europe(kEuropeBG, "Band I", 47, 7, N::Plain, 2, 4),
    europe(kEuropeBG, "Midband", 111, 7, N::Prefixed, 2, 10, "S"),
    europe(kEuropeBG, "Band III", kGoesOn, 7, N::Plain, 5, 12),
    europe(kEuropeBG, "Superband", kGoesOn, 7, N::Prefixed, 11, 20, "S"),
    europe(kEuropeBG, "Ext. Superband", 302, 8, N::Prefixed, 21, 38, "S"),
    europe(kEuropeBG, "Band IV", 470, 8, N::Plain, 21, 37),
    europe(kEuropeBG, "Band V", kGoesOn, 8, N::Plain, 38, 69),
    // Standard B (Italy)
    europe(kItaly, "Band I", 52.5, 7, N::List, 0, 0, nullptr, names(kA)),
    europe(kItaly, nullptr, 61, 7, N::List, 0, 0, nullptr, names(kB)),
    europe(kItaly, "Band II", 81, 7, N::List, 0, 0, nullptr, names(kC)),
    europe(kItaly, "Band III", 174, 7, N::List, 0, 0, nullptr, names(kD)),
    europe(kItaly, nullptr, 182.5, 7, N::List, 0, 0, nullptr, names(kE)),
    europe(kItaly, nullptr, 191, 7, N::List, 0, 0, nullptr, names(kF)),
    europe(kItaly, nullptr, 200, 7, N::List, 0, 0, nullptr, names(kG)),
    europe(kItaly, nullptr, 209, 7, N::List, 0, 0, nullptr, names(kH)),
    europe(kItaly, nullptr, kGoesOn, 7, N::List, 0, 0, nullptr, names(kH12)),
    // Standard D (E. Europe)
    france(kEasternEurope, "Band I", 48.5, 1.25, 7.75, N::List, 0, 0, names(kI)),
    france(kEasternEurope, nullptr, 58, 1.25, 7.75, N::List, 0, 0, names(kII)),
    france(kEasternEurope, nullptr, 76, 1.25, 7.75, N::List, 0, 0, names(kIII)),
    france(kEasternEurope, "Band II", 84, 1.25, 7.75, N::List, 0, 0, names(kIV)),
    france(kEasternEurope, nullptr, 92, 1.25, 7.75, N::List, 0, 0, names(kV)),
    france(kEasternEurope, "Band III", 174, 1.25, 7.75, N::List, 0, 0, names(kRomanHigh)),
    // Standard L (France): in Band I the sound carrier lies below the video carrier
    france(kFrance, "Band I", 49, 6.75, 0.25, N::Plain, 2, 2),
    france(kFrance, nullptr, 53.75, 6.75, 0.25, N::Plain, 3, 3),
    france(kFrance, nullptr, 57, 6.75, 0.25, N::Plain, 4, 4),
    france(kFrance, "Band III", 174.75, 1.25, 7.75, N::Plain, 5, 10),
    france(kFrance, "Band IV", 470, 1.25, 7.75, N::Plain, 21, 37),
    france(kFrance, "Band V", kGoesOn, 1.25, 7.75, N::Plain, 38, 69),
    // Standard I (South Africa): no channel 12, and 13 has carriers of its own
    france(kSouthAfrica, "Band III", 174, 1.25, 7.25, N::Plain, 4, 11),
    france(kSouthAfrica, nullptr, 246, 1.43, 7.43, N::Plain, 13, 13),
}};

}  // namespace

std::span<const ChannelPlanInfo> ChannelPlans() {
    return kPlans;
}

// The view covers the rows of all plans and refers to static storage, so it stays valid after the
// call and callers need no copy.
std::span<const ChannelSegment> ChannelSegments() {
    return kSegments;
}

}  // namespace fennick
