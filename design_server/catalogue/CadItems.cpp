/*
 * Builds and maintains a catalogue of CAD symbols from the built-in table. The constructor and
 * ResetAll both fill it by calling Reset once per row, and Reset creates each entry through Add,
 * so built-in and client symbols are filed in the same way. The rebuilding_ flag tells Reset
 * whether it is filling an emptied collection or replacing one existing entry.
 */
#include "CadItems.h"

#include <array>

#include "BuiltinCadItems.h"

namespace brannoc {
namespace {

constexpr const char* kCadItemsSource = "Brannoc.CadItems";

struct DefaultSymbol {
    orvdDeviceTypeEnum type;
    std::string_view name;
};

// Each name must match a row of the built-in table, since DefaultItem looks it up in the
// catalogue. Device types not listed here have no default symbol.
constexpr std::array kDefaults{
    DefaultSymbol{orvdDeviceTypeActive, "LE"},
    DefaultSymbol{orvdDeviceTypeCable, "Feeder-Blue"},
    DefaultSymbol{orvdDeviceTypeCoupler, "Split2"},
    DefaultSymbol{orvdDeviceTypeTap, "Tap2"},
    DefaultSymbol{orvdDeviceTypePowerSupply, "Power Supply"},
};

}  // namespace

// The members are already initialised when this body runs, so ResetAll can rely on rebuilding_.
// The project is still unset, so the first symbols belong to none.
CadItems::CadItems() : items_(automation::KeyCompare::Text, kCadItemsSource) {
    ResetAll();
}

std::shared_ptr<CadItem> CadItems::DefaultItem(orvdDeviceTypeEnum deviceIndex) const {
    for (const auto& entry : kDefaults) {
        if (entry.type == deviceIndex) {
            return Item(entry.name);
        }
    }
    return nullptr;
}

std::shared_ptr<CadItem> CadItems::Add(std::string_view name) {
    // The collection would file a nameless symbol without a key, beyond reach by name and
    // unstorable in a design file, whose symbols are keyed by name.
    if (name.empty()) {
        automation::platform_error::Raise(automation::platform_error::InvalidProcedureCall,
                                          kCadItemsSource);
    }
    // The constructor is private and open to this class as a friend; std::make_shared could not
    // reach it.
    std::shared_ptr<CadItem> item(new CadItem());
    item->SetProject(project_);
    item->SetName(std::string(name));
    // A name already present, in whatever letter case, fails here; the new item is then released
    // and the catalogue stays unchanged.
    items_.Add(item, name);
    return item;
}

void CadItems::Reset(std::string_view name) {
    // During a rebuild the collection has just been emptied, so there is no entry to look up or
    // remove, and the look-up would fail.
    if (!rebuilding_) {
        // A client's own symbol is not native and is left alone. An unknown name fails in the
        // look-up, before anything has changed.
        if (!Item(name)->Native()) {
            return;
        }
        items_.Remove(name);
    }
    // The result is a new object under the name. Holders of the old symbol keep the old object
    // with its changes.
    const auto item = Add(name);
    // Unlike the look-up above, the built-in names match only with their exact letter case.
    if (const BuiltinCadItem* row = FindBuiltinCadItem(name)) {
        item->SetToScript(std::string(row->toScript));
        item->SetToSend(std::string(row->toSend));
        for (int type = 0; type < 8; ++type) {
            // Bit t of the row stands for device type t: 0xFE sets the flags 1 to 7 and leaves
            // flag 0 clear.
            if ((row->types >> type) & 1u) {
                item->SetUseWithType(static_cast<orvdDeviceTypeEnum>(type), true);
            }
        }
        item->SetSymbol(row->symbol);
    }
    item->SetNative(true);
}

void CadItems::ResetAll() {
    // Clears the flag on every way out, a failure included. If it stayed set, a later Reset of one
    // symbol would skip the native check and try to add a name that is still present.
    struct Rebuilding {
        bool& flag;
        explicit Rebuilding(bool& f) : flag(f) { flag = true; }
        ~Rebuilding() { flag = false; }
    } rebuilding(rebuilding_);
    items_.Clear();
    for (const auto& row : BuiltinCadItems()) {
        Reset(row.name);
    }
}

}  // namespace brannoc
