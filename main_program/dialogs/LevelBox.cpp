#include "LevelBox.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include "NumberText.h"

namespace orvdesk::dialogs {

int LevelBoxWidth(const QLineEdit& box, const QFont& font) {
    const QFontMetrics metrics(font);
    const QString longest = QString::fromStdString(FormatNumber(-kLevelLimit, 4, 4));
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.state |= QStyle::State_Sunken;
    // A line edit keeps two pixels either side of its text, and one more for the cursor; two
    // more keep the text clear of a frame that some styles draw wider than they say.
    const QMargins margins = box.textMargins();
    const int text = metrics.horizontalAdvance(longest) + 2 * 2 + 1 + 2 + margins.left() +
                     margins.right();
    return box.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, metrics.height()), &box)
        .width();
}

}  // namespace orvdesk::dialogs
