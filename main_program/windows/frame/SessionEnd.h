#pragma once

#include <functional>
#include <optional>

#include <kallow/PromptService.h>

namespace orvdesk {

// Ends the program at a log-out, a shutdown or Ctrl+C in its terminal: the windows end as Exit
// ends them, asking nothing, and then the program's event loops are left. Every loop on the stack
// returns (a dialog's, a box's, a macro's wait), and one started afterwards returns at once, so
// a dialog or box that is up, or comes up, is left with its cancel.
//
// The windows are ended only where nothing below can still be using them: when the request comes
// straight from the program's own event loop once the start is done. A request that comes amid
// other work (the start itself, a dialog or box that is up, a window that paints as it shows, a
// design that loads and lets events run) only leaves the loops; the program ends the windows when
// that work has returned (`Started`, `Finish`).
class SessionEnd {
  public:
    // `end` ends what there is to end; it runs once. `safeNow` tells whether a request comes
    // straight from the program's event loop; without it a request always waits for `Finish`.
    explicit SessionEnd(std::function<void()> end, std::function<bool()> safeNow = {});

    void Request();
    // True once the session has ended: a request that came before the program's own loop ran
    // was not seen by it, so the program does not start it.
    bool Requested() const { return requested_; }
    // The start is done and what it made exists: from here on a request may end the windows where
    // it comes, and one that came during the start ends them now.
    void Started();
    // Called where no handler is on the stack (once the program's loop has returned): ends what a
    // request could not end where it came.
    void Finish();

  private:
    void end();

    std::function<void()> end_;
    std::function<bool()> safeNow_;
    bool requested_ = false;
    bool started_ = false;
    bool ended_ = false;
    // Held from the request on: a box that the end's own work brings up (a half-typed code that
    // the end enters and that is not understood) or that comes later is answered as cancelled
    // instead of waiting, and holding the end, for good.
    std::optional<kallow::PromptService::NobodyAnswers> nobody_;
};

}  // namespace orvdesk
