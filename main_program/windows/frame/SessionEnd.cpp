#include "windows/frame/SessionEnd.h"

#include <QCoreApplication>

#include <utility>

namespace orvdesk {

SessionEnd::SessionEnd(std::function<void()> end, std::function<bool()> safeNow)
    : end_(std::move(end)), safeNow_(std::move(safeNow)) {}

void SessionEnd::Request() {
    if (requested_)
        return;
    requested_ = true;
    nobody_.emplace();
    if (started_ && safeNow_ && safeNow_())
        end();
    // Leaving the loops touches no window, so it is safe amid any work: the work goes on with
    // every box it brings up answered as cancelled, and returns to a loop that ends.
    QCoreApplication::exit(0);
}

void SessionEnd::Started() {
    started_ = true;
    Finish();
}

void SessionEnd::Finish() {
    if (requested_)
        end();
}

void SessionEnd::end() {
    if (ended_)
        return;
    ended_ = true;
    try {
        end_();
    } catch (...) {
        // Nobody is there to tell; what could be kept was kept, and the program ends anyway.
    }
}

}  // namespace orvdesk
