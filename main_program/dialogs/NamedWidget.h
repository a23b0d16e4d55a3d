#pragma once

#include <QString>

namespace orvdesk::dialogs {

// The widget, given the object name that the dialogs' tests and their own code find it by.
template <typename W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace orvdesk::dialogs
