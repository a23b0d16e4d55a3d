#pragma once

#include <QVariant>

#include <automation/Variant.h>

namespace orvdesk {

// The model's variant slots (Tag, ExData, formula values) as Qt and bus clients see them:
// numbers, texts, Booleans and fixed-point amounts (as numbers); nothing is an empty value.
QVariant ToQVariant(const automation::Variant& value);
// A client's value for a variant slot; anything but a number, text or Boolean is a type
// mismatch raised with `source`.
automation::Variant ToModelVariant(const QVariant& value, const char* source);

}  // namespace orvdesk
