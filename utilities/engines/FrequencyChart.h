#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fennick {

// One row of the chart grid as the window shows it: five cell texts, the numbers behind them,
// and the row's look.
struct ChartRow {
    static constexpr std::uint32_t White = 0xFFFFFF;
    static constexpr std::uint32_t Black = 0x000000;
    static constexpr std::uint32_t TitleBackground = 0xE0E0E0;
    static constexpr std::uint32_t TitleText = 0xFF0000;  // blue, in blue-green-red order
    static constexpr std::uint32_t FmOddBackground = 0xF0F0F0;

    bool title = false;
    std::array<std::string, 5> cells;
    // The number each cell shows, when it shows one (carriers; the FM plan's channels too).
    std::array<std::optional<double>, 5> numbers;
    // The band edges of column 2.
    std::optional<float> lower;
    std::optional<float> upper;
    std::uint32_t background = White;
    std::uint32_t foreground = Black;
    std::array<bool, 5> bold{};
};

// The channel frequency chart: the rows of one of the ten plans, built channel after channel
// from a running lower band edge.
class FrequencyChart {
  public:
    static constexpr int PlanCount = 10;
    static constexpr const char* CaptionPrefix = "CATV Frequency Chart - ";

    // Rebuilds the chart for `plan` (0 to 9). A plan outside that range raises error 9 and
    // leaves the chart empty.
    void ShowSys(int plan);

    int Plan() const { return plan_; }
    const std::string& Caption() const { return caption_; }
    const std::array<std::string, 5>& Header() const { return header_; }
    const std::vector<ChartRow>& Rows() const { return rows_; }

    // The band text of column 2: a blank, the edges in their shortest single-precision text.
    static std::string BandText(float lower, float upper);

  private:
    void ad(const std::string& name);
    void adEurope(const std::string& name, float width);
    void adFrance(const std::string& name, float video, float sound);
    void adTitle(const std::string& text);
    void showFm();

    int plan_ = 0;
    float edge_ = 0;  // the running lower edge, kept in single precision as the chart always was
    std::string caption_;
    std::array<std::string, 5> header_;
    std::vector<ChartRow> rows_;
};

}  // namespace fennick
