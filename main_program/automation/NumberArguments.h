#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>

#include <automation/Currency.h>

class QObject;

// How a client's number becomes the one a member keeps. A number that the member's type cannot
// hold is refused with error 6 "Overflow", raised under the member's source, before anything is
// stored: never a silently different number (1E+300 as a 16-bit cutoff of 0). Whole-number types
// round halves to even, as the platform's own conversions do; NaN fits no whole number, no single
// and no currency.
namespace orvdesk {

// A value from the bus or a script for a parameter or property of `type`. A number meant for a
// whole-number type comes back rounded and of that type, once it fits; one meant for a
// floating-point type comes back once it is finite. A text meant for either is read as a number
// in the running locale first, and fails with error 13 "Type mismatch" when it is none. Every
// other value comes back as given, for the caller's own conversion.
QVariant ClientNumber(const QVariant& value, QMetaType type, const std::string& source);

// The source of a member's refusals: "Orvdesk.Project.TapCutoff" for a project's TapCutoff, and
// "Orvdesk.Settings.FrequencyLabel" for its setter SetFrequencyLabel.
std::string MemberSource(const QObject* adaptor, const QString& member);

// The model's narrower types, from the 32-bit and 64-bit numbers that clients pass.
std::int16_t Int16Argument(int value, const char* source);
float SingleArgument(double value, const char* source);
automation::Currency CurrencyArgument(double value, const char* source);
// A level that the dialogs edit (a start level, a tap limit, margin or allowance, the equalizer's
// threshold): refused as the dialogs refuse it, with a fifth decimal (12.34567), beyond -10000
// to 10000 or where the design file would keep another number (9999.9999 as 10000), with 0x80041C0D
// "Invalid property value" and the dialogs' reason after `member` ("TapMaxLevel(4)"), before
// anything is stored. A save thus never changes a level a script set.
automation::Currency LevelArgument(double value, const char* source, const std::string& member);

}  // namespace orvdesk
