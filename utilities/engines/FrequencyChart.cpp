/*
 * Builds the rows of a channel frequency grid for one plan, from a table of channel segments or,
 * for the FM plan, from a carrier formula. ShowSys drives it: it picks the segments whose mask
 * holds the plan, turns each into channel names and hands every name to the row builder that the
 * segment asks for. The three channel builders share edge_, the lower band edge of the next
 * channel, and each moves it on by one channel width, so segments and names have to be taken in
 * table order.
 */
#include "FrequencyChart.h"

#include <cmath>

#include <automation/Error.h>
#include <zemtra/PlainNumber.h>

#include "ChannelPlans.h"
#include "NumberFormat.h"

namespace fennick {
namespace {

constexpr int kHrcPlan = 2;

std::string shortest(float value) {
    return NumberFormat::Shown(zemtra::PlainNumber::ShortestSingle(value));
}

std::string frequency(double value) {
    return NumberFormat::Fixed(value, 2);
}

// Letters of the lettered channels: single letters from 14, doubled from 37, tripled from 63.
std::string letters(int channel) {
    // The highest range is tested first, since channel 63 would also pass the test for 37. Channel
    // 36 gives W, 37 gives AA, 62 gives ZZ and 63 gives AAA; below 14 or above 88 the result
    // leaves the alphabet.
    if (channel >= 63) {
        return std::string(3, static_cast<char>('A' + channel - 63));
    }
    if (channel >= 37) {
        return std::string(2, static_cast<char>('A' + channel - 37));
    }
    return std::string(1, static_cast<char>('A' + channel - 14));
}

// A list is taken as written, without looking at from and to; otherwise both ends count, so 5 to 7
// gives three names.
std::vector<std::string> channelNames(const ChannelSegment& segment) {
    std::vector<std::string> names;
    if (segment.names == ChannelNames::List) {
        for (const char* name : segment.list) {
            names.emplace_back(name);
        }
        return names;
    }
    for (int channel = segment.from; channel <= segment.to; ++channel) {
        switch (segment.names) {
            case ChannelNames::Lettered:
                names.push_back(std::to_string(channel) + " (" + letters(channel) + ")");
                break;
            case ChannelNames::Prefixed:
                names.push_back(segment.prefix + std::to_string(channel));
                break;
            default:
                names.push_back(std::to_string(channel));
                break;
        }
    }
    return names;
}

}  // namespace

std::string FrequencyChart::BandText(float lower, float upper) {
    return " " + shortest(lower) + "-" + shortest(upper);
}

void FrequencyChart::ShowSys(int plan) {
    // Cleared before the range check, so a refused plan leaves no old rows behind; plan_ and the
    // caption keep their former values then.
    rows_.clear();
    header_ = {};
    if (plan < 0 || plan >= PlanCount) {
        automation::platform_error::Raise(automation::platform_error::SubscriptOutOfRange,
                                          "Fennicks.frmFreqChart.ShowSys");
    }
    plan_ = plan;
    caption_ = std::string(CaptionPrefix) + ChannelPlans()[static_cast<std::size_t>(plan)].name;
    if (plan == FmPlan) {
        showFm();
    } else {
        // The fifth column gets its text from ad alone; adEurope and adFrance leave it blank.
        header_ = {"CHANNEL", "BANDWIDTH", "VIDEO", "SOUND", plan <= 3 ? "COLOR" : ""};
        for (const ChannelSegment& segment : ChannelSegments()) {
            // Bit n of the mask stands for plan n, so plan 2 tests for the value 4.
            if ((segment.plans & (1u << plan)) == 0) {
                continue;
            }
            if (segment.title != nullptr) {
                adTitle(segment.title);
            }
            // A start that is not a number means the segment carries on where the last one ended.
            // edge_ is not reset here, so the first segment a plan uses has to give a start.
            if (!std::isnan(segment.start)) {
                edge_ = static_cast<float>(segment.start);
            }
            for (const std::string& name : channelNames(segment)) {
                switch (segment.rows) {
                    case ChannelRows::Usa:
                        ad(name);
                        break;
                    case ChannelRows::Europe:
                        adEurope(name, static_cast<float>(segment.width));
                        break;
                    case ChannelRows::France:
                        adFrance(name, static_cast<float>(segment.video),
                                 static_cast<float>(segment.sound));
                        break;
                }
            }
        }
    }
    for (ChartRow& row : rows_) {
        row.bold[0] = true;
    }
}

void FrequencyChart::ad(const std::string& name) {
    // With an edge of 54 the HRC plan starts its band at 52.75 and ends it at 58.75, with carriers
    // at 54.00, 58.50 and 57.58; the next channel still counts from 60.
    const float s = plan_ == kHrcPlan ? edge_ - 1.25f : edge_;
    ChartRow& row = rows_.emplace_back();
    row.lower = s;
    row.upper = s + 6.0f;
    row.numbers[2] = static_cast<double>(s) + 1.25;
    row.numbers[3] = static_cast<double>(s) + 5.75;
    row.numbers[4] = static_cast<double>(s) + 4.83;
    row.cells = {name, BandText(*row.lower, *row.upper), frequency(*row.numbers[2]),
                 frequency(*row.numbers[3]), frequency(*row.numbers[4])};
    edge_ += 6.0f;  // from the unshifted edge, so the HRC shift does not add up
}

void FrequencyChart::adEurope(const std::string& name, float width) {
    ChartRow& row = rows_.emplace_back();
    row.lower = edge_;
    // The upper edge and the step follow the width, while the carriers keep fixed distances from
    // the lower edge: 100 with a width of 7 ends at 107, with carriers at 101.25 and 106.75.
    row.upper = edge_ + width;
    row.numbers[2] = static_cast<double>(edge_) + 1.25;
    row.numbers[3] = static_cast<double>(edge_) + 6.75;
    row.cells = {name, BandText(*row.lower, *row.upper), frequency(*row.numbers[2]),
                 frequency(*row.numbers[3]), ""};
    edge_ += width;
}

void FrequencyChart::adFrance(const std::string& name, float video, float sound) {
    ChartRow& row = rows_.emplace_back();
    row.lower = edge_;
    row.upper = edge_ + 8.0f;
    // Both offsets count from the lower edge and are added in single precision before widening,
    // unlike in the other two builders.
    row.numbers[2] = static_cast<double>(edge_ + video);
    row.numbers[3] = static_cast<double>(edge_ + sound);
    row.cells = {name, BandText(*row.lower, *row.upper), frequency(*row.numbers[2]),
                 frequency(*row.numbers[3]), ""};
    edge_ += 8.0f;
}

void FrequencyChart::adTitle(const std::string& text) {
    ChartRow& row = rows_.emplace_back();
    row.title = true;
    row.cells[2] = text;
    row.bold[2] = true;
    row.background = ChartRow::TitleBackground;
    row.foreground = ChartRow::TitleText;
}

void FrequencyChart::showFm() {
    header_ = {"CHANNEL", "CARRIER", "", "CHANNEL", "CARRIER"};
    for (int n = 1; n <= FmRows; ++n) {
        ChartRow& row = rows_.emplace_back();
        const double left = FmBase + FmStep * n;
        // Each row holds channel n and the one FmRows further on, so the plan reads down the left
        // half and then down the right.
        const double right = FmBase + FmStep * (n + FmRows);
        row.numbers = {n, left, std::nullopt, n + FmRows, right};
        row.cells = {std::to_string(n), NumberFormat::Fixed(left, 1, 2), "",
                     std::to_string(n + FmRows), NumberFormat::Fixed(right, 1, 2)};
        // The second channel number of the row; ShowSys makes the first one bold.
        row.bold[3] = true;
        row.background = n % 2 == 1 ? ChartRow::FmOddBackground : ChartRow::White;
    }
}

}  // namespace fennick
