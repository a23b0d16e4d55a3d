#pragma once

#include <Qt>

class QWidget;

namespace kallow {

// Runs the enabled command of `window` whose shortcut is the key `key` with `modifiers`, as the
// window's shortcut would have had the key reached it; false when the key is no command's (a key
// without Ctrl or Alt never is). For keys the program holds and hands on itself, which the
// toolkit's shortcut map never sees.
bool RunMenuShortcut(QWidget* window, int key, Qt::KeyboardModifiers modifiers);

}  // namespace kallow
