#pragma once

#include <QPoint>

class QWidget;

namespace fennick {

// Where a tool window whose top left corner was stored at `leftTwips`, `topTwips` opens: there
// when that corner lies on the screen, else at the screen's top left corner, so that a window
// stored off the screen (on a larger screen, a second display since gone) comes back in sight.
QPoint StoredPlace(int leftTwips, int topTwips);

// Keeps the whole frame of `window` on its screen until the window manager has framed it: a
// window placed with its corner just inside the screen's edges would otherwise show little more
// than that corner. A window larger than the screen keeps its caption in reach. From then on the
// window goes where the designer moves it.
void KeepWhollyOnScreen(QWidget& window);

}  // namespace fennick
