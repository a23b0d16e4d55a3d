#pragma once

namespace kallow {

// The pause, in milliseconds, after which the designer has looked at the screen: a box the
// designer did not raise takes a key typed that long after it came in front, or after the key
// before. A second by default; ORVANE_READING_PAUSE_MS (a whole number above zero) sets it for a
// test run, so that a key a test types as a box comes up lands within the pause however long a
// busy machine holds it back. Read once.
int ReadingPause();

}  // namespace kallow
