/*
 * Turns a record's entries into list rows or a delimited file, both limited to the record's view
 * and rounded by the same function. The list drops an entry by its raw quantity and the export by
 * its rounded count, so with zeros hidden 0.4 is listed with count 0 but not exported. A count
 * that overflows ends either job with an error.
 */
#include "MapStatList.h"

#include <cmath>
#include <limits>

#include <automation/Error.h>
#include <zemtra/AnsiText.h>

#include "QuotedField.h"
#include "TextFileWriter.h"

namespace fennick {
namespace {

bool inView(const MapStatRecord& record, const MapStatEntry& entry) {
    return record.view == ViewAll || static_cast<int>(entry.category) == record.view;
}

// Halves to even, as the gap of the sort has always been rounded.
int halveRounded(double value) {
    // Taking 0.5 to 0 is what ends the gap sequence; rounding it up to 1 would repeat the last
    // pass forever.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

std::int32_t MapStatList::Count(float quantity) {
    const double rounded = std::nearbyint(static_cast<double>(quantity));
    // The range test is negated so that NaN, which fails both comparisons, raises too.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        automation::platform_error::Raise(automation::platform_error::Overflow,
                                          "Fennicks.frmBOM.Regen");
    }
    return static_cast<std::int32_t>(rounded);
}

std::vector<MapStatListRow> MapStatList::Build(const MapStatRecord& record, bool showZeros) {
    std::vector<MapStatListRow> rows;
    std::vector<std::string> keys;  // the names in the files' code page, the order of the sort
    for (const MapStatEntry& entry : record.entries) {
        if (inView(record, entry) && (entry.quantity != 0 || showZeros)) {
            rows.push_back({entry.name, Count(entry.quantity)});
            keys.push_back(zemtra::Utf8ToAnsi(entry.name));
        }
    }
    const int k = static_cast<int>(rows.size());
    if (k <= 3) {
        return rows;
    }
    auto at = [](auto& list, int i) -> auto& {
        return list[static_cast<std::size_t>(i)];
    };
    // A gapped insertion sort; its last pass has gap 1, so the result is fully ordered.
    for (int gap = halveRounded((k - 1) / 2.0); gap > 0; gap = halveRounded(gap / 2.0)) {
        // For 10 rows the gaps are 4 (from 4.5), 2 and 1.
        for (int i = gap; i < k; ++i) {
            // Equal keys are swapped as well, so rows with the same name need not keep their file
            // order.
            for (int j = i; j >= gap && !(at(keys, j - gap) < at(keys, j)); j -= gap) {
                std::swap(at(keys, j - gap), at(keys, j));
                std::swap(at(rows, j - gap), at(rows, j));
            }
        }
    }
    return rows;
}

void MapStatList::WriteDelimited(const MapStatRecord& record, bool showZeros,
                                 const std::filesystem::path& file, const std::string& source) {
    TextFileWriter out(file, source);
    for (const MapStatEntry& entry : record.entries) {
        // Counted before the view test, so a quantity out of range raises even when its entry
        // belongs to another view.
        const std::int32_t count = Count(entry.quantity);
        if (inView(record, entry) && (showZeros || count != 0)) {
            out.Line(QuotedField(entry.name) + "," + std::to_string(count));
        }
    }
    out.Commit();
}

}  // namespace fennick
