// The members of Device that read the older equipment files.
#include "../storage/OldDeviceRecord.h"
#include "../storage/OldSymbolIndex.h"
#include "CadItems.h"
#include "Device.h"
#include "Devices.h"

#include "../model/ErrorHandler.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"

namespace brannoc {
namespace {

constexpr std::int32_t kCableTypeLeg = 0;
constexpr std::int32_t kCableTypeFrequency = 2;

}  // namespace

void Device::CreateFromFile(OldFormatFields& fields, std::int16_t version,
                            std::int16_t deviceType) {
    loading_ = true;
    try {
        const OldDeviceRecord record = OldDeviceRecord::Read(fields, version, deviceType);

        // A device without a name could not be found by name in the catalogue, nor stored in a
        // design file; the record is refused like any other the catalogue cannot take.
        if (record.name.empty()) {
            ErrorHandler::Raise(orvdErrorDeviceNameZeroLength, "Brannoc.Device.CreateFromFile",
                                false);
        }
        // The older product told equal names apart by appending a word; letter case counts.
        std::string name = record.name;
        if (const auto devices = catalogue()) {
            for (const auto& other : *devices) {
                if (other->Name() == name) {
                    name += "Duplicate";
                }
            }
        }
        deviceType_ = static_cast<orvdDeviceTypeEnum>(deviceType);
        name_ = name;
        inToolbox_ = record.inToolbox;
        keyinCode_ = record.keyinCode;
        if (record.stockCode) {
            stockCode_ = *record.stockCode;
        }
        if (record.cost) {
            cost_ = *record.cost;
        }

        for (const auto& cell : record.legData) {
            SetLegData(cell.leg, cell.freqIndex, cell.value);
        }
        if (record.minInputLevel) {
            for (std::int32_t f = 0; f < kFrequencyCount; ++f) {
                SetMinInputLevel(f, (*record.minInputLevel)[static_cast<std::size_t>(f)]);
            }
        }
        if (record.loopResistance) {
            SetLoopResistance(*record.loopResistance);
        }
        if (record.autoActiveKeyIn) {
            SetAutoActiveKeyIn(*record.autoActiveKeyIn);
        }
        if (record.autoPick) {
            SetAutoPick(*record.autoPick);
        }
        if (record.wattage) {
            wattage_ = *record.wattage;
        }
        if (record.minVoltage) {
            if (deviceType_ == orvdDeviceTypeCoupler) {
                SetMinVoltage(*record.minVoltage);
            } else {
                minVoltage_ = *record.minVoltage;
            }
        }
        if (record.maxCascade) {
            maxCascade_ = *record.maxCascade;
        }
        if (deviceType_ == orvdDeviceTypeActive || deviceType_ == orvdDeviceTypeCoupler) {
            CalcNumOutputs();
        }
        if (record.oldSymbolIndex) {
            ApplyOldSymbolIndex(*record.oldSymbolIndex);
        }
        loading_ = false;
    } catch (...) {
        loading_ = false;
        ErrorHandler::PassUpError("Brannoc.Device.CreateFromFile");
    }
}

void Device::ApplyOldSymbolIndex(std::int32_t index) {
    const auto name = OldSymbolIndex::SymbolName(deviceType_, index);
    if (!name) {
        return;
    }
    if (deviceType_ == orvdDeviceTypeCable) {
        if (const auto cableType = OldSymbolIndex::CableType(index)) {
            legData_[static_cast<std::size_t>(kCableTypeFrequency * kLegCount + kCableTypeLeg)] =
                Currency::FromInteger(*cableType);
        }
    }
    // Stored as it is: the older lists paired symbols and types without the usual check.
    const auto project = project_.lock();
    if (!project || !project->CadItems()) {
        ErrorHandler::Raise(orvdErrorInvalidProject, "Brannoc.Device.ApplyOldSymbolIndex", false);
    }
    cadItem_ = project->CadItems()->Item(*name);
}

}  // namespace brannoc
