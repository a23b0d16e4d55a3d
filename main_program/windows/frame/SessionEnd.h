#pragma once

#include <functional>

namespace orvdesk {

// Ends the program at a log-out, a shutdown or Ctrl+C in its terminal: the windows end as Exit
// ends them, asking nothing, and then the program's event loops are left. Every loop on the stack
// returns (a dialog's, a box's, a macro's wait), and one started afterwards returns at once, so
// a dialog or box that is up, or comes up, is left with its cancel.
class SessionEnd {
  public:
    // `end` ends what there is to end; it runs once, at the first request.
    explicit SessionEnd(std::function<void()> end);

    void Request();
    // True once the session has ended: a request that came before the program's own loop ran
    // was not seen by it, so the program does not start it.
    bool Requested() const { return requested_; }

  private:
    std::function<void()> end_;
    bool requested_ = false;
};

}  // namespace orvdesk
