#include "windows/frame/SessionEnd.h"

#include <QCoreApplication>

#include <utility>

namespace orvdesk {

SessionEnd::SessionEnd(std::function<void()> end) : end_(std::move(end)) {}

void SessionEnd::Request() {
    if (requested_)
        return;
    requested_ = true;
    try {
        end_();
    } catch (...) {
        // Nobody is there to tell; what could be kept was kept, and the program ends anyway.
    }
    QCoreApplication::exit(0);
}

}  // namespace orvdesk
