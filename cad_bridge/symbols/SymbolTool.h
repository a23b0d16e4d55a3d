#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace welmar {

// One symbol button as the toolbar's bar shows it. The builder makes each one once, at the
// window's first build; every later build of a band hands the same record again.
struct SymbolTool {
    std::int32_t id = 0;
    std::string name;
    std::string caption;
    std::string toolTip;
    // The status bar text while the pointer rests on the button.
    std::string description;
    // The band the tool belongs to in the bar's customise list.
    std::string category;
    // The key of the command the button sends.
    std::string code;
    // One of our bitmap numbers (SymbolPictures), or 0 for a catalogue symbol, which brings its
    // own picture as PNG bytes. White is the transparent colour of both.
    std::int32_t pictureResource = 0;
    std::vector<std::uint8_t> picturePng;
    bool pictureOnly = true;
    bool checkable = false;
};

// What a bar must accept to carry the symbol buttons. Whatever it throws is logged by the
// builder, which goes on with the next step.
class BandSink {
  public:
    virtual ~BandSink() = default;
    // Appends the tool at the end of the band named `band` (a tool already known to the bar by
    // its id is the same tool placed again). `beginGroup` puts a separator before this band's
    // copy of it.
    virtual void AppendTool(const std::string& band, const SymbolTool& tool, bool beginGroup) = 0;
};

}  // namespace welmar
