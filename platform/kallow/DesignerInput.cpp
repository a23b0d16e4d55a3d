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
//
// A call the answer queues for once the program is back in its loop (a refusal's box shown
// after the entry has settled) is still the answer. Two marks posted as the answer begins tell
// it from a call queued before (a script's, read from the bus just ahead of the key): the calls
// handed on before the first mark were queued earlier; the second, posted last in line, comes
// once the answer's own calls are done.
class Watch : public QObject {
  public:
    bool answering = false;
    std::uint64_t serial = 0;
    // The answer's first mark has come: calls handed on now were queued by it.
    bool ownCalls = false;

    void Begin() {
        answering = true;
        ownCalls = false;
        ++serial;
        QCoreApplication::postEvent(this, new Mark(serial, Mark::kQueuedBefore));
        QCoreApplication::postEvent(this, new Mark(serial, Mark::kDone), Qt::LowEventPriority);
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
                // own, while it shows pressed: that click is the designer's key still. Other
                // timers run beside the answer (a cursor's blink) and end nothing: the mark
                // posted last in line ends the answer once the loop has handed on its calls.
                if (const auto* button = qobject_cast<const QAbstractButton*>(watched);
                    button != nullptr && button->isDown())
                    Begin();
                break;
            case QEvent::MetaCall:
                // A call queued before the answer began (a script's): not the answer.
                if (!ownCalls)
                    answering = false;
                break;
            case QEvent::SockAct:
            case QEvent::SockClose:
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
        if (event->type() != Mark::Type())
            return QObject::event(event);
        const auto* mark = static_cast<const Mark*>(event);
        if (mark->serial == serial) {
            if (mark->which == Mark::kQueuedBefore)
                ownCalls = true;
            else
                answering = false;
        }
        return true;
    }

  private:
    struct Mark : QEvent {
        enum Which { kQueuedBefore, kDone };
        Mark(std::uint64_t of, Which mark) : QEvent(Type()), serial(of), which(mark) {}
        static QEvent::Type Type() {
            static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
            return type;
        }
        std::uint64_t serial;
        Which which;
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
