#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvdesk {

// What the command states are made from, taken from the program at one moment. Plain values,
// so the states can be computed and tested without a window.

// An item of a branch. A fact that could not be read stays at its "no" value.
struct ItemFacts {
    // The device's type; none when the item's device cannot be reached.
    std::optional<std::int32_t> deviceType = {};
    std::int16_t numberOfOutputs = 0;
    bool powerSupplyKnown = false;
    bool first = true;  // the first item of its branch, or its branch cannot be reached
    bool last = true;   // the last item of its branch, or its branch cannot be reached
    std::int32_t mark = 0;
    bool locked = false;                 // the lock flag as stored, cables included
    std::int32_t powerMode = 0;          // 0 through, 1 input, 2 output
    std::array<bool, 8> legConnected{};  // legs 1 to 8 feed a branch
    std::array<bool, 8> legBlocked{};    // power blocked on legs 1 to 8
};

// The active branch: the branch of the most recently activated branch window.
struct BranchFacts {
    std::int32_t itemCount = 0;
    bool root = false;      // the branch is its own root
    bool nodeView = false;  // its window shows the node view
};

struct CommandFacts {
    // The item the item commands follow; none on the key-in row or without a branch window.
    std::optional<ItemFacts> item = {};
    std::optional<BranchFacts> branch = {};
    std::int32_t projectItemCount = 0;
    std::int32_t branchWindowCount = 0;
    // AutoCalc, AutoDesign, AutoEqualize, AutoPower, AutoTap: the switch numbers 1 to 5.
    std::array<bool, 5> autoSwitches{};
    // Tool windows 1 to 7 shown (item detail, level graph, overview, results, toolbox,
    // recycle bin, diagram).
    std::array<bool, 7> toolWindowVisible{};
    bool statusBar = false;
    bool insertMode = false;
    bool showComments = false;
    // The most recent files, the newest first; "" for an empty place.
    std::vector<std::string> recentFiles = {};
    // The "Files" preference: the number of recent files the File menu shows, minus one.
    std::int32_t files = 8;
};

}  // namespace orvdesk
