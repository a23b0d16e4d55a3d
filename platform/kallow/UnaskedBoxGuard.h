#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace kallow {

// Keys for a box the designer did not ask for (PromptService::kUnasked), in a program with no key
// handling of its own that holds keys for a window (the CAD bridge): the box takes no key typed
// before it was in front of the designer, nor one typed on without a pause after it came, so that
// a Return typed for something else does not pass it unseen. Once the designer has paused and
// answered, or typed a key after the pause, the box takes keys as any other.
class UnaskedBoxGuard : public QObject {
  public:
    // Watches the application's keys while it lives.
    UnaskedBoxGuard();
    ~UnaskedBoxGuard() override;
    UnaskedBoxGuard(const UnaskedBoxGuard&) = delete;
    UnaskedBoxGuard& operator=(const UnaskedBoxGuard&) = delete;

    // The pause, in milliseconds, after which the designer has looked at the screen.
    static constexpr int kPause = 1000;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The box not asked for that the window manager put in front last, since when, and whether
    // it has taken a key after the pause.
    QPointer<QWidget> box_;
    QElapsedTimer inFront_;
    bool read_ = false;
    // When the last two keys were typed, by the window system's clock.
    std::optional<std::uint64_t> typed_;
    std::optional<std::uint64_t> typedBefore_;
};

}  // namespace kallow
