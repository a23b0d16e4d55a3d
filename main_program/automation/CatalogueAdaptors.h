#pragma once

// The adaptors of the equipment catalogue, the CAD symbols, the frequencies and the design
// settings, and what other adaptors need of them.

#include <QObject>

#include <memory>

#include <brannoc/Brannoc.h>

#include "Adaptor.h"
#include "CadItemAdaptors.h"
#include "DeviceAdaptors.h"
#include "FrequencyAdaptors.h"
#include "SettingsAdaptor.h"

namespace orvdesk {

// The adaptor of a CAD symbol catalogue, made once per set; nullptr for none. (The adaptors of
// the other classes here are made by the Wrap functions of ModelAdaptors.h.)
QObject* WrapCadItems(AdaptorSet& set, const std::shared_ptr<brannoc::CadItems>& items);

// The model object behind an adaptor that a client passed back: nullptr for no object; error 13
// "Type mismatch" for an object of another class and error 91 for one whose model object has
// gone, both raised by `source`.
std::shared_ptr<brannoc::Device> DeviceOf(QObject* adaptor, const char* source);
std::shared_ptr<brannoc::CadItem> CadItemOf(QObject* adaptor, const char* source);

}  // namespace orvdesk
