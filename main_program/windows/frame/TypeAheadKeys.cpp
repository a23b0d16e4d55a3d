#include "windows/frame/TypeAheadKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace orvdesk {

TypeAheadKeys::TypeAheadKeys(QWidget* owner) : QObject(owner), owner_(owner) {
    QCoreApplication::instance()->installEventFilter(this);
}

TypeAheadKeys::~TypeAheadKeys() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

std::chrono::milliseconds TypeAheadKeys::SinceLastKey() const {
    if (!lastKey_.isValid())
        return std::chrono::hours(1);
    return std::chrono::milliseconds(lastKey_.elapsed());
}

void TypeAheadKeys::HoldWhileBoxIsUp() {
    holding_ = true;
    held_.clear();
    boxUp_.start();
}

void TypeAheadKeys::HandOn(QWidget* fallback) {
    holding_ = false;
    const std::vector<Key> keys = std::move(held_);
    held_.clear();
    for (const Key& key : keys) {
        // The first key of a code opens the cell's editor, which then has the keyboard for the
        // rest: each key goes where the one before it left the focus.
        QWidget* target = owner_->focusWidget();
        if (target == nullptr)
            target = fallback;
        if (target == nullptr)
            return;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(owner_->focusWidget() ? owner_->focusWidget() : target,
                                    &release);
    }
}

bool TypeAheadKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (type == QEvent::KeyPress)
        lastKey_.start();
    if (!holding_ || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window == owner_) {
        // The box blocks the window behind it, and Qt drops the keys typed into it before the
        // box had the keyboard: only the shortcut check sees them. Should one be delivered
        // after all, it is not held twice.
        if (type == QEvent::ShortcutOverride && !key->text().isEmpty())
            held_.push_back({key->key(), key->modifiers(), key->text()});
        else if (type == QEvent::KeyPress && !held_.empty() && held_.back().key == key->key() &&
                 held_.back().text == key->text())
            held_.pop_back();
        return false;
    }
    // A key that reaches the box before it can have been read was typed for the sheet.
    if (type == QEvent::ShortcutOverride || std::chrono::milliseconds(boxUp_.elapsed()) >= kUnread)
        return false;
    if (type == QEvent::KeyPress && key->key() != Qt::Key_unknown)
        held_.push_back({key->key(), key->modifiers(), key->text()});
    return true;
}

}  // namespace orvdesk
