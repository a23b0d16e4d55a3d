#pragma once

#include <cstdint>
#include <string>

#include <automation/Variant.h>

#include "Platform.h"

namespace welmar {

// One registry value addressed by root, key path and value name (empty: the key's unnamed
// value), read and written as text (type 1) or as a 32-bit number (type 4).
class RegistryKey {
  public:
    static constexpr std::int32_t TypeText = 1;
    static constexpr std::int32_t TypeNumber = 4;

    explicit RegistryKey(Platform& platform) : platform_(platform) {}

    RegistryRoot Root = RegistryRoot::CurrentUser;
    std::string Key;
    std::string ValueName;
    std::int32_t ValueType = TypeText;

    // Raises 0x80070002 naming the value when the key or the value is missing.
    automation::Variant Value() const;
    void SetValue(const automation::Variant& value);
    bool KeyExists() const;

  private:
    Platform& platform_;
};

// One value of an ini file: missing files, sections and keys read as empty text.
class IniFile {
  public:
    explicit IniFile(Platform& platform) : platform_(platform) {}

    std::string FileName;
    std::string Section;
    std::string Key;

    std::string Value() const;
    void SetValue(const std::string& value);

  private:
    Platform& platform_;
};

}  // namespace welmar
