#pragma once

namespace orvdesk {

// Runs a step whose failure is of no interest (a step of the controller's end, which never fails,
// or a start-up check that only warns): whatever it throws is dropped.
template <typename Step>
void RunQuietly(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace orvdesk
