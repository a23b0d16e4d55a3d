#include "DesignerInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

namespace kallow {
namespace {

// Watches every event the program's thread handles. An event filter is told when an event
// begins, never when it ends: the answer is known to have ended once the event loop hands on
// something else, which the filter does see.
class Watch : public QObject {
  public:
    bool answering = false;
    std::uint64_t serial = 0;

    void Begin() {
        answering = true;
        ++serial;
        // Handed on by the loop once the answer's dispatch is over, when nothing else came
        // first: an answer that the window system's next events (a repaint, a focus change) do
        // not end is over by then.
        QCoreApplication::postEvent(this, new Done(serial), Qt::HighEventPriority);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Close:
                // From the window system (or a test's stand-in for it), not sent by the program.
                if (event->spontaneous())
                    Begin();
                break;
            case QEvent::Timer:
                // A button pressed by its access key clicks a moment later, from a timer of its
                // own, while it shows pressed: that click is the designer's key still.
                if (const auto* button = qobject_cast<const QAbstractButton*>(watched);
                    button != nullptr && button->isDown()) {
                    Begin();
                    break;
                }
                answering = false;
                break;
            case QEvent::SockAct:
            case QEvent::SockClose:
            case QEvent::MetaCall:
                // Only an event loop hands these on: the program is no longer answering.
                answering = false;
                break;
            default:
                break;
        }
        return false;
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() != Done::Type())
            return QObject::event(event);
        if (static_cast<const Done*>(event)->serial == serial)
            answering = false;
        return true;
    }

  private:
    struct Done : QEvent {
        explicit Done(std::uint64_t of) : QEvent(Type()), serial(of) {}
        static QEvent::Type Type() {
            static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
            return type;
        }
        std::uint64_t serial;
    };
};

Watch*& watch() {
    static Watch* installed = nullptr;
    return installed;
}

void installWatch() {
    auto* application = QCoreApplication::instance();
    auto* created = new Watch;
    created->setParent(application);
    QObject::connect(created, &QObject::destroyed, [] { watch() = nullptr; });
    application->installEventFilter(created);
    watch() = created;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installWatch)

bool DesignerInput::Answering() {
    return watch() != nullptr && watch()->answering;
}

void DesignerInput::Work() {
    if (watch() != nullptr)
        watch()->answering = false;
}

void DesignerInput::Answered() {
    if (watch() != nullptr)
        watch()->Begin();
}

DesignerInput::Handling::Handling() : before_(Answering()) {
    if (watch() != nullptr)
        watch()->answering = true;
}

DesignerInput::Handling::~Handling() {
    // The answer the key came in, unless an event loop has run meanwhile.
    if (watch() != nullptr)
        watch()->answering = watch()->answering && before_;
}

}  // namespace kallow
