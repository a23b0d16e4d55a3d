#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace kallow {

// Keys for a box the designer did not ask for (PromptService::kUnasked), in a program with no key
// handling of its own that holds keys for a window (the CAD bridge): the box takes no key typed
// before it was in front of the designer, nor one typed within a pause after it came or typed on
// without a pause, so that a Return typed for something else does not pass it unseen. Once the
// designer has paused and answered, or typed a key after the pause, the box takes keys as any
// other. The window manager's close of such a box (for Alt+F4, which it takes) is judged as a key
// typed at the close's time: typed before the box was read, it was meant for the window the box
// came up over and would answer the box as Cancel, unseen, so the box stays. A close that carries
// no time leaves nothing to judge it by and closes the box. The pause is ReadingPause().
//
// Every time is the window system's: when a key was typed, and when the box came in front (the
// window manager's word that made it the active window, or the box's getting the keyboard). A
// busy program reads a key typed just after the box came a long while later, and still drops it.
class UnaskedBoxGuard : public QObject, public QAbstractNativeEventFilter {
  public:
    // Watches the application's keys while it lives.
    UnaskedBoxGuard();
    ~UnaskedBoxGuard() override;
    UnaskedBoxGuard(const UnaskedBoxGuard&) = delete;
    UnaskedBoxGuard& operator=(const UnaskedBoxGuard&) = delete;

    // When `box` came in front of the designer, by the window system's clock; none while that is
    // not known yet, or for a box that is not the one watched.
    std::optional<std::uint32_t> InFrontSince(const QWidget* box) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    // Whether a key (or the window manager's close) typed at `time` for `window` reaches it.
    bool takes(const QWidget* window, std::uint64_t time, bool press);
    void typed(std::uint64_t time);
    void cameInFront(std::uint32_t time);
    void askTime(const QWidget& box);

    // The box not asked for that came in front last, since when, and whether it has taken a key
    // after the pause.
    QPointer<QWidget> box_;
    std::optional<std::uint32_t> inFront_;
    // Off an X server keys carry no time of the window system's: the box is in front from when
    // the program heard of it.
    QElapsedTimer inFrontHere_;
    bool read_ = false;
    // When the last two keys were typed, by the window system's clock.
    std::optional<std::uint64_t> typed_;
    std::optional<std::uint64_t> typedBefore_;
    // The window the window manager made active last, and when; what it names may come before
    // the program hears that the box has the keyboard.
    std::uint32_t activeWindow_ = 0;
    std::uint32_t activeSince_ = 0;
    std::uint32_t activeAtom_ = 0;
    std::uint32_t stampAtom_ = 0;
    std::uint32_t protocolsAtom_ = 0;
    std::uint32_t deleteAtom_ = 0;
    std::uint32_t root_ = 0;
};

}  // namespace kallow
