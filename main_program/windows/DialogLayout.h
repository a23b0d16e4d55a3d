#pragma once

// Small helpers the dialogs share for their layout: numbered texts as Qt strings, and places
// designed in twips.

#include <QRect>
#include <QString>

#include "shell/StringTable.h"

namespace orvdesk {

inline QString text(int id) {
    return QString::fromStdString(StringTable::Text(id));
}

// A place designed in twips, at the 15 twips a pixel the dialogs were laid out for.
inline QRect px(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

}  // namespace orvdesk
