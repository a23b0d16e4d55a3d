#pragma once

#include <QPoint>

namespace fennick {

// Where a tool window whose top left corner was stored at `leftTwips`, `topTwips` opens: there
// when that corner lies on the screen, else at the screen's top left corner, so that a window
// stored off the screen (on a larger screen, a second display since gone) comes back in sight.
QPoint StoredPlace(int leftTwips, int topTwips);

}  // namespace fennick
