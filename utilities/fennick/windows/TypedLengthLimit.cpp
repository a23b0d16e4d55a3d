/*
 * Limits how many characters a user can put into a line edit, while text set by the program stays
 * whole. The limit is kept as a property of the box, and an event filter checks the ways text
 * comes in: keys, the paste shortcut, the middle mouse button and the context menu. Keys that do
 * not fit are swallowed; the three ways of pasting share one function, which shortens the text to
 * the room left.
 */
#include "TypedLengthLimit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVariant>

#include <algorithm>

namespace fennick {
namespace {

constexpr const char* kLimitProperty = "typedLengthLimit";

// A key that puts a character into the text (not a control key, not an edit shortcut).
bool insertsText(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// The box owns the filter, so callers create it with new and keep no pointer.
TypedLengthLimit::TypedLengthLimit(QLineEdit* box, int length) : QObject(box) {
    box->setProperty(kLimitProperty, length);
    box->installEventFilter(this);
}

// Gives -1 for a box without a limit.
int TypedLengthLimit::Of(const QLineEdit* box) {
    const QVariant limit = box->property(kLimitProperty);
    return limit.isValid() ? limit.toInt() : -1;
}

bool TypedLengthLimit::Allows(const QLineEdit* box) {
    const int limit = Of(box);
    // Selected text does not count, since the next character replaces it: with a limit of 2, "12"
    // with one character selected counts as 1 and accepts a key.
    return limit < 0 || box->text().size() - box->selectedText().size() < limit;
}

QAction* TypedLengthLimit::PasteAction(const QMenu& menu) {
    // The entries carry no names of their own, only their texts ("&Paste", a tab and the
    // shortcut), translated as the box translates them.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == paste) {
            return action;
        }
    }
    return nullptr;
}

void TypedLengthLimit::paste(QLineEdit* box, QClipboard::Mode mode) {
    QString text = QApplication::clipboard()->text(mode);
    // A line end or a tab of the copied text is no character a user types into a box.
    text.removeIf([](QChar c) { return c.unicode() < 0x20; });
    const int limit = Of(box);
    // With a limit of 2 and "5" in the box there is room for 1, so pasting "123" inserts "1" and
    // beeps. The room is negative when the program has set a longer text, which is why it is
    // raised to 0 before cutting.
    const qsizetype room =
        limit < 0 ? text.size() : limit - (box->text().size() - box->selectedText().size());
    if (text.size() > room) {
        text.truncate(std::max<qsizetype>(room, 0));
        QApplication::beep();
    }
    // Inserting an empty text would still delete the selection.
    if (!text.isEmpty()) {
        box->insert(text);
    }
}

bool TypedLengthLimit::eventFilter(QObject* watched, QEvent* event) {
    // The cast holds only because the constructor installs this filter on a line edit and nothing
    // else.
    auto* box = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                if (!box->isReadOnly()) {
                    paste(box, QClipboard::Clipboard);
                }
                // Consumed even when the box is read-only, so the box's own paste, which knows no
                // limit, does not run.
                return true;
            }
            return insertsText(*key) && !Allows(box);
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QApplication::clipboard()->supportsSelection() && !box->isReadOnly()) {
                paste(box, QClipboard::Selection);
                return true;
            }
            return false;
        case QEvent::ContextMenu: {
            QMenu* menu = box->createStandardContextMenu();
            if (QAction* action = PasteAction(*menu)) {
                action->setObjectName(QStringLiteral("edit-paste"));
                // Without this the box's own paste would run as well as the limited one.
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, box,
                        [box] { paste(box, QClipboard::Clipboard); });
            }
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            delete menu;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace fennick
