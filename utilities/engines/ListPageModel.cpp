/*
 * Splits the rows of a list into numbered pages, filling each page before the next one starts.
 */
#include "ListPageModel.h"

#include <algorithm>
#include <cmath>

namespace fennick {

std::vector<ListPageModel::Page> ListPageModel::Paginate(double pageHeight, double headerHeight,
                                                         double footerHeight,
                                                         double rowHeight) const {
    const double room = pageHeight - headerHeight - footerHeight;
    // Only whole rows count: a room of 70 at 12 a row gives 5, so 12 rows make pages of 5, 5 and
    // 2.
    const int perPage =
        rowHeight > 0 ? std::max(1, static_cast<int>(std::floor(room / rowHeight))) : 1;
    const int total = static_cast<int>(rows.size());
    std::vector<Page> pages;
    int first = 0;
    do {
        const int count = std::min(perPage, total - first);
        pages.push_back({static_cast<int>(pages.size()) + 1, first, count});
        first += count;
    } while (first < total);
    return pages;
}

}  // namespace fennick
