/*
 * Fills the toolbar's symbol bands from fixed rows and, for the Design band, from a catalogue as
 * well. BuildBand sends rows through pAddBtn and catalogue symbols through pAddCadItem; both get a
 * tool from toolFor, fill it in while toolsBuilt_ is false, and hand it to the sink. Once
 * toolsBuilt_ is true, the same keys must find the tools made before, so the first build has to
 * cover every row and symbol that a later one places.
 */
#include "SymbolTools.h"

#include <brannoc/Brannoc.h>

#include <automation/Error.h>

#include "SymbolButtonTable.h"
#include "controller/CodeForItem.h"
#include "platform/BridgeErrors.h"

namespace welmar {
namespace {

constexpr const char* kDesign = "Design";

bool BeginsWithUser(const std::string& name) {
    return name.rfind("User", 0) == 0;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The Baseline taps are drawn with their own blocks, named like the plain ones with "_BTap".
std::string BaselineCode(std::string code) {
    // The search resumes 5 characters on, just past the "_BTap" written: "A_Tap_Tap" becomes
    // "A_BTap_BTap".
    for (auto at = code.find("_Tap"); at != std::string::npos; at = code.find("_Tap", at + 5))
        code.replace(at, 4, "_BTap");
    return code;
}

// The \x1f keeps the fields apart, so band "A" with caption "BC" and band "AB" with caption "C"
// give different keys. The leading word keeps rows from colliding with symbols, which share
// idByRow_.
std::string RowKey(const std::string& band, const std::string& caption, const std::string& code) {
    return "row\x1f" + band + "\x1f" + caption + "\x1f" + code;
}

std::string SymbolKey(const std::string& name) {
    return "symbol\x1f" + name;
}

// Keeps a failure inside one step: what it throws is logged and the caller goes on. A variable the
// step had not yet set keeps its earlier value, so callers must allow for that.
template <typename Step>
void Run(const char* source, Step&& step) {
    try {
        step();
    } catch (...) {
        CadBridge::LogError(source);
    }
}

}  // namespace

SymbolTools::SymbolTools() : SymbolTools([] { return std::make_shared<brannoc::CadItems>(); }) {}

SymbolTools::SymbolTools(CatalogueFactory catalogue) : catalogue_(std::move(catalogue)) {}

// The name asked for only selects the rows. Where they land follows from the band text in the
// rows, which pAddBtn remembers in currentBand_.
void SymbolTools::BuildBand(const std::string& band, BandSink& sink) {
    const auto addRows = [&](std::span<const ButtonRow> rows) {
        for (const ButtonRow& row : rows)
            pAddBtn(row.picture, std::string(row.caption), std::string(row.code), row.beginGroup,
                    std::string(row.band), sink);
    };
    if (band == "Base") {
        addRows(BaseRows());
    } else if (band == "Strand") {
        addRows(StrandRows());
    } else if (band == kDesign) {
        fillDesign(sink);
    }
}

void SymbolTools::fillDesign(BandSink& sink) {
    const auto addRows = [&](std::span<const ButtonRow> rows) {
        for (const ButtonRow& row : rows)
            pAddBtn(row.picture, std::string(row.caption), std::string(row.code), row.beginGroup,
                    std::string(row.band), sink);
    };
    // These rows come first because they name the band. The later runs, whose rows leave it empty,
    // rely on currentBand_ still holding it; pAddCadItem does not change it.
    addRows(DesignCableRows());

    // A working copy of the catalogue, so that each group takes its symbols out of the later
    // groups' way.
    std::vector<std::shared_ptr<brannoc::CadItem>> list;
    Run(kLoadSource, [&] {
        const std::shared_ptr<brannoc::CadItems> items = catalogue_();
        for (const auto& item : *items)
            list.push_back(item);
    });

    // One pass over what is left: `take` places a symbol or not; whatever `considers` accepts
    // leaves the list for the later passes.
    const auto pass = [&](auto considers, auto place, bool remove) {
        Run(kLoadSource, [&] {
            std::vector<std::shared_ptr<brannoc::CadItem>> left;
            for (const auto& item : list) {
                if (!considers(*item)) {
                    left.push_back(item);
                    continue;
                }
                place(*item);
                if (!remove)
                    left.push_back(item);
            }
            // Reached only when the whole pass ran. After a throw, list still holds everything it
            // had before the pass, placed symbols included.
            list = std::move(left);
        });
    };
    const auto usableWith = [](brannoc::orvdDeviceTypeEnum type) {
        return [type](const brannoc::CadItem& item) {
            return item.UseWithType(type) && !BeginsWithUser(item.Name());
        };
    };
    const auto placeIn = [&](int group) {
        return
            [this, group, &sink](const brannoc::CadItem& item) { pAddCadItem(item, group, sink); };
    };

    // The order decides where a symbol usable with several types goes: one accepted here as active
    // is gone from list before the coupler pass.
    pass(usableWith(brannoc::orvdDeviceTypeActive), placeIn(1), true);
    addRows(DesignDataBlockRows());
    // The second equaliser and the risers have buttons elsewhere or none at all.
    pass(
        usableWith(brannoc::orvdDeviceTypeCoupler),
        [&](const brannoc::CadItem& item) {
            // The symbols skipped here leave list too, since the type test accepted them, so the
            // tap and power supply passes do not place them either.
            if (item.Name() != "EQ2" && !Contains(item.Name(), "Riser"))
                pAddCadItem(item, 2, sink);
        },
        true);
    pass(usableWith(brannoc::orvdDeviceTypeTap), placeIn(3), true);
    pass(usableWith(brannoc::orvdDeviceTypePowerSupply), placeIn(4), true);
    addRows(DesignPowerRows());
    pass([](const brannoc::CadItem& item) { return BeginsWithUser(item.Name()); }, placeIn(5),
         false);
}

// During the first build each call makes a new tool with the next id, starting at 1, without
// looking the key up. Later calls only look up, and an unknown key throws for the caller's Run to
// log. The pointer stays valid as tools are added, because std::map does not move its elements.
SymbolTool* SymbolTools::toolFor(const std::string& rowKey, const char* source) {
    if (!toolsBuilt_) {
        ++toolCount_;
        idByRow_[rowKey] = toolCount_;
        SymbolTool& tool = tools_[toolCount_];
        tool.id = toolCount_;
        return &tool;
    }
    const auto found = idByRow_.find(rowKey);
    if (found == idByRow_.end())
        throw automation::Error(automation::platform_error::InvalidProcedureCall, source,
                                "No symbol button was made for this row at the first build");
    return &tools_.at(found->second);
}

void SymbolTools::pAddBtn(std::int32_t resId, const std::string& caption, const std::string& code,
                          bool beginGroup, const std::string& band, BandSink& sink) {
    // Must happen before the key is made, since the band is part of it: a row with an empty band
    // is keyed under the last band named.
    if (!band.empty())
        currentBand_ = band;
    const std::string key = RowKey(currentBand_, caption, code);
    SymbolTool* tool = nullptr;
    Run(kAddBtnSource, [&] { tool = toolFor(key, kAddBtnSource); });
    if (tool && !toolsBuilt_) {
        tool->name = caption;
        tool->pictureOnly = true;
        tool->pictureResource = resId;
        Run(kAddBtnSource, [&] { setToolCode(tool->id, code); });
        tool->code = code;
        tool->caption = caption;
        tool->description = caption + " [" + code + "]";
        tool->toolTip = caption;
        tool->category = currentBand_;
    }
    Run(kAddBtnSource, [&] {
        if (!tool)
            throw automation::Error(automation::platform_error::InvalidProcedureCall, kAddBtnSource,
                                    "No symbol button for \"" + caption + "\"");
        sink.AppendTool(currentBand_, *tool, beginGroup);
    });
}

void SymbolTools::pAddCadItem(const brannoc::CadItem& item, int group, BandSink& sink) {
    const std::string& name = item.Name();
    SymbolTool* tool = nullptr;
    Run(kAddCadItemSource, [&] { tool = toolFor(SymbolKey(name), kAddCadItemSource); });
    if (tool && !toolsBuilt_) {
        tool->name = name;
        tool->pictureOnly = true;
        // A step of its own: if the picture fails, picturePng stays empty and the button still
        // gets its code and is placed.
        Run(kAddCadItemSource, [&] { tool->picturePng = item.Picture(); });
        std::string code = CadBridge::CodeForItem(static_cast<std::int32_t>(item.Symbol()));
        if (group == 3 && Contains(name, "Baseline"))
            code = BaselineCode(std::move(code));
        Run(kAddCadItemSource, [&] { setToolCode(tool->id, code); });
        tool->code = code;
        tool->caption = name;
        tool->description = name + " [" + code + "]";
        tool->toolTip = name;
        tool->category = kDesign;
    }
    // lastGroup_ starts at 0 and fillDesign numbers its groups from 1, so its first symbol gets a
    // separator. Groups 1, 1, 2 then give true, false, true.
    const bool newGroup = group != lastGroup_;
    Run(kAddCadItemSource, [&] {
        if (!tool)
            throw automation::Error(automation::platform_error::InvalidProcedureCall,
                                    kAddCadItemSource, "No symbol button for \"" + name + "\"");
        sink.AppendTool(kDesign, *tool, newGroup);
    });
    if (newGroup)
        lastGroup_ = group;
}

// A known id has its code replaced in place, a new one is appended. The index holds positions, not
// pointers, because toolCodes_ may reallocate as it grows.
void SymbolTools::setToolCode(std::int32_t id, const std::string& code) {
    const std::string key = ToolKey(id);
    if (const auto found = toolCodeIndex_.find(key); found != toolCodeIndex_.end()) {
        toolCodes_[found->second].second = code;
        return;
    }
    toolCodeIndex_.emplace(key, toolCodes_.size());
    toolCodes_.emplace_back(key, code);
}

std::string SymbolTools::ToolCode(std::int32_t id) const {
    const auto found = toolCodeIndex_.find(ToolKey(id));
    return found == toolCodeIndex_.end() ? std::string() : toolCodes_[found->second].second;
}

const SymbolTool* SymbolTools::Tool(std::int32_t id) const {
    const auto found = tools_.find(id);
    return found == tools_.end() ? nullptr : &found->second;
}

}  // namespace welmar
