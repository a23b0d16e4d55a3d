#pragma once

#include <QKeySequence>

namespace orvdesk {

// The stored hot key (a Windows key code with the modifier bits 1 Shift, 2 Ctrl, 4 Alt) as the
// sequence of an application-wide shortcut; empty when the code names no key.
QKeySequence HotKeySequence(int key, int modifier);

}  // namespace orvdesk
