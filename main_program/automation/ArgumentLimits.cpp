/*
 * Measures the texts, keys and file names that clients pass and throws automation::Error for one
 * that is too long, so a caller runs the check first and uses the argument only after it returns.
 * The message carries the length and the limit but not the argument itself, so it stays short
 * however long the argument was.
 */
#include "ArgumentLimits.h"

#include <climits>
#include <string>

#include <automation/Error.h>

namespace orvdesk {

void CheckTextArgument(const QVariant& value, const std::string& source) {
    if (value.typeId() != QMetaType::QString)
        return;
    const qsizetype length = value.toString().size();
    if (length <= kLongestText)
        return;
    throw automation::Error(automation::platform_error::InvalidProcedureCall, source,
                            "The text is " + std::to_string(length) +
                                " characters long; a design keeps no text longer than " +
                                std::to_string(kLongestText) + " characters.");
}

void CheckKeyArgument(const QString& key, const char* source) {
    if (static_cast<std::size_t>(key.size()) <= kLongestKey)
        return;
    throw automation::Error(automation::platform_error::InvalidProcedureCall, source,
                            "The key is " + std::to_string(key.size()) +
                                " characters long; no key of a design is longer than " +
                                std::to_string(kLongestKey) + ".");
}

void CheckPathArgument(const QString& path, const char* source) {
    // UTF-8 takes at most three bytes for each UTF-16 unit: a path short enough in units needs
    // no encoding to be known short enough in bytes.
    const qsizetype units = path.size();
    // With a PATH_MAX of 4096, 1365 units give 4095 and return here, while 1366 give 4098 and must
    // be encoded to be counted. The comparison is strict because PATH_MAX includes the terminating
    // null.
    if (units * 3 < PATH_MAX)
        return;
    const qsizetype bytes = path.toUtf8().size();
    if (bytes < PATH_MAX)
        return;
    throw automation::Error(automation::platform_error::PathFileAccess, source,
                            "The file name is " + std::to_string(bytes) +
                                " bytes long; no file name on this system is longer than " +
                                std::to_string(PATH_MAX - 1) + " bytes.");
}

}  // namespace orvdesk
