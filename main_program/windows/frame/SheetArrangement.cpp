#include "windows/frame/SheetArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <cmath>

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

void ArrangeSheets(QMdiArea& area, SheetArrangement how) {
    std::vector<QMdiSubWindow*> sheets;
    const auto history = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (!sub->isVisible() || !dynamic_cast<SheetWindow*>(sub))
            continue;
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
    const std::vector<QRect> places =
        how == SheetArrangement::Cascade
            ? CascadePlaces(size, static_cast<int>(sheets.size()), step)
            : TilePlaces(size, static_cast<int>(sheets.size()));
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
