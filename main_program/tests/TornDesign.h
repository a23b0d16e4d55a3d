#pragma once

// A design file torn as a write cut short between pages leaves it: two leaf pages of the items'
// table swapped, every page whole but the rows out of order. SQLite's quick check fails on it,
// and a load reads what it can.

#include <gtest/gtest.h>

#include <storage/SqliteDatabase.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace orvdesk::testing {

inline void TearItemPages(const std::string& file) {
    std::vector<std::int64_t> leaves;
    std::int64_t pageSize = 0;
    {
        brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadOnly);
        auto size = db.Prepare("PRAGMA page_size");
        size.Step();
        pageSize = size.Int(0);
        auto pages = db.Prepare(
            "SELECT pageno FROM dbstat WHERE name = 'BranchItem' AND pagetype = 'leaf' "
            "ORDER BY path");
        while (pages.Step())
            leaves.push_back(pages.Int(0));
    }
    ASSERT_GE(leaves.size(), 2u) << "the design is too small to tear";
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string first(static_cast<std::size_t>(pageSize), '\0');
    std::string last(static_cast<std::size_t>(pageSize), '\0');
    bytes.seekg((leaves.front() - 1) * pageSize);
    bytes.read(first.data(), pageSize);
    bytes.seekg((leaves.back() - 1) * pageSize);
    bytes.read(last.data(), pageSize);
    bytes.seekp((leaves.front() - 1) * pageSize);
    bytes.write(last.data(), pageSize);
    bytes.seekp((leaves.back() - 1) * pageSize);
    bytes.write(first.data(), pageSize);
}

}  // namespace orvdesk::testing
