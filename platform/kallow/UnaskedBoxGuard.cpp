#include "UnaskedBoxGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "PromptService.h"

namespace kallow {

namespace {

QWidget* windowOf(QObject* watched) {
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window();
    if (auto* window = qobject_cast<QWindow*>(watched))
        return QWidget::find(window->winId());
    return nullptr;
}

bool unaskedBox(const QWidget* window) {
    return window != nullptr && window->isModal() &&
           window->property(PromptService::kUnasked).toBool();
}

}  // namespace

UnaskedBoxGuard::UnaskedBoxGuard() {
    QCoreApplication::instance()->installEventFilter(this);
}

UnaskedBoxGuard::~UnaskedBoxGuard() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool UnaskedBoxGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && unaskedBox(window) && window != box_.data()) {
            box_ = window;
            inFront_.start();
            read_ = false;
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return false;
    if (!event->spontaneous())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key's shortcut check and its press come with one time.
    if (type != QEvent::KeyRelease && (!typed_ || *typed_ != key->timestamp())) {
        typedBefore_ = typed_;
        typed_ = key->timestamp();
    }
    QWidget* window = windowOf(watched);
    if (!unaskedBox(window) || read_)
        return false;
    // Typed before the box was in front of the designer, or on without a pause after it came.
    const bool inFrontAWhile = window == box_.data() && inFront_.elapsed() >= kPause;
    const bool afterPause =
        !typedBefore_ || typed_.value_or(0) - *typedBefore_ >= std::uint64_t(kPause);
    if (type != QEvent::KeyRelease && inFrontAWhile && afterPause) {
        read_ = true;
        return false;
    }
    event->accept();
    return true;
}

}  // namespace kallow
