/*
 * Finds the block name of a symbol id by scanning a constant table of inclusive id ranges from the
 * top and building the name from the first range that holds the id. A range either shares one name
 * among its ids or numbers them through "%".
 */
#include "CodeForItem.h"

namespace welmar::CadBridge {
namespace {

struct Block {
    std::int32_t first;
    std::int32_t last;
    const char* name;  // "%" stands for the id's distance from `first`
};

// The ranges do not overlap, so their order does not affect the result; a new one must keep to
// that or stand before the range it overrides.
constexpr Block kBlocks[] = {
    {101, 101, "ORV_DSplit"},
    {102, 102, "ORV_DSplit3"},
    {103, 103, "ORV_DDC1"},
    {104, 104, "ORV_DEQ1"},
    {105, 105, "ORV_DSSpice"},
    {106, 106, "ORV_PPInsert"},
    {107, 107, "ORV_UGRiser"},
    {108, 108, "ORV_PStandby"},
    {109, 109, "ORV_PNStdby"},
    {110, 110, "ORV_PPowSup"},
    {111, 111, "ORV_Tap2"},
    {112, 112, "ORV_Tap4"},
    {113, 113, "ORV_Tap8"},
    {114, 114, "ORV_TAmp"},
    {115, 115, "ORV_TAmp1"},
    {116, 116, "ORV_TAmp2"},
    {117, 117, "ORV_TAmp3"},
    {118, 118, "ORV_FOptRcvr"},
    {119, 119, "ORV_FOptRcvr2"},
    {120, 120, "ORV_DLE1"},
    {121, 121, "ORV_DLE12"},
    {122, 122, "ORV_DLE2"},
    {123, 123, "ORV_DLE22"},
    {125, 134, "ORV_UserSym%"},
    {136, 136, "ORV_FFusSplc"},
    {137, 137, "ORV_FMechSplc"},
    {138, 138, "ORV_DLTerm"},
    {139, 139, "ORV_PHE"},
    {140, 140, "ORV_PHub"},
    {141, 141, "ORV_PPBlock"},
    // The down-facing directional coupler is drawn with the same block.
    {142, 142, "ORV_DDC1"},
    // Cables: one block per kind, whatever the colour; drops have none.
    {150, 157, "ORV_SFeed1"},
    {160, 167, "ORV_STrk1"},
    {170, 177, "ORV_SFiber"},
};

}  // namespace

std::string CodeForItem(std::int32_t symbol) {
    for (const Block& block : kBlocks) {
        if (symbol < block.first || symbol > block.last)
            continue;
        std::string name = block.name;
        // Numbering starts at 0: symbol 127 in the range from 125 becomes "ORV_UserSym2".
        if (const auto at = name.find('%'); at != std::string::npos)
            name.replace(at, 1, std::to_string(symbol - block.first));
        return name;
    }
    // Ids in the gaps, such as 124 or 135, end here.
    return {};
}

}  // namespace welmar::CadBridge
