#pragma once

#include <QVariant>

#include <automation/Variant.h>

namespace orvdesk {

// The model's free-slot values (a Tag, a project's ExData) as clients see them, and back. An
// object that a client stores (one of its adaptors) is kept by reference: reading the slot gives
// the same adaptor while it lives, and no object once it has gone.
QVariant FromVariant(const automation::Variant& value);
// A value of a kind the model cannot keep fails with error 13 "Type mismatch", raised by
// `source`.
automation::Variant ToVariant(const QVariant& value, const char* source);

}  // namespace orvdesk
