#include "DesignerInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

namespace kallow {
namespace {

bool isPopup(const QObject* watched) {
    if (watched->isWidgetType())
        return static_cast<const QWidget*>(watched)->windowType() == Qt::Popup;
    const auto* window = qobject_cast<const QWindow*>(watched);
    return window != nullptr && window->type() == Qt::Popup;
}

// Watches every event the program's thread handles. An event filter is told when an event
// begins, never when it ends: the answer is known to have ended once the event loop hands on
// something else, which the filter does see.
//
// A call the answer queues for once the program is back in its loop (a refusal's box shown
// after the entry has settled) is still the answer; a call queued by other work is not. Marks
// posted in line with the calls tell them apart: the answer's first mark, posted as it begins,
// comes after every call queued before it (a script's, read from the bus just ahead of the
// key); a mark posted as other work begins (a timer's, a socket's) comes after the answer's own
// calls and before that work's; the answer's last mark, posted last in line, comes once every
// call is done.
class Watch : public QObject {
  public:
    bool answering = false;
    std::uint64_t serial = 0;
    // Calls handed on now were queued by the answer: its first mark has come, and no mark of
    // other work since.
    bool ownCalls = false;
    // Other work has begun since the answer: its mark is in line.
    bool otherWorkMarked = false;
    // A call of the answer's was handed on since its last mark was posted.
    bool callsSinceDone = false;
    // The answer runs for keys typed before a box not asked for was read, and the keys handed
    // on so (a bounded few: a burst typed ahead of a box, never the whole day's typing).
    bool unseen = false;
    struct Typed {
        std::uint64_t time;
        std::uint32_t code;
    };
    std::deque<Typed> handedOnUnseen;
    static constexpr std::size_t kUnseenKept = 512;

    bool typedUnseen(std::uint64_t time, std::uint32_t code) const {
        return std::any_of(handedOnUnseen.begin(), handedOnUnseen.end(), [&](const Typed& typed) {
            return typed.time == time && typed.code == code;
        });
    }
    bool typedUnseen(const QKeyEvent& key) const {
        return typedUnseen(key.timestamp(), key.nativeScanCode());
    }

    void Begin() {
        answering = true;
        unseen = false;
        ownCalls = false;
        otherWorkMarked = false;
        callsSinceDone = false;
        ++serial;
        QCoreApplication::postEvent(this, new Mark(serial, Mark::kAnswerBegins));
        QCoreApplication::postEvent(this, new Mark(serial, Mark::kDone), Qt::LowEventPriority);
    }

    // The answer is over, its marks still in line or not.
    void End() {
        answering = false;
        ownCalls = false;
        ++serial;
    }

    // Work that is not the answer begins (a timer's, a socket's, a call queued before the
    // answer): what it shows was not asked for, and what it queues is not the answer's.
    void OtherWork() {
        answering = false;
        if (!otherWorkMarked) {
            otherWorkMarked = true;
            QCoreApplication::postEvent(this, new Mark(serial, Mark::kOtherWork));
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
                if (event->spontaneous()) {
                    Begin();
                    unseen = typedUnseen(*static_cast<const QKeyEvent*>(event));
                }
                break;
            case QEvent::Close:
                // A menu closes by the key or click that chose from it, which began the answer
                // already: the close of the program's own popup is none of the designer's.
                if (isPopup(watched))
                    break;
                // The toolkit hands the program's own close of a window (File > Exit's) on as if
                // the window system sent it: inside a running answer it is that answer's, and
                // keeps what the answer is to (keys typed before a box was read).
                if (event->spontaneous() && !answering)
                    Begin();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                // From the window system (or a test's stand-in for it), not sent by the program.
                if (event->spontaneous())
                    Begin();
                break;
            case QEvent::Timer:
                // A button pressed by its access key clicks a moment later, from a timer of its
                // own, while it shows pressed: that click is the designer's key still.
                if (const auto* button = qobject_cast<const QAbstractButton*>(watched);
                    button != nullptr && button->isDown())
                    Begin();
                else
                    OtherWork();
                break;
            case QEvent::MetaCall:
                if (ownCalls) {
                    answering = true;
                    callsSinceDone = true;
                } else {
                    OtherWork();
                }
                break;
            case QEvent::SockAct:
            case QEvent::SockClose:
                OtherWork();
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
        if (mark->serial != serial)
            return true;
        switch (mark->which) {
            case Mark::kAnswerBegins:
                ownCalls = true;
                break;
            case Mark::kDone:
                // A call of the answer queued one of its own (an edit committed from a queued
                // call, whose refusal is queued in turn): the answer goes on until a round of
                // the loop hands on none.
                if (ownCalls && std::exchange(callsSinceDone, false)) {
                    QCoreApplication::postEvent(this, new Mark(serial, Mark::kDone),
                                                Qt::LowEventPriority);
                    break;
                }
                ownCalls = false;
                answering = false;
                break;
            case Mark::kOtherWork:
                ownCalls = false;
                answering = false;
                break;
        }
        return true;
    }

  private:
    struct Mark : QEvent {
        enum Which { kAnswerBegins, kOtherWork, kDone };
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
        watch()->End();
}

void DesignerInput::HandedOnUnseen(std::uint64_t timestamp, std::uint32_t scanCode) {
    if (watch() == nullptr)
        return;
    auto& kept = watch()->handedOnUnseen;
    kept.push_back({timestamp, scanCode});
    if (kept.size() > Watch::kUnseenKept)
        kept.pop_front();
}

bool DesignerInput::TypedUnseen(std::uint64_t timestamp, std::uint32_t scanCode) {
    return watch() != nullptr && watch()->typedUnseen(timestamp, scanCode);
}

bool DesignerInput::Unseen() {
    return Answering() && watch()->unseen;
}

void DesignerInput::Answered() {
    if (watch() != nullptr)
        watch()->Begin();
}

DesignerInput::Moment::Moment() : answering_(Answering()), unseen_(Unseen()) {}

DesignerInput::Moment::~Moment() {
    if (answering_ && watch() != nullptr) {
        watch()->Begin();
        watch()->unseen = unseen_;
    }
}

DesignerInput::Handling::Handling(bool unseen)
    : before_(Answering()), unseenBefore_(watch() != nullptr && watch()->unseen) {
    if (watch() == nullptr)
        return;
    watch()->answering = true;
    if (unseen)
        watch()->unseen = true;
}

DesignerInput::Handling::~Handling() {
    // The answer the key came in, unless an event loop has run meanwhile.
    if (watch() != nullptr) {
        watch()->answering = watch()->answering && before_;
        watch()->unseen = unseenBefore_;
    }
}

}  // namespace kallow
