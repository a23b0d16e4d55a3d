/*
 * Works out how windows belong together by walking from a window up through its openers, and keeps
 * no state of its own. OpenedFrom follows parent widgets alone, while ShownFrom goes on through
 * the kShownOver note. TakesInput and FrontOwner set the first walk against Qt's active modal
 * dialog.
 */
#include "WindowFamily.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kallow {

QWidget* OpenerOf(const QWidget* window) {
    return window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
}

bool OpenedFrom(const QWidget* window, const QWidget* ancestor) {
    for (const QWidget* w = window; w != nullptr; w = OpenerOf(w)) {
        if (w == ancestor)
            return true;
    }
    return false;
}

bool ShownFrom(const QWidget* window, const QWidget* ancestor) {
    if (ancestor == nullptr)
        return false;
    // A chain of windows is short; the bound only keeps a loop of notes from hanging.
    int steps = 0;
    for (const QWidget* w = window; w != nullptr && steps < 64; ++steps) {
        if (w == ancestor)
            return true;
        const QWidget* next = OpenerOf(w);
        // The note counts only where there is no parent; an unset note, or one whose window was
        // deleted, gives null and ends the walk.
        if (next == nullptr)
            next = w->property(kShownOver).value<QPointer<QWidget>>().data();
        w = next;
    }
    return false;
}

QWidget* WindowInFront() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->isVisible() ? active : nullptr;
}

bool TakesInput(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr || OpenedFrom(window, modal);
}

QWidget* FrontOwner(QWidget* owner) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    // Without an owner, any modal dialog up gets the box; with one, only a dialog the owner was
    // not opened from.
    if (window != nullptr ? !TakesInput(window) : QApplication::activeModalWidget() != nullptr)
        return QApplication::activeModalWidget();
    if (window != nullptr && window->isVisible())
        return owner;
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->isVisible() ? active : owner;
}

}  // namespace kallow
