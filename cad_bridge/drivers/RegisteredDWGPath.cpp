/*
 * Finds the program registered for .dwg drawings in two steps: the extension's entry gives a class
 * name, and that class's open command gives the command line. Each lookup logs its own failure and
 * leaves its text empty.
 */
#include "RegisteredDWGPath.h"

#include <automation/Variant.h>

#include "platform/BridgeErrors.h"
#include "platform/RegistryKey.h"

namespace welmar::CadBridge {
namespace {

constexpr const char* kSource = "modCAD.RegisteredDWGPath";

std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string readClassesRoot(Platform& platform, const std::string& key) {
    RegistryKey registry(platform);
    registry.Root = RegistryRoot::ClassesRoot;
    registry.Key = key;
    registry.ValueType = RegistryKey::TypeText;
    const automation::Variant value = registry.Value();
    // A value that is not text gives an empty string.
    const std::string* text = value.Get<std::string>();
    return text ? *text : std::string();
}

}  // namespace

std::string RegisteredDWGPath(Platform& platform) {
    std::string className;
    try {
        className = readClassesRoot(platform, ".dwg");
    } catch (...) {
        LogError(kSource);
    }
    std::string commandLine;
    try {
        commandLine = readClassesRoot(platform, className + "\\Shell\\Open\\Command");
    } catch (...) {
        LogError(kSource);
    }
    // Without quotes the command line is returned whole, including any arguments.
    if (commandLine.find('"') == std::string::npos)
        return commandLine;
    // Returns the first non-blank piece between quotes. For "C:\CAD 98\cad.exe" "%1" the piece
    // before the first quote is empty and the next one is the path.
    for (std::size_t start = 0;;) {
        const std::size_t quote = commandLine.find('"', start);
        const std::string piece = trimBlanks(commandLine.substr(start, quote - start));
        if (!piece.empty())
            return piece;
        if (quote == std::string::npos)
            return {};
        start = quote + 1;
    }
}

}  // namespace welmar::CadBridge
