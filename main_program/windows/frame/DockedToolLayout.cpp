#include "windows/frame/DockedToolLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

#include "windows/analysis/ToolWindowFrame.h"

namespace orvdesk {

namespace {

// The docked tool windows on the screen in `area`, the backmost first.
std::vector<QMdiSubWindow*> dockedTools(QMdiArea& area) {
    std::vector<QMdiSubWindow*> tools;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder)) {
        if (dynamic_cast<ToolWindowFrame*>(sub->widget()) && sub->isVisible() &&
            !sub->isMaximized() && !sub->isMinimized())
            tools.push_back(sub);
    }
    return tools;
}

QRectF shareOf(const QRect& place, const QSize& size) {
    const double width = size.width();
    const double height = size.height();
    return {place.x() / width, place.y() / height, place.width() / width,
            place.height() / height};
}

// One side of a place: from `start` on `length`, at least `least` long, grown away from the
// nearer end of `room`, and inside it where it fits.
std::pair<int, int> fitted(int start, int length, int least, int room) {
    if (length < least) {
        if (2 * start + length > room)
            start -= least - length;
        length = least;
    }
    length = std::max(least, std::min(length, room));
    start = std::max(0, std::min(start, room - length));
    return {start, length};
}

}  // namespace

QRect PlaceOfShare(const QRectF& share, const QSize& size, const QSize& least) {
    // Edges, not sizes, are scaled: windows side by side stay side by side, neither apart nor
    // over each other.
    const int left = qRound(share.left() * size.width());
    const int right = qRound((share.left() + share.width()) * size.width());
    const int top = qRound(share.top() * size.height());
    const int bottom = qRound((share.top() + share.height()) * size.height());
    const auto [x, width] = fitted(left, right - left, least.width(), size.width());
    const auto [y, height] = fitted(top, bottom - top, least.height(), size.height());
    return {x, y, width, height};
}

void DockedToolLayout::Follow(QMdiArea& area, QSize before) {
    const QSize now = area.viewport()->size();
    if (before.isEmpty() || now.isEmpty() || before == now)
        return;
    for (QMdiSubWindow* sub : dockedTools(area)) {
        Kept& kept = kept_[sub->widget()];
        if (kept.sub != sub || kept.placed != sub->geometry())
            kept = {sub, shareOf(sub->geometry(), before), {}};
        const QSize least = sub->minimumSize().expandedTo(sub->minimumSizeHint());
        const QRect place = PlaceOfShare(kept.share, now, least);
        if (place != sub->geometry())
            sub->setGeometry(place);
        kept.placed = sub->geometry();
    }
    std::erase_if(kept_, [](const auto& entry) { return entry.second.sub.isNull(); });
    Stack(area);
}

void DockedToolLayout::Stack(QMdiArea& area) {
    std::vector<QMdiSubWindow*> tools = dockedTools(area);
    std::stable_sort(tools.begin(), tools.end(), [](const QMdiSubWindow* a, const QMdiSubWindow* b) {
        return a->geometry().top() < b->geometry().top();
    });
    // Each window in front of those it overlaps whose captions lie higher: raised from the
    // highest down, the lowest ends in front.
    for (auto it = tools.begin(); it != tools.end(); ++it) {
        const QRect place = (*it)->geometry();
        if (std::any_of(tools.begin(), it,
                        [&](const QMdiSubWindow* higher) { return higher->geometry().intersects(place); }))
            (*it)->raise();
    }
}

}  // namespace orvdesk
