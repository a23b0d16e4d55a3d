/*
 * Reads an old equipment and settings file in one forward pass: frequencies, key-in codes, design
 * settings, then the devices. The version from the header decides which fields exist, so each
 * reading step must consume exactly what that version wrote, even when the values are not applied.
 * The two key-in codes are held back until the devices are in the catalogue, because setting them
 * looks devices up there.
 */
#include "OldSpecReader.h"

#include <zemtra/ZemtraUtil.h>

#include "../catalogue/Device.h"
#include "../catalogue/Devices.h"
#include "../model/ErrorHandler.h"
#include "../model/Project.h"
#include "../model/Settings.h"
#include "../model/orvdErrorEnum.h"
#include "OldFormatFields.h"
#include "SequentialFieldReader.h"

namespace brannoc {
namespace {

using zemtra::ZemtraUtil;

constexpr const char* kLoadOldDevicesSource = "Brannoc.DesignDB.LoadOldFormatDevices";

// A key-in code kept as a whole number of the file; the model's codes are 16 bits.
std::int16_t keyinCode(std::int32_t value) {
    return ZemtraUtil::ToInteger(static_cast<double>(value));
}

}  // namespace

void OldSpecReader::LoadOldFormatDevices(const std::string& file, bool applySettings,
                                         bool loadEquipment) {
    try {
        read(file, applySettings, loadEquipment);
    } catch (...) {
        ErrorHandler::LogError(kLoadOldDevicesSource);
        ErrorHandler::Raise(orvdErrorLoadProject, kLoadOldDevicesSource);
    }
}

void OldSpecReader::read(const std::string& file, bool applySettings, bool loadEquipment) {
    SequentialFieldReader reader = SequentialFieldReader::FromFile(file);
    OldFormatFields fields(reader);
    const std::int16_t version = fields.ReadHeader(kHeaderPrefix);

    if (loadEquipment) {
        // Cleared only after the header is accepted, so a file of another format leaves the
        // catalogue as it was. A later failure does not bring the old devices back.
        clearCatalogue();
    }
    fields.Skip(1);
    readFrequencies(fields, version, applySettings);
    // Read here because of its place in the file, but set only at the end of this method.
    const std::int16_t powerInserterCode = keyinCode(fields.Int32());
    const std::int16_t lineEQCode = keyinCode(fields.Int32());
    const automation::Currency tilt = OldFormatFields::ToFixedPoint(fields.Value());
    if (applySettings) {
        project_->Settings()->SetLineEQTriggerTilt(tilt);
    }
    readDesignSettings(fields, version, applySettings);
    // The devices are the last part read, so they can be left unread without putting any other
    // field out of step.
    if (loadEquipment) {
        readDevices(fields, version);
    }

    // The codes are resolved against the devices just read, so they come last. Without the
    // file's settings the project's own codes are looked up again in the new catalogue.
    const auto settings = project_->Settings();
    settings->SetPowerInserterKeyinCode(applySettings ? powerInserterCode
                                                      : settings->PowerInserterKeyinCode());
    settings->SetLineEQKeyinCode(applySettings ? lineEQCode : settings->LineEQKeyinCode());
}

// Each frequency takes 5 fields up to version 2, 3 in version 3 and 4 from version 4 on, when the
// forward flag appears. A wrong count here shifts the rest of the file.
void OldSpecReader::readFrequencies(OldFormatFields& fields, std::int16_t version, bool apply) {
    const auto settings = project_->Settings();
    for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
        const double mhz = OldFormatFields::NumberOfText(fields.Value());
        // Before version 4 the first three frequencies were the forward ones.
        const bool forward = version >= 4 ? fields.Boolean() : f < 3;
        const automation::Currency tapMin = OldFormatFields::ToFixedPoint(fields.Value());
        const automation::Currency tapMax = OldFormatFields::ToFixedPoint(fields.Value());
        if (version <= 2) {
            fields.Skip(2);
        }
        if (apply) {
            // The frequency is kept as a whole number while the label is made from the unrounded
            // value: 55.25 gives the frequency 55 and the label "55.25".
            settings->SetFrequency(f, ZemtraUtil::ToLong(mhz));
            settings->SetFrequencyLabel(f, ZemtraUtil::ToText(mhz));
            settings->SetFrequencyForward(f, forward);
            settings->SetTapMinLevel(f, tapMin);
            settings->SetTapMaxLevel(f, tapMax);
        }
    }
}

void OldSpecReader::readDesignSettings(OldFormatFields& fields, std::int16_t version, bool apply) {
    const auto settings = project_->Settings();
    // From version 3 this block takes 21 fields: three for each of the five frequencies and six
    // after them, one of which is skipped. Older files have none of them, and the project keeps
    // its own values.
    if (version >= 3) {
        for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
            const bool display = fields.Boolean();
            const automation::Currency startLevel = fields.FixedPoint();
            const bool design = fields.Boolean();
            if (apply) {
                settings->SetDisplayFrequency(f, display);
                settings->SetStartLevelDefault(f, startLevel);
                settings->SetDesignWithFrequency(f, design);
            }
        }
        const std::int16_t optimize = fields.Int16();
        const bool autoEqualize = fields.Boolean();
        const automation::Currency allowance = fields.FixedPoint();
        const automation::Currency margin = fields.FixedPoint();
        fields.Skip(1);
        const bool autoTap = fields.Boolean();
        if (apply) {
            settings->SetOptimizeFrequency(optimize);
            project_->SetAutoEqualize(autoEqualize);
            for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
                settings->SetTapAllowance(f, allowance);
            }
            for (std::int16_t f = 0; f < kOldFormatFrequencies; ++f) {
                settings->SetTapMargin(f, margin);
            }
            project_->SetAutoTap(autoTap);
        }
    }

    // Before version 5 the files knew no powering display and tilted between the first and the
    // third frequency.
    bool displayPowering = true;
    std::int16_t forwardHigh = 0;
    std::int16_t forwardLow = 2;
    if (version >= 5) {
        displayPowering = fields.Boolean();
        forwardHigh = fields.Int16();
        forwardLow = fields.Int16();
    }
    // These three are set for older files too, so applying a version 4 file replaces the project's
    // own choice with the defaults above.
    if (apply) {
        settings->SetDisplayPowering(displayPowering);
        settings->SetLineEQForwardFreqHigh(forwardHigh);
        settings->SetLineEQForwardFreqLow(forwardLow);
    }
}

void OldSpecReader::clearCatalogue() {
    project_->Devices()->Clear();
}

void OldSpecReader::readDevices(OldFormatFields& fields, std::int16_t version) {
    const auto devices = project_->Devices();
    // The devices stand in seven groups in the order of their type numbers, each led by its count.
    // A type without devices must still have its count field; an empty one counts as 0.
    for (std::int16_t type = 1; type <= 7; ++type) {
        const std::int32_t count = OldFormatFields::ToLong(fields.Value());
        for (std::int32_t i = 0; i < count; ++i) {
            const auto device = Device::Create(project_);
            // The device takes its own fields from the shared reader, so it must stop exactly at
            // the end of its record for the next device or count to be read correctly.
            device->CreateFromFile(fields, version, type);
            devices->AddDeviceToCollections(device);
        }
    }
}

}  // namespace brannoc
