/*
 * Finds the first enabled action under a window whose shortcuts include the typed key, and
 * triggers it.
 */
#include "MenuShortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace kallow {

bool RunMenuShortcut(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier)
        return false;
    // Without the keypad flag, Ctrl+5 typed on the keypad matches a plain Ctrl+5.
    const QKeySequence typed(
        QKeyCombination(modifiers & ~Qt::KeypadModifier, static_cast<Qt::Key>(key)));
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(typed)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace kallow
