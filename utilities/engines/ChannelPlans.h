#pragma once

#include <span>

namespace fennick {

// One of the ten channel plans of the frequency chart.
struct ChannelPlanInfo {
    int index;
    const char* menuCaption;
    const char* name;  // for the window caption
};

// How a run of channel names is spelled.
enum class ChannelNames {
    Plain,     // the number: "7"
    Lettered,  // the number and its letters: "14 (A)", "37 (AA)", "63 (AAA)"
    Prefixed,  // a prefix and the number: "T-7", "S21"
    List,      // the names given one by one
};

// Which row builder makes a segment's rows.
enum class ChannelRows {
    Usa,     // 6 MHz with video, sound and colour carriers (HRC shifted down 1.25 MHz)
    Europe,  // video and sound carriers, a given width
    France,  // 8 MHz with freely placed video and sound carriers
};

// A run of channels of one or more plans, built channel after channel from a lower band edge.
struct ChannelSegment {
    unsigned plans;     // bit i set: the segment belongs to plan i
    const char* title;  // a block title row before the channels; null for none
    double start;       // the lower edge of the first channel; NaN: goes on from the last row
    ChannelRows rows;
    double width;  // Europe rows
    double video;  // France rows: carrier offsets from the lower edge
    double sound;
    ChannelNames names;
    int from;
    int to;
    const char* prefix;
    std::span<const char* const> list;
};

// The plans in menu order.
std::span<const ChannelPlanInfo> ChannelPlans();
// Every segment of plans 0 to 8, in chart order; the FM plan (9) is laid out on its own.
std::span<const ChannelSegment> ChannelSegments();

// The FM plan's two-column layout: rows 1 to 50 hold channel n and n + 50.
inline constexpr int FmPlan = 9;
inline constexpr int FmRows = 50;
inline constexpr double FmBase = 87.9;
inline constexpr double FmStep = 0.2;

}  // namespace fennick
