#include "windows/frame/SheetArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

#include "shell/AppWindows.h"
#include "windows/analysis/ToolWindowFrame.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

std::vector<QRect> CascadePlaces(QSize area, int count, int step) {
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    // Every window keeps at least two thirds of the area, whatever the count: further windows
    // start again from the top left.
    const int width = std::max(area.width() * 2 / 3, 1);
    const int height = std::max(area.height() * 2 / 3, 1);
    const int fit = std::max(1, std::min((area.width() - width) / std::max(step, 1),
                                         (area.height() - height) / std::max(step, 1)) +
                                    1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % fit) * step;
        places.emplace_back(offset, offset, width, height);
    }
    return places;
}

std::vector<QRect> TilePlaces(QSize area, int count) {
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    const int columns = count <= 3 ? 1 : static_cast<int>(std::ceil(std::sqrt(count)));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows;
        const int row = i % rows;
        // The last column may hold fewer windows; they share its height.
        const int inColumn = std::min(rows, count - column * rows);
        const int left = area.width() * column / columns;
        const int right = area.width() * (column + 1) / columns;
        const int top = area.height() * row / inColumn;
        const int bottom = area.height() * (row + 1) / inColumn;
        places.emplace_back(left, top, right - left, bottom - top);
    }
    return places;
}

namespace {

std::int64_t areaOf(const QRect& rect) {
    return rect.isEmpty() ? 0 : std::int64_t(rect.width()) * rect.height();
}

std::int64_t coveredBy(const QRect& place, const std::vector<QRect>& taken) {
    std::int64_t covered = 0;
    for (const QRect& window : taken)
        covered += areaOf(place.intersected(window));
    return covered;
}

// The edges along one axis where a free part can begin or end: the area's and the windows'.
std::vector<int> edges(int length, const std::vector<QRect>& taken, bool across) {
    std::vector<int> at{0, length};
    for (const QRect& window : taken) {
        at.push_back(std::clamp(across ? window.left() : window.top(), 0, length));
        at.push_back(std::clamp(across ? window.right() + 1 : window.bottom() + 1, 0, length));
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

std::vector<QRect> insideOf(QSize area, const std::vector<QRect>& windows) {
    const QRect whole(QPoint(0, 0), area);
    std::vector<QRect> inside;
    for (const QRect& window : windows)
        if (const QRect part = window.intersected(whole); !part.isEmpty())
            inside.push_back(part);
    return inside;
}

// The part of the area that none of `inside` covers and that holds most of `wanted`, at least
// `minimum`; the larger part where two hold as much. Empty when no part is free.
QRect freePart(QSize area, const std::vector<QRect>& inside, QSize wanted, QSize minimum) {
    const std::vector<int> xs = edges(area.width(), inside, true);
    const std::vector<int> ys = edges(area.height(), inside, false);
    // Every largest free part has its edges on the area's or the windows' edges: a few windows
    // give a few hundred parts to look at.
    QRect best;
    std::int64_t bestUse = -1;
    for (std::size_t l = 0; l < xs.size(); ++l)
        for (std::size_t r = l + 1; r < xs.size(); ++r) {
            if (xs[r] - xs[l] < minimum.width())
                continue;
            for (std::size_t t = 0; t < ys.size(); ++t)
                for (std::size_t b = t + 1; b < ys.size(); ++b) {
                    if (ys[b] - ys[t] < minimum.height())
                        continue;
                    const QRect part(xs[l], ys[t], xs[r] - xs[l], ys[b] - ys[t]);
                    if (coveredBy(part, inside) > 0)
                        break;  // a taller part from this top is covered as well
                    const std::int64_t use = areaOf(QRect(QPoint(), part.size().boundedTo(wanted)));
                    if (use > bestUse || (use == bestUse && areaOf(part) > areaOf(best))) {
                        bestUse = use;
                        best = part;
                    }
                }
        }
    return best;
}

// Where a window of `size` covers the least of `inside`, tried against every window's edges;
// places that cover any of `keepClear` only where every place does. Of places that cover as
// little, the one that covers least of `spare`, then the nearest to the middle.
QRect leastCovered(QSize area, const std::vector<QRect>& inside,
                   const std::vector<QRect>& keepClear, const std::vector<QRect>& spare,
                   QSize size) {
    const QRect whole(QPoint(0, 0), area);
    const std::vector<int> xs = edges(area.width(), inside, true);
    const std::vector<int> ys = edges(area.height(), inside, false);
    const auto positions = [](int length, int extent, const std::vector<int>& at) {
        std::vector<int> out{std::max(0, (length - extent) / 2)};
        for (int edge : at)
            for (int p : {edge, edge - extent})
                out.push_back(std::clamp(p, 0, std::max(0, length - extent)));
        return out;
    };
    const QPoint middle = whole.center();
    QRect least;
    std::tuple<bool, std::int64_t, std::int64_t, std::int64_t> leastCost;
    bool found = false;
    for (int x : positions(area.width(), size.width(), xs))
        for (int y : positions(area.height(), size.height(), ys)) {
            const QRect place(QPoint(x, y), size);
            const QPoint off = place.center() - middle;
            const auto cost = std::make_tuple(
                coveredBy(place, keepClear) > 0, coveredBy(place, inside),
                coveredBy(place, spare),
                std::int64_t(off.x()) * off.x() + std::int64_t(off.y()) * off.y());
            if (!found || cost < leastCost) {
                found = true;
                leastCost = cost;
                least = place;
            }
        }
    return least;
}

}  // namespace

namespace {

// FreePlace's place where a part is free; none where none is.
std::optional<QRect> freePlace(QSize area, const std::vector<QRect>& inside, QSize wanted,
                               QSize minimum) {
    const QRect best = freePart(area, inside, wanted, minimum);
    if (best.isEmpty())
        return std::nullopt;
    QRect place(QPoint(), best.size().boundedTo(wanted));
    place.moveCenter(best.center());
    // moveCenter rounds towards the top left; the place must stay inside the free part.
    place.moveTo(std::clamp(place.x(), best.left(), best.right() + 1 - place.width()),
                 std::clamp(place.y(), best.top(), best.bottom() + 1 - place.height()));
    return place;
}

}  // namespace

QRect FreePlace(QSize area, const std::vector<QRect>& taken, QSize wanted, QSize minimum) {
    const std::vector<QRect> inside = insideOf(area, taken);
    if (const auto place = freePlace(area, inside, wanted, minimum))
        return *place;
    // No part is free: the least covered place of the smallest size a sheet takes.
    return leastCovered(area, inside, {}, {}, minimum);
}

QRect NewSheetPlace(QSize area, const std::vector<QRect>& tools,
                    const std::vector<QRect>& coverable, QSize wanted, QSize minimum,
                    QSize cascadeRoom) {
    // The block that the sheet and its cascade take; the sheet is at its top left. Where the
    // free part is small, the cascade's room goes before the sheet's size.
    QRect block = FreePlace(area, tools, wanted + cascadeRoom, minimum);
    if (!coverable.empty()) {
        std::vector<QRect> all = insideOf(area, tools);
        for (const QRect& window : insideOf(area, coverable))
            all.push_back(window);
        if (const auto clear = freePlace(area, all, wanted + cascadeRoom, block.size()))
            block = *clear;
    }
    const QSize sheet = (block.size() - cascadeRoom).expandedTo(minimum);
    return QRect(block.topLeft(), sheet.boundedTo(block.size().expandedTo(minimum)));
}

QRect CascadedSheetPlace(QSize area, const std::vector<QRect>& tools, const QRect& before,
                         const QRect& home, QPoint step) {
    const std::vector<QRect> inside = insideOf(area, tools);
    const QRect whole(QPoint(0, 0), area);
    const auto outside = [&](const QRect& place) {
        return areaOf(place) - areaOf(place.intersected(whole));
    };
    // Down and right; where the free part has no room below, right only, so that the sheet
    // before keeps its name in view at the left of its caption.
    for (const QRect& next : {before.translated(step), before.translated(step.x(), 0)})
        if (coveredBy(next, inside) <= coveredBy(before, inside) &&
            outside(next) <= outside(before))
            return next;
    return QRect(home.topLeft(), before.size());
}

QRect ToolWindowPlace(QSize area, const std::vector<QRect>& tools,
                      const std::vector<QRect>& keepClear, const std::vector<QRect>& sheets,
                      QSize wanted, QSize minimum) {
    const std::vector<QRect> inside = insideOf(area, tools);
    const std::vector<QRect> sheetsInside = insideOf(area, sheets);
    const QRect best = freePart(area, inside, wanted, minimum);
    if (best.isEmpty())
        return leastCovered(area, inside, insideOf(area, keepClear), sheetsInside, minimum);
    // In the free part, at the corner that leaves most of the sheets in view; the right edge
    // first, so that a sheet's codes and names on its left stay in view where one is covered
    // as much either way.
    const QSize size = best.size().boundedTo(wanted);
    const int right = best.right() + 1 - size.width();
    const int bottom = best.bottom() + 1 - size.height();
    QRect place;
    std::int64_t least = -1;
    for (const QPoint corner : {QPoint(right, best.top()), QPoint(right, bottom),
                                QPoint(best.left(), best.top()), QPoint(best.left(), bottom)}) {
        const QRect candidate(corner, size);
        const std::int64_t covered = coveredBy(candidate, sheetsInside);
        if (least < 0 || covered < least) {
            least = covered;
            place = candidate;
        }
    }
    return place;
}

QRect SheetsRoom(QSize area, const std::vector<QRect>& tools, const std::vector<QRect>& coverable,
                 QSize minimum) {
    return FreeSheetsRoom(area, tools, coverable, minimum).value_or(QRect(QPoint(0, 0), area));
}

std::optional<QRect> FreeSheetsRoom(QSize area, const std::vector<QRect>& tools,
                                    const std::vector<QRect>& coverable, QSize minimum) {
    std::vector<QRect> inside = insideOf(area, tools);
    const QRect room = freePart(area, inside, area, minimum);
    if (room.isEmpty())
        return std::nullopt;
    if (coverable.empty())
        return room;
    for (const QRect& window : insideOf(area, coverable))
        inside.push_back(window);
    const QRect clear = freePart(area, inside, area, room.size());
    return clear.isEmpty() ? room : clear;
}

void ArrangeSheets(QMdiArea& area, SheetArrangement how) {
    std::vector<QMdiSubWindow*> sheets;
    std::vector<QRect> tools;
    std::vector<QRect> diagram;
    const auto history = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (!sub->isVisible())
            continue;
        if (!dynamic_cast<SheetWindow*>(sub)) {
            if (!sub->isMinimized()) {
                const auto* tool = dynamic_cast<const ToolWindowFrame*>(sub->widget());
                (tool && tool->Traits().window == orvdAppWindowDiagram ? diagram : tools)
                    .push_back(sub->geometry());
            }
            continue;
        }
        if (sub->isMinimized() == (how == SheetArrangement::Icons))
            sheets.push_back(sub);
    }
    const QSize size = area.viewport()->size();
    if (how == SheetArrangement::Icons) {
        int x = 0;
        for (QMdiSubWindow* sheet : sheets) {
            sheet->move(x, size.height() - sheet->height());
            x += sheet->width();
        }
        return;
    }
    const int step = area.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area) + 4;
    const QRect room =
        SheetsRoom(size, tools, diagram, QSize(SheetWindow::kMinWidth, SheetWindow::kMinHeight));
    std::vector<QRect> places =
        how == SheetArrangement::Cascade
            ? CascadePlaces(room.size(), static_cast<int>(sheets.size()), step)
            : TilePlaces(room.size(), static_cast<int>(sheets.size()));
    for (QRect& place : places)
        place.translate(room.topLeft());
    // Cascaded, the most recent window lies on top of the others.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::size_t k = how == SheetArrangement::Cascade ? sheets.size() - 1 - i : i;
        if (sheets[k]->isMaximized())
            sheets[k]->showNormal();
        sheets[k]->setGeometry(places[i]);
        if (how == SheetArrangement::Cascade)
            sheets[k]->raise();
    }
}

}  // namespace orvdesk
