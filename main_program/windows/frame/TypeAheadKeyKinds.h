#pragma once

// What the type-ahead filter's files tell of a key, a widget or an event alike.

#include <QAbstractItemView>
#include <QEvent>
#include <QWidget>

namespace orvdesk::typeahead {

// The sheet whose keyboard `focus` is: the item view itself or the editor open in one of its
// cells; none for any other widget.
inline QAbstractItemView* sheetOf(QWidget* focus) {
    for (QWidget* w = focus; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    }
    return nullptr;
}

// Plain Enter, Escape or Space: the keys that answer a box when no code is held.
inline bool answersABox(int key, Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
            key == Qt::Key_Space);
}

inline bool isModifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_unknown:
            return true;
        default:
            return false;
    }
}

inline bool isMouse(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace orvdesk::typeahead
