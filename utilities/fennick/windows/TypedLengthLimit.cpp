#include "TypedLengthLimit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>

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

TypedLengthLimit::TypedLengthLimit(QLineEdit* box, int length) : QObject(box) {
    box->setProperty(kLimitProperty, length);
    box->installEventFilter(this);
}

int TypedLengthLimit::Of(const QLineEdit* box) {
    const QVariant limit = box->property(kLimitProperty);
    return limit.isValid() ? limit.toInt() : -1;
}

bool TypedLengthLimit::Allows(const QLineEdit* box) {
    const int limit = Of(box);
    return limit < 0 || box->text().size() - box->selectedText().size() < limit;
}

bool TypedLengthLimit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* box = static_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        return insertsText(*key) && !Allows(box);
    }
    return false;
}

}  // namespace fennick
