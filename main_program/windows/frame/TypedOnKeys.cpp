/*
 * Stops a word typed without looking from answering a modal message box that came up unasked, and
 * keeps a half-typed code whole when such a dialog takes the keyboard. A key is traced to the box
 * it would reach, then weighed by whether the box has a use for it and how soon it follows the
 * last dropped key. That box and that time are the state carried from key to key; the focus check
 * is static and keeps nothing.
 */
#include "windows/frame/TypedOnKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QWindow>

#include <kallow/PromptService.h>

#include "windows/frame/BlockedKeys.h"
#include "windows/frame/TypeAheadKeyKinds.h"

namespace orvdesk {

namespace {

// A key may arrive at a widget or at a native window, so both are traced to the top-level widget.
// A box that is hidden, not modal or not marked unasked gives null.
const QMessageBox* unaskedBoxAt(const QObject* watched) {
    const QWidget* at = nullptr;
    if (watched->isWidgetType())
        at = static_cast<const QWidget*>(watched)->window();
    else if (const auto* window = qobject_cast<const QWindow*>(watched))
        at = QWidget::find(window->winId());
    const auto* box = qobject_cast<const QMessageBox*>(at);
    if (box == nullptr || !box->isModal() || !box->isVisible() ||
        !box->property(kallow::PromptService::kUnasked).toBool())
        return nullptr;
    return box;
}

// Whether the box does something with `key`: a key that answers it or moves between its
// buttons, the letter or Alt+letter of a button, or a copy of its text.
bool usedBy(const QMessageBox& box, const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_F1:
            return true;
        default:
            break;
    }
    if (key.matches(QKeySequence::Copy))
        return true;
    if ((modifiers & ~(Qt::AltModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return false;
    for (const QAbstractButton* button : box.buttons()) {
        const QKeySequence mnemonic = button->shortcut();
        // The key is compared without modifiers: a button with the shortcut Alt+N counts a plain n
        // as its own too.
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key.key())
            return true;
    }
    return false;
}

}  // namespace

bool TypedOnKeys::KeepsCode(QObject* watched, const QFocusEvent& focus) {
    if (focus.type() != QEvent::FocusOut || focus.reason() != Qt::ActiveWindowFocusReason ||
        !watched->isWidgetType())
        return false;
    auto* editor = static_cast<QWidget*>(watched);
    QAbstractItemView* sheet = typeahead::sheetOf(editor);
    if (sheet == nullptr || sheet == editor)
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != editor->window() &&
           kallow::PromptService::ShownUnasked(*modal);
}

bool TypedOnKeys::Dropped(const QObject* watched, const QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease || typeahead::isModifier(key.key()))
        return false;
    const QMessageBox* box = unaskedBoxAt(watched);
    if (box == nullptr)
        return false;
    const std::uint64_t time = key.timestamp();
    // The pause runs from the last dropped key. With Yes and No buttons, the p of "plan" has no
    // use and starts the run, l and a extend it, and n is dropped although it would press No.
    const bool typedOn = box_ == box && last_ &&
                         time - *last_ < static_cast<std::uint64_t>(BlockedKeys::TypingPause());
    if (typedOn || !usedBy(*box, key)) {
        box_ = box;
        last_ = time;
        return true;
    }
    return false;
}

}  // namespace orvdesk
