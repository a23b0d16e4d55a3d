/*
 * Fills the evaluator's symbol table with the losses, levels and lengths of one item, so that a
 * formula can name them. The per-frequency names end in the MHz value: at 750 MHz they are
 * CLOSS750, PLOSS750, TLOSS750, IN750 and MIN750.
 */
#include <string>

#include "../catalogue/Device.h"
#include "BranchItem.h"
#include "CEval.h"
#include "CableTotals.h"
#include "Frequencies.h"
#include "Project.h"
#include "Settings.h"

namespace brannoc {

void CEval::SetSymbols(const CableTotals& totals, const BranchItem& item) {
    symbols_.clear();
    try {
        // The project is held weakly, so the item's own one stands in when it has expired or was
        // never set.
        auto project = project_.lock();
        if (!project) {
            project = item.Project();
        }
        const auto settings = project ? project->Settings() : nullptr;
        const auto frequencies = project ? project->Frequencies() : nullptr;
        const auto device = item.Device();
        if (settings && frequencies) {
            // The loss arrays of CableTotals have five slots, so f must stay below 5.
            const std::int16_t count =
                static_cast<std::int16_t>(std::min<std::int32_t>(frequencies->Count(), 5));
            for (std::int16_t f = 0; f < count; ++f) {
                const std::int32_t mhz = settings->Frequency(f);
                if (mhz == 0) {
                    continue;
                }
                const std::string m = std::to_string(mhz);
                // emplace keeps the first entry, so a repeated MHz value names the lower index.
                symbols_.emplace("CLOSS" + m, totals.CableLoss[f]);
                symbols_.emplace("PLOSS" + m, totals.PassiveLoss[f]);
                symbols_.emplace("TLOSS" + m, totals.TotalLoss[f]);
                // Each level has its own try block, so a failed IN still lets MIN be read.
                try {
                    symbols_.emplace("IN" + m, item.InputLevel(f).ToDouble());
                } catch (...) {
                }
                try {
                    if (device) {
                        symbols_.emplace("MIN" + m, device->MinInputLevel(f).ToDouble());
                    }
                } catch (...) {
                }
            }
        }
    } catch (...) {
        // The table keeps the symbols set so far.
    }
    // Outside the try, so the lengths are set even without a project.
    symbols_.emplace("TOACTIVE", totals.ToActive);
    symbols_.emplace("TOBRANCH", totals.ToBranch);
}

}  // namespace brannoc
