#pragma once

// Small helpers the dialogs share for their layout: numbered texts as Qt strings, places
// designed in twips, and the face and frame they were designed with.

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/StringTable.h"

namespace orvdesk {

inline QString text(int id) {
    return QString::fromStdString(StringTable::Text(id));
}

// A caption at its place in the dialog; its shortcut, if it has one, moves the focus to `buddy`.
inline QLabel* placedLabel(const char* caption, const QRect& place, QWidget* parent,
                           QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setGeometry(place);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// A place designed in twips, at the 15 twips a pixel the dialogs were laid out for.
inline QRect px(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

// Arial 8.25, the font the dialogs were laid out in.
inline QFont dialogFont() {
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    return arial;
}

// The dialogs' font in a frame with a title and a close button only, which the user cannot
// resize.
inline void fixedDialogFrame(QWidget* dialog) {
    dialog->setFont(dialogFont());
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

}  // namespace orvdesk
