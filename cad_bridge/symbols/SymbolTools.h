#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SymbolTool.h"

namespace brannoc {
class CadItem;
class CadItems;
}  // namespace brannoc

namespace welmar {

// The symbol buttons of the toolbar's "Base", "Strand" and "Design" bands: the fixed button
// table and the catalogue's symbols. Each button is made once, at the window's first build, with
// the next id; every later build of a band (a reset by the user) places the same buttons again,
// so ids and codes stay as they were for the window's lifetime.
//
// Every step that fails is logged under the builder's source and the next step runs, so one bad
// picture or band leaves the rest intact.
class SymbolTools {
  public:
    // Where the "Design" band's catalogue symbols come from: by default a new built-in catalogue.
    using CatalogueFactory = std::function<std::shared_ptr<brannoc::CadItems>()>;

    SymbolTools();
    explicit SymbolTools(CatalogueFactory catalogue);

    // Fills one band by name, "Base", "Strand" or "Design", in its fixed order; any other name
    // places nothing. The band itself must exist in the sink.
    void BuildBand(const std::string& band, BandSink& sink);

    // Makes (first build) and places one row of the button table. An empty band keeps the
    // current band.
    void pAddBtn(std::int32_t resId, const std::string& caption, const std::string& code,
                 bool beginGroup, const std::string& band, BandSink& sink);
    // Makes (first build) and places one catalogue symbol on the "Design" band; a symbol of
    // another group than the last one placed gets a separator before it.
    void pAddCadItem(const brannoc::CadItem& item, int group, BandSink& sink);

    // False until the window's first build is over; from then on no button is made.
    bool ToolsBuilt() const { return toolsBuilt_; }
    void SetToolsBuilt(bool built) { toolsBuilt_ = built; }
    std::int32_t ToolCount() const { return toolCount_; }
    const std::string& CurrentBand() const { return currentBand_; }
    int LastGroup() const { return lastGroup_; }

    static std::string ToolKey(std::int32_t id) { return "k" + std::to_string(id); }
    // The command key of a symbol button; empty for an id that is not one.
    std::string ToolCode(std::int32_t id) const;
    // The button made with that id, or none.
    const SymbolTool* Tool(std::int32_t id) const;

    static constexpr const char* kAddBtnSource = "WelmarfrmToolbar.pAddBtn";
    static constexpr const char* kAddCadItemSource = "WelmarfrmToolbar.pAddCadItem";
    static constexpr const char* kLoadSource = "WelmarfrmToolbar.Load";

  private:
    void fillDesign(BandSink& sink);
    void placeCatalogue(BandSink& sink);
    // The button made for this row or symbol at the first build, made now during the first.
    SymbolTool* toolFor(const std::string& rowKey, const char* source);
    void setToolCode(std::int32_t id, const std::string& code);

    CatalogueFactory catalogue_;
    bool toolsBuilt_ = false;
    std::int32_t toolCount_ = 0;
    std::string currentBand_;
    int lastGroup_ = 0;
    std::map<std::int32_t, SymbolTool> tools_;
    // A row finds its button again by its band, caption and code, a catalogue symbol by its name.
    std::unordered_map<std::string, std::int32_t> idByRow_;
    // ToolKey(id) -> command key, in the order the buttons were made.
    std::vector<std::pair<std::string, std::string>> toolCodes_;
    std::unordered_map<std::string, std::size_t> toolCodeIndex_;
};

}  // namespace welmar
