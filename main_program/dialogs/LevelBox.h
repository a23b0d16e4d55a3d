#pragma once

#include <QFont>

class QLineEdit;

namespace orvdesk::dialogs {

// The width at which a level box shows the longest level it takes whole, sign and four decimals
// ("-10000,0000"), in `font` and the box's own frame: a narrower box scrolls to its end, and
// "-123,4567" reads "123,4567".
int LevelBoxWidth(const QLineEdit& box, const QFont& font);

}  // namespace orvdesk::dialogs
