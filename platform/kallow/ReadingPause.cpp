/*
 * Works out the pause from the environment on the first call and keeps it for the rest of the
 * process.
 */
#include "ReadingPause.h"

#include <QByteArray>
#include <QtGlobal>

namespace kallow {

namespace {

constexpr int kDefaultPause = 1000;

int pauseSet() {
    bool whole = false;
    const int set = qgetenv("ORVANE_READING_PAUSE_MS").toInt(&whole, 10);
    // Unset, "abc" or a number too big for int clears whole; "0" and "-5" parse but still give
    // 1000.
    return whole && set > 0 ? set : kDefaultPause;
}

}  // namespace

int ReadingPause() {
    static const int pause = pauseSet();
    return pause;
}

}  // namespace kallow
