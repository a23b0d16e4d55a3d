#pragma once

#include <string>
#include <vector>

namespace fennick {

// A two-column list as it goes to paper: a job name, header lines on every page, the rows (the
// first cell in font 1, the second in font 2) and a centred "Page #n" at every foot. The printer
// measures lines; the model decides which rows each page carries. Shared by the lists of the map
// tools.
class ListPageModel {
  public:
    struct Row {
        std::string first;
        std::string second;
    };
    // The rows of one page: [first, first + count).
    struct Page {
        int number = 1;
        int first = 0;
        int count = 0;
    };

    std::string jobName;
    std::vector<std::string> header;
    std::vector<Row> rows;

    // Pages for a printable height, the height the header takes (with its empty line), the
    // footer's height and one row's height, all in the same unit. Every page carries at least one
    // row when there are rows; a list without rows still prints one page with header and footer.
    std::vector<Page> Paginate(double pageHeight, double headerHeight, double footerHeight,
                               double rowHeight) const;

    static std::string Footer(int pageNumber) { return "Page #" + std::to_string(pageNumber); }
};

}  // namespace fennick
