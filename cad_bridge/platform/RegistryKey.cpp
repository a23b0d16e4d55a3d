/*
 * Converts between text and 32-bit numbers so that callers of a registry value see the kind they
 * asked for, whichever kind is stored. Each call passes the object's current public fields to the
 * platform and caches nothing, so root, key, name and type must be set before reading or writing.
 * The ini class hands its text on without conversion.
 */
#include "RegistryKey.h"

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

namespace welmar {
namespace {

constexpr std::uint32_t kNotFound = 0x80070002;

}  // namespace

automation::Variant RegistryKey::Value() const {
    const auto value = platform_.ReadRegistry(Root, Key, ValueName);
    if (!value) {
        throw automation::Error(
            kNotFound, "ZemtraRegistryKey.Value",
            "Registry value \"" + ValueName + "\" of key \"" + Key + "\" not found.");
    }
    // Only type 4 asks for a number; with any other type, a stored number is turned into text
    // further down.
    if (ValueType == TypeNumber) {
        if (const auto* text = value->Get<std::string>())
            return zemtra::ZemtraUtil::ToLong(*text);
        return *value;
    }
    if (const auto* number = value->Get<double>())
        return zemtra::ZemtraUtil::ToText(*number);
    return *value;
}

void RegistryKey::SetValue(const automation::Variant& value) {
    if (ValueType == TypeNumber) {
        if (const auto* text = value.Get<std::string>()) {
            platform_.WriteRegistry(Root, Key, ValueName, zemtra::ZemtraUtil::ToLong(*text));
            return;
        }
        if (const auto* number = value.Get<double>()) {
            platform_.WriteRegistry(Root, Key, ValueName, zemtra::ZemtraUtil::ToLong(*number));
            return;
        }
        // Raised before the platform is called, so a value that is neither text nor number leaves
        // the registry as it was.
        automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                          "ZemtraRegistryKey.Value");
    }
    if (const auto* number = value.Get<double>()) {
        platform_.WriteRegistry(Root, Key, ValueName, zemtra::ZemtraUtil::ToText(*number));
        return;
    }
    if (!value.Get<std::string>())
        automation::platform_error::Raise(automation::platform_error::TypeMismatch,
                                          "ZemtraRegistryKey.Value");
    platform_.WriteRegistry(Root, Key, ValueName, value);
}

bool RegistryKey::KeyExists() const {
    return platform_.RegistryKeyExists(Root, Key);
}

std::string IniFile::Value() const {
    // The caller can't tell a missing entry from one that holds empty text.
    return platform_.ReadIni(FileName, Section, Key).value_or(std::string());
}

void IniFile::SetValue(const std::string& value) {
    platform_.WriteIni(FileName, Section, Key, value);
}

}  // namespace welmar
