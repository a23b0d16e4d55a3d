/*
 * Opens the sample design for a help test and compares one of its items with the row a page
 * prints, recording mismatches as test failures while the return value tells only whether there
 * was a row.
 */
#include "SampleSheet.h"

#include <gtest/gtest.h>
#include <model/Globals.h>

#include <regex>

#include "HelpFolder.h"

namespace orvane::helptest {

std::shared_ptr<brannoc::Project> OpenSample(brannoc::Workspace& workspace) {
    const auto project = workspace.ActiveProject();
    project->Load(ORVANE_SAMPLE_DESIGN);
    project->SetAutoCalc(true);
    project->SetAutoDesign(true);
    project->SetAutoEqualize(true);
    project->SetAutoPower(true);
    project->SetAutoTap(true);
    return project;
}

bool ExpectShownRow(const brannoc::BranchItem& item, const std::string& shows) {
    static const std::regex shown(R"(^<code>([^<]*)</code>\s*<b>([^<]*)</b>)");
    std::smatch match;
    if (!std::regex_search(shows, match, shown))
        return false;
    // The pages are written with a full stop; the sheet writes the desktop's decimal mark.
    std::string code = PlainText(match[1].str());
    // Only the first stop is replaced: under a decimal comma, *12.1 becomes *12,1.
    if (const auto stop = code.find('.'); stop != std::string::npos)
        code.replace(stop, 1, brannoc::Globals::DecimalSeparator());
    EXPECT_EQ(item.KeyinCode(), code);
    EXPECT_NE(item.Device(), nullptr);
    // A failed EXPECT does not leave the function, so a null device must be kept from the Name()
    // call here.
    if (item.Device()) {
        EXPECT_EQ(item.Device()->Name(), PlainText(match[2].str()));
    }
    return true;
}

}  // namespace orvane::helptest
