#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvdCadItemSymbolEnum.h"
#include "orvdDeviceTypeEnum.h"

namespace brannoc {

class Project;
class CadItems;

// One CAD symbol: the name a device's drawing refers to, the send code and command macro the CAD
// bridge hands to the CAD program, and the device types allowed to use it. Only a catalogue
// makes one.
class CadItem {
  public:
    CadItem(const CadItem&) = delete;
    CadItem& operator=(const CadItem&) = delete;

    const std::string& Name() const { return name_; }
    // Renames the symbol only: the catalogue keeps filing it under the name it was added with.
    void SetName(std::string name) { name_ = std::move(name); }

    bool Native() const { return native_; }

    // The symbol's icon as PNG bytes: 16 by 16 pixels for the ids up to 150, 32 by 32 above.
    // Every call draws a fresh image; a symbol without a built-in picture (id 0) fails.
    std::vector<std::uint8_t> Icon() const;
    // The symbol's 12 by 12 toolbar picture as PNG bytes; fails like Icon.
    std::vector<std::uint8_t> Picture() const;

    // The owning project, or none.
    std::shared_ptr<brannoc::Project> Project() const { return project_.lock(); }

    orvdCadItemSymbolEnum Symbol() const { return symbol_; }

    const std::string& ToSend() const { return toSend_; }
    void SetToSend(std::string text) { toSend_ = std::move(text); }
    const std::string& ToScript() const { return toScript_; }
    void SetToScript(std::string text) { toScript_ = std::move(text); }

    // Flags exist for the types 0 to 7; any other index fails with error 9.
    bool UseWithType(orvdDeviceTypeEnum index) const;
    void SetUseWithType(orvdDeviceTypeEnum index, bool value);

    // Library-internal: the catalogue and the design file reader set these.
    void SetNative(bool value) { native_ = value; }
    void SetSymbol(orvdCadItemSymbolEnum symbol) { symbol_ = symbol; }
    void SetProject(std::weak_ptr<brannoc::Project> project) { project_ = std::move(project); }

  private:
    friend class CadItems;
    static constexpr std::size_t kDeviceTypeFlags = 8;

    CadItem() = default;

    static std::size_t flagIndex(orvdDeviceTypeEnum index, const char* source);

    std::string name_;
    bool native_ = false;
    orvdCadItemSymbolEnum symbol_ = static_cast<orvdCadItemSymbolEnum>(0);
    std::string toSend_;
    std::string toScript_;
    std::array<bool, kDeviceTypeFlags> useWithType_{};
    std::weak_ptr<brannoc::Project> project_;
};

}  // namespace brannoc
