#include "windows/frame/DockedToolLayout.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

#include "shell/AppWindows.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/frame/SheetArrangement.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {

// How finely the tool windows draw back: each step gives the sheets a twentieth more of the
// way between the tool windows' shares and their least sizes.
constexpr int kDrawBackSteps = 20;
// A window's edge this near the area's stands on it.
constexpr int kOnEdge = 2;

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

// The branch sheets on the screen in `area` that keep a place of their own, the backmost first.
std::vector<QMdiSubWindow*> placedSheets(QMdiArea& area) {
    std::vector<QMdiSubWindow*> sheets;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder)) {
        if (dynamic_cast<SheetWindow*>(sub) && sub->isVisible() && !sub->isMaximized() &&
            !sub->isMinimized())
            sheets.push_back(sub);
    }
    return sheets;
}

bool isDiagram(const QMdiSubWindow* sub) {
    const auto* tool = dynamic_cast<const ToolWindowFrame*>(sub->widget());
    return tool && tool->Traits().window == orvdAppWindowDiagram;
}

QSize leastOf(const QMdiSubWindow* sub) {
    return sub->minimumSize().expandedTo(sub->minimumSizeHint());
}

QRectF shareOf(const QRect& place, const QRect& whole) {
    const double width = std::max(whole.width(), 1);
    const double height = std::max(whole.height(), 1);
    return {(place.x() - whole.x()) / width, (place.y() - whole.y()) / height,
            place.width() / width, place.height() / height};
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

// One side of a place drawn back to `keep` of its length, no shorter than `least`.
std::pair<int, int> drawnBack(int start, int length, int least, int room, double keep) {
    const int shorter = std::max(std::min(least, length), static_cast<int>(std::lround(length * keep)));
    const bool first = start <= kOnEdge;
    const bool last = start + length >= room - kOnEdge;
    // Along both edges (the area's whole height, say) it keeps the first: its caption stays.
    if (first)
        return {start, shorter};
    if (last)
        return {start + length - shorter, shorter};
    return {start + (length - shorter) / 2, shorter};
}

// The room the sheets had among the tool windows at `tools` (the diagram's at `diagram`): the
// largest part no tool window covers that holds a sheet, else the whole area.
QRect roomAmong(QSize size, const std::vector<QRect>& tools, const std::vector<QRect>& diagram) {
    return SheetsRoom(size, tools, diagram, QSize(SheetWindow::kMinWidth, SheetWindow::kMinHeight));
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

QSize SheetsLeast(QSize size) {
    return QSize(std::max(SheetWindow::kMinWidth, size.width() * 2 / 5),
                 std::max(SheetWindow::kMinHeight, size.height() * 2 / 5))
        .boundedTo(size);
}

QRect DrawnBack(const QRect& place, const QSize& size, const QSize& least, double keep) {
    const auto [x, width] = drawnBack(place.x(), place.width(), least.width(), size.width(), keep);
    const auto [y, height] =
        drawnBack(place.y(), place.height(), least.height(), size.height(), keep);
    return {x, y, width, height};
}

SheetsRoomLayout MakeRoomForSheets(QSize size, const std::vector<QRect>& places,
                                   const std::vector<QSize>& least,
                                   const std::vector<bool>& coverable) {
    const QSize need = SheetsLeast(size);
    SheetsRoomLayout layout;
    // The tool windows draw back as little as they can; at each step the room is made clear of
    // the diagram too where it can be, and goes over the diagram, which the sheets may cover,
    // where that alone leaves them too little.
    for (int step = kDrawBackSteps; step >= 0; --step) {
        const double keep = static_cast<double>(step) / kDrawBackSteps;
        layout.tools.clear();
        for (std::size_t i = 0; i < places.size(); ++i)
            layout.tools.push_back(step == kDrawBackSteps
                                       ? places[i]
                                       : DrawnBack(places[i], size, least[i], keep));
        for (const bool overDiagram : {false, true}) {
            std::vector<QRect> tools;
            std::vector<QRect> diagram;
            for (std::size_t i = 0; i < places.size(); ++i)
                (overDiagram && coverable[i] ? diagram : tools).push_back(layout.tools[i]);
            if (const auto room = FreeSheetsRoom(size, tools, diagram, need)) {
                layout.room = *room;
                return layout;
            }
        }
    }
    // Drawn back as far as they go, the tool windows still leave too little: the sheets take
    // their least room where it covers the least of them, and lie in front there.
    layout.room = FreePlace(size, layout.tools, need, need);
    layout.yielded = true;
    return layout;
}

DockedToolLayout::Kept& DockedToolLayout::keptOf(QMdiSubWindow* sub, const QRect& whole) {
    Kept& kept = kept_[sub];
    if (kept.sub != sub || kept.placed != sub->geometry())
        kept = {sub, shareOf(sub->geometry(), whole), {}};
    return kept;
}

void DockedToolLayout::Follow(QMdiArea& area, QSize before) {
    const QSize now = area.viewport()->size();
    if (before.isEmpty() || now.isEmpty() || before == now)
        return;
    const std::vector<QMdiSubWindow*> tools = dockedTools(area);
    const std::vector<QMdiSubWindow*> sheets = placedSheets(area);
    // The room the sheets had, as the designer saw it before the change.
    std::vector<QRect> toolsBefore;
    std::vector<QRect> diagramBefore;
    for (const QMdiSubWindow* sub : tools)
        (isDiagram(sub) ? diagramBefore : toolsBefore).push_back(sub->geometry());
    const QRect roomBefore = roomAmong(before, toolsBefore, diagramBefore);

    std::vector<QRect> places;
    std::vector<QSize> least;
    std::vector<bool> coverable;
    for (QMdiSubWindow* sub : tools) {
        const Kept& kept = keptOf(sub, QRect(QPoint(), before));
        least.push_back(leastOf(sub));
        places.push_back(PlaceOfShare(kept.share, now, least.back()));
        coverable.push_back(isDiagram(sub));
    }
    const SheetsRoomLayout layout = MakeRoomForSheets(now, places, least, coverable);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (layout.tools[i] != tools[i]->geometry())
            tools[i]->setGeometry(layout.tools[i]);
        kept_[tools[i]].placed = tools[i]->geometry();
    }
    for (QMdiSubWindow* sheet : sheets) {
        const Kept& kept = keptOf(sheet, roomBefore);
        const QRect place = PlaceOfShare(kept.share, layout.room.size(), leastOf(sheet))
                                .translated(layout.room.topLeft());
        if (place != sheet->geometry())
            sheet->setGeometry(place);
        kept_[sheet].placed = sheet->geometry();
    }
    std::erase_if(kept_, [](const auto& entry) { return entry.second.sub.isNull(); });
    Stack(area);
}

void DockedToolLayout::StackTools(QMdiArea& area) {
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

void DockedToolLayout::Stack(QMdiArea& area) {
    StackTools(area);
    // The sheets lie in front of the tool windows they overlap, in the order they had: where
    // the tool windows yield their room, the sheet the designer types into stays seen.
    const std::vector<QMdiSubWindow*> tools = dockedTools(area);
    for (QMdiSubWindow* sheet : placedSheets(area)) {
        if (std::any_of(tools.begin(), tools.end(), [&](const QMdiSubWindow* tool) {
                return tool->geometry().intersects(sheet->geometry());
            }))
            sheet->raise();
    }
}

}  // namespace orvdesk
