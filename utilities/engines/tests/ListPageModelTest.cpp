#include <gtest/gtest.h>

#include "engines/ListPageModel.h"

namespace fennick {
namespace {

TEST(ListPageModelTest, RowsFillPagesAndAnEmptyListStillPrintsOnePage) {
    ListPageModel model;
    struct Case {
        int rows;
        double rowHeight;
        std::vector<std::pair<int, int>> pages;  // first row, count
    };
    // A page of 100 with header 30 and footer 10 holds six rows of 10.
    const Case cases[] = {
        {0, 10, {{0, 0}}},         {6, 10, {{0, 6}}},
        {7, 10, {{0, 6}, {6, 1}}}, {13, 10, {{0, 6}, {6, 6}, {12, 1}}},
        {2, 80, {{0, 1}, {1, 1}}},  // a row taller than the room still gets a page of its own
    };
    for (const Case& c : cases) {
        model.rows.assign(static_cast<std::size_t>(c.rows), {"name", "1"});
        const auto pages = model.Paginate(100, 30, 10, c.rowHeight);
        ASSERT_EQ(pages.size(), c.pages.size()) << c.rows;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].number, static_cast<int>(i) + 1);
            EXPECT_EQ(pages[i].first, c.pages[i].first) << c.rows;
            EXPECT_EQ(pages[i].count, c.pages[i].second) << c.rows;
        }
    }
    EXPECT_EQ(ListPageModel::Footer(12), "Page #12");
}

}  // namespace
}  // namespace fennick
