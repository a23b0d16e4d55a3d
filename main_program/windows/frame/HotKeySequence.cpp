/*
 * Builds the key's text with HotKeyDescription and parses it as portable text, so the interface
 * language plays no part.
 */
#include "windows/frame/HotKeySequence.h"

#include <QString>

#include "shell/HotKey.h"

namespace orvdesk {

QKeySequence HotKeySequence(int key, int modifier) {
    const std::string text = HotKeyDescription(key, modifier);
    if (text.empty())
        return {};
    return QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
}

}  // namespace orvdesk
