#include "ItemClipboard.h"

#include <functional>

#include "SheetCells.h"

namespace orvdesk {

std::string ItemClipboard::Text(const brannoc::BranchItem& item, const std::string& numberFormat,
                                const std::string& decimalSeparator) {
    const auto project = item.Project();
    const auto frequencies = project ? project->Frequencies() : nullptr;
    // "  38.0 [Ch 2]" for each frequency the project shows, in index order.
    const auto levels = [&](const std::function<automation::Currency(std::int16_t)>& level) {
        std::string text;
        if (!frequencies)
            return text;
        for (std::int16_t f = 0; f < 5 && f < frequencies->Count(); ++f) {
            const auto frequency = frequencies->Item(f);
            if (!frequency->Display())
                continue;
            text += "  " + SheetCells::FormatLevel(level(f), numberFormat, decimalSeparator) +
                    " [" + frequency->Label() + "]";
        }
        return text;
    };
    const auto device = item.Device();
    // An item kept without its device gives the name it keeps and, having no level, no entries.
    std::string line1 = SheetCells::DeviceNameText(item);
    if (!device)
        return line1 + "\r\n\r\n\r\n";
    if (device->DeviceType() == brannoc::orvdDeviceTypeCable) {
        line1 += " (" + std::to_string(item.CableLength()) + ") ";
    } else if (device->DeviceType() == brannoc::orvdDeviceTypeTap) {
        // The item's own port level: the loss that applies at each frequency, reverse ones too.
        line1 += ":" + levels([&](std::int16_t f) { return item.PortLevel(f); });
    }
    const std::string line2 = levels([&](std::int16_t f) { return item.InputLevel(f); });
    const std::string line3 = levels([&](std::int16_t f) { return item.ThruLevel(f); });
    return line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n";
}

}  // namespace orvdesk
