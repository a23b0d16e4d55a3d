// The device record reader: one row of a Device table into a device, by the file's version.

#include <array>
#include <string>

#include "../model/DesignRecord.h"
#include "../model/ErrorHandler.h"
#include "../model/Frequencies.h"
#include "../model/Project.h"
#include "../model/orvdErrorEnum.h"
#include "../storage/DesignSchema.h"
#include "CadItem.h"
#include "CadItems.h"
#include "Device.h"

namespace brannoc {
namespace {

constexpr const char* kCreateFromRSetSource = "Brannoc.Device.CreateFromRSet";

// Versions from which a row carries a value in its own column, or a rule changed.
constexpr std::int32_t kCadSymbolByName = 2040002;
constexpr std::int32_t kPowerValues = 2040004;
constexpr std::int32_t kAutoValuesInLegData = 2040006;
constexpr std::int32_t kCableTypeColumn = 2040008;
constexpr std::int32_t kCosts = 2040012;
constexpr std::int32_t kOutputCount = 2040100;
constexpr std::int32_t kAllLegs = 2050000;
constexpr std::int32_t kPortCount = 2050200;

// Older files named a cable's kind where newer ones name its symbol.
orvdCableTypeEnum cableTypeOf(const std::string& text) {
    static constexpr std::array<std::pair<const char*, orvdCableTypeEnum>, 6> kKinds{{
        {"Aerial", orvdCableTypeAerial},
        {"Guy", orvdCableTypeGuy},
        {"Strand", orvdCableTypeStrand},
        {"Reference", orvdCableTypeReference},
        {"Underground", orvdCableTypeUnderground},
        {"Conduit", orvdCableTypeInConduit},
    }};
    for (const auto& [name, type] : kKinds) {
        if (text == name) {
            return type;
        }
    }
    return orvdCableTypeAerial;
}

}  // namespace

void Device::CreateFromRSet(const DesignRecord& record, std::int32_t version, bool keepName) {
    loading_ = true;
    // After the first failure the remaining setters announce their changes again.
    const auto logged = [this](auto&& read) {
        try {
            read();
        } catch (...) {
            loading_ = false;
            ErrorHandler::LogError(kCreateFromRSetSource);
        }
    };
    const auto project = project_.lock();
    const std::int32_t frequencyCount =
        project && project->Frequencies() ? project->Frequencies()->Count() : kFrequencyCount;

    const std::int32_t lastLeg = version >= kAllLegs ? 8 : 5;
    for (std::int32_t leg = 0; leg <= lastLeg; ++leg) {
        for (std::int32_t f = 0; f < frequencyCount; ++f) {
            logged([&] {
                SetLegData(leg, f, record.FixedPoint(DesignSchema::DeviceDataColumn(leg, f)));
            });
        }
    }
    if (!keepName) {
        logged([&] { name_ = record.Text("DeviceName"); });
        logged([&] { keyinCode_ = record.Integer("KeyCode"); });
    }
    logged([&] { SetDeviceType(static_cast<orvdDeviceTypeEnum>(record.Long("DeviceType"))); });
    if (version >= kPortCount) {
        logged([&] { StoreNumberOfPorts(record.Integer("NumberOfPorts")); });
    } else if (deviceType_ == orvdDeviceTypeTap) {
        numberOfPorts_ = 2;
    } else if (deviceType_ == 5 || deviceType_ == 6) {
        // The old four- and eight-port tap types are taps of that many ports now.
        numberOfPorts_ = deviceType_ == 5 ? 4 : 8;
        deviceType_ = orvdDeviceTypeTap;
    }
    logged([&] { inToolbox_ = record.Boolean("Tool"); });
    logged([&] { cost_ = record.FixedPoint("Cost"); });
    ReadSilent([&] { stockCode_ = record.Text("Stock"); });
    ReadSilent([&] { comment_ = record.Text("Comment"); });
    ReadSilent([&] { padFwdFormula_ = record.Text("FwdPadFormula"); });
    ReadSilent([&] { eqFwdFormula_ = record.Text("FwdEQFormula"); });
    ReadSilent([&] { padRevFormula_ = record.Text("RevPadFormula"); });
    ReadSilent([&] { eqRevFormula_ = record.Text("RevEQFormula"); });

    logged([&] {
        const auto symbols = project ? project->CadItems() : nullptr;
        if (deviceType_ == orvdDeviceTypeCable && version < kCableTypeColumn) {
            if (symbols) {
                cadItem_ = symbols->Item("Feeder-Blue");
            }
            SetCableType(cableTypeOf(record.Text("CadItemName")));
        } else if (version >= kCadSymbolByName) {
            logged([&] {
                if (!symbols) {
                    ErrorHandler::Raise(orvdErrorInvalidProject, kCreateFromRSetSource, false);
                }
                // A device without a symbol is stored with an empty name, which the file keeps
                // as Null: that is no failure, the device just takes the fallback below.
                if (record.HasValue("CadItemName")) {
                    cadItem_ = symbols->Item(record.Text("CadItemName"));
                }
            });
            if (!cadItem_ && symbols) {
                for (const auto& symbol : *symbols) {
                    if (deviceType_ != 0 && symbol->UseWithType(deviceType_)) {
                        cadItem_ = symbol;
                        break;
                    }
                }
            }
        } else {
            // Read as the oldest files demand, and of no use.
            record.Long("CadSymbol");
        }
    });
    if (version >= kCosts) {
        logged([&] { laborAerial_ = record.FixedPoint("LaborAerial"); });
        logged([&] { laborUG_ = record.FixedPoint("LaborUG"); });
        logged([&] { operatingCost_ = record.FixedPoint("OperatingCost"); });
    }
    logged([&] { maxCascade_ = record.Integer("MaxCascade"); });
    logged([&] { maxCurrentInput_ = record.FixedPoint("MaxCurrentInput"); });
    logged([&] { maxCurrentOutput_ = record.FixedPoint("MaxCurrentOutput"); });
    logged([&] { meanTimeBetweenFailure_ = record.FixedPoint("MTBF"); });
    if (version >= kOutputCount) {
        // Checked: the count bounds the legs every item of the device walks.
        logged([&] { StoreNumberOfOutputs(record.Integer("NumberOfOutputs")); });
    } else {
        logged([&] { CalcNumOutputs(); });
    }
    if (version < kAutoValuesInLegData) {
        logged([&] { SetAutoPick(record.Boolean("AutoPick")); });
        logged([&] { SetAutoActiveKeyIn(record.Long("AutoActiveKeyIn")); });
    }
    if (version >= kPowerValues) {
        logged([&] { wattage_ = record.FixedPoint("Wattage"); });
        logged([&] { minVoltage_ = record.FixedPoint("MinVoltage"); });
    }
    loading_ = false;
}

}  // namespace brannoc
