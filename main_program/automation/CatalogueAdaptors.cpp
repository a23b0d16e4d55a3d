/*
 * Pairs model classes with their adaptor classes, so that other adaptors can return model objects
 * without knowing how an adaptor is built. Each function hands AdaptorSet::Wrap the raw address of
 * the model object and a factory for the matching adaptor.
 */
#include "CatalogueAdaptors.h"

#include "ModelAdaptors.h"

namespace orvdesk {

QObject* WrapDevices(AdaptorSet& set, const std::shared_ptr<brannoc::Devices>& devices) {
    return set.Wrap<DevicesAdaptor>(devices.get(),
                                    [&] { return new DevicesAdaptor(set, devices); });
}
QObject* WrapDevice(AdaptorSet& set, const std::shared_ptr<brannoc::Device>& device) {
    return set.Wrap<DeviceAdaptor>(device.get(), [&] { return new DeviceAdaptor(set, device); });
}
QObject* WrapCadItems(AdaptorSet& set, const std::shared_ptr<brannoc::CadItems>& items) {
    return set.Wrap<CadItemsAdaptor>(items.get(), [&] { return new CadItemsAdaptor(set, items); });
}
// The address given here is the one that CadItemAdaptor::Holds compares with its own symbol, so
// both must come from the same pointer. The factory captures its arguments by reference and is
// therefore valid only until this function returns.
QObject* WrapCadItem(AdaptorSet& set, const std::shared_ptr<brannoc::CadItem>& symbol) {
    return set.Wrap<CadItemAdaptor>(symbol.get(), [&] { return new CadItemAdaptor(set, symbol); });
}
QObject* WrapFrequencies(AdaptorSet& set, const std::shared_ptr<brannoc::Frequencies>& list) {
    return set.Wrap<FrequenciesAdaptor>(list.get(),
                                        [&] { return new FrequenciesAdaptor(set, list); });
}
QObject* WrapFrequency(AdaptorSet& set, const std::shared_ptr<brannoc::Frequency>& frequency) {
    return set.Wrap<FrequencyAdaptor>(frequency.get(),
                                      [&] { return new FrequencyAdaptor(set, frequency); });
}
QObject* WrapSettings(AdaptorSet& set, const std::shared_ptr<brannoc::Settings>& settings) {
    return set.Wrap<SettingsAdaptor>(settings.get(),
                                     [&] { return new SettingsAdaptor(set, settings); });
}

}  // namespace orvdesk
