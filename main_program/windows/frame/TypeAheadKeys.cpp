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
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (type == QEvent::KeyPress)
        lastKey_.start();
    // The box blocks the window behind it: keys that reach that window while the box is up are
    // dropped before anyone sees them. That is why the box comes up only once the keys typed
    // ahead have been read.
    if (!holding_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() == owner_)
        return false;
    // A key that reaches the box before it can have been read was typed for the sheet.
    if (std::chrono::milliseconds(boxUp_.elapsed()) >= kUnread)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && key->key() != Qt::Key_unknown)
        held_.push_back({key->key(), key->modifiers(), key->text()});
    return true;
}

}  // namespace orvdesk
