/*
 * Reads one device record from a reader that moves on with each field, so the order of the calls
 * here is the layout of the file. The common fields come first, then the device type picks the
 * function that reads the rest. The version decides which fields are taken at all: reading one
 * that an older file lacks would shift all that follow. What is not read stays empty or gets a
 * default.
 */
#include "OldDeviceRecord.h"

#include <cmath>

#include <zemtra/ZemtraUtil.h>

#include "../catalogue/orvdDeviceTypeEnum.h"
#include "OldFormatFields.h"

namespace brannoc {
namespace {

using zemtra::ZemtraUtil;
using Currency = automation::Currency;

Currency currency(OldFormatFields& fields) {
    return OldFormatFields::ToFixedPoint(fields.Value());
}

// Each leg in turn, five frequencies each.
void readLegs(OldFormatFields& fields, OldDeviceRecord& record, std::int32_t firstLeg,
              std::int32_t lastLeg) {
    for (std::int32_t leg = firstLeg; leg <= lastLeg; ++leg) {
        for (std::int32_t f = 0; f < kOldFormatFrequencies; ++f) {
            record.legData.push_back({leg, f, currency(fields)});
        }
    }
}

std::int32_t symbolIndex(OldFormatFields& fields) {
    return ZemtraUtil::ToLong(OldFormatFields::NumberOfText(fields.Value()));
}

// The minimum input levels lie between leg 1 and legs 2 to 5, so the legs cannot be read in one
// run.
void readActive(OldFormatFields& fields, OldDeviceRecord& record) {
    readLegs(fields, record, 1, 1);
    std::array<Currency, kOldFormatFrequencies> minInput{};
    for (auto& level : minInput) {
        level = currency(fields);
    }
    // The member is an array of five, so this compiles only while kOldFormatFrequencies is 5.
    record.minInputLevel = minInput;
    readLegs(fields, record, 2, 5);
    record.wattage = currency(fields);
    record.minVoltage = currency(fields);
    record.maxCascade = ZemtraUtil::ToInteger(OldFormatFields::NumberOfText(fields.Value()));
    record.oldSymbolIndex = symbolIndex(fields);
}

void readCable(OldFormatFields& fields, OldDeviceRecord& record, std::int16_t version) {
    readLegs(fields, record, 1, 1);
    record.loopResistance = currency(fields);
    // Before version 5 there is no such field: nothing is read and 1 is assumed. Truncating first
    // makes 2.7 a 2, whatever ToLong does with fractions.
    if (version >= 5) {
        const double value = OldFormatFields::NumberOfText(fields.Value());
        record.autoActiveKeyIn = ZemtraUtil::ToLong(std::trunc(value));
    } else {
        record.autoActiveKeyIn = 1;
    }
    // The oldest files wrote -1 for "no symbol chosen"; the first cable symbol stands in.
    record.oldSymbolIndex = std::max(symbolIndex(fields), 0);
}

void readCoupler(OldFormatFields& fields, OldDeviceRecord& record) {
    readLegs(fields, record, 1, 4);
    record.wattage = currency(fields);
    record.minVoltage = currency(fields);
    record.oldSymbolIndex = symbolIndex(fields);
}

void readTap(OldFormatFields& fields, OldDeviceRecord& record, std::int16_t version) {
    readLegs(fields, record, 1, 2);
    // Any number but zero means true. Before version 5 no field is taken, and the wattage comes
    // next.
    record.autoPick = version >= 5 ? OldFormatFields::NumberOfText(fields.Value()) != 0 : true;
    record.wattage = currency(fields);
    record.minVoltage = currency(fields);
    record.oldSymbolIndex = symbolIndex(fields);
}

// Input voltage and efficiency came with version 3; output voltage, amperage and maximum load
// were there from the start.
void readPowerSupply(OldFormatFields& fields, OldDeviceRecord& record, std::int16_t version) {
    // Version 3 on fills indexes 0 to 4; older files hold three values, stored at 2 to 4, so an
    // index means the same in both. All go under leg 2.
    for (std::int32_t f = version >= 3 ? 0 : 2; f < kOldFormatFrequencies; ++f) {
        record.legData.push_back({2, f, currency(fields)});
    }
    record.oldSymbolIndex = symbolIndex(fields);
}

}  // namespace

OldDeviceRecord OldDeviceRecord::Read(OldFormatFields& fields, std::int16_t version,
                                      std::int32_t deviceType) {
    OldDeviceRecord record;
    record.deviceType = deviceType;
    // Taken with its kind, since the two spellings are compared differently; any other kind counts
    // as not in the toolbox.
    const SequentialField toolbox = fields.Value();
    // Written as the number 1 or as the text "1".
    record.inToolbox = toolbox.kind == SequentialField::Kind::Number
                           ? ZemtraUtil::ToDouble(toolbox.text) == 1
                           : toolbox.kind == SequentialField::Kind::Text && toolbox.text == "1";
    record.keyinCode = ZemtraUtil::ToInteger(static_cast<double>(fields.Int32()));
    record.name = fields.Text();
    // In older files the type's own fields follow the name directly, and both members stay empty.
    if (version >= 3) {
        record.stockCode = fields.Text();
        record.cost = currency(fields);
    }
    switch (deviceType) {
        case orvdDeviceTypeActive:
            readActive(fields, record);
            break;
        case orvdDeviceTypeCable:
            readCable(fields, record, version);
            break;
        case orvdDeviceTypeCoupler:
            readCoupler(fields, record);
            break;
        case orvdDeviceTypeTap:
            readTap(fields, record, version);
            break;
        case orvdDeviceTypePowerSupply:
            readPowerSupply(fields, record, version);
            break;
        default:  // 5 and 6: the common fields only
            break;
    }
    return record;
}

}  // namespace brannoc
