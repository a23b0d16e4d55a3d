// An older project whose equipment lacks two of its devices: "*77" (an amplifier) and "/55" (a
// coupler whose leg 2 feeds Sub A). Every reader keeps them as the file gave them, and a save
// followed by an open gives back the same tree, items, prices and count.
#include <filesystem>

#include <catalogue/Device.h>
#include <model/Branch.h>
#include <model/BranchItem.h>
#include <model/Branches.h>

#include "DesignFileFixture.h"

namespace brannoc {
namespace {

using automation::Currency;
using Texts = std::vector<std::string>;

class KeptItemRoundTripTest : public testing::DesignFileFixture {
  protected:
    KeptItemRoundTripTest() {
        for (const char* name : {"kept19.des", "equip5.spe"}) {
            std::filesystem::copy_file(std::string(BRANNOC_TEST_FIXTURES "/kept-items/") + name,
                                       path(name));
        }
    }

    // Each branch with what it hangs from and its cost, then each item with its device (or what
    // it keeps), code, cost, lock, thru leg and the branches its legs feed.
    Texts tree() const {
        Texts rows;
        for (const auto& branch : *project->Branches()) {
            const auto parent = branch->ParentItem();
            rows.push_back(branch->Name() + " on " +
                           (parent ? parent->KeyinCode() + " leg " +
                                         std::to_string(branch->LegNumberOfParent())
                                   : std::string("none")) +
                           " cost " + branch->Cost().ToString());
            for (const auto& item : *branch) {
                std::string row = "  " + (item->Device() ? item->Device()->Name()
                                                         : "kept '" + item->KeptDeviceName() + "'");
                row += " " + item->KeyinCode() + " " + item->Cost().ToString() +
                       (item->Locked() ? " locked" : "") + " thru " +
                       std::to_string(item->ThruLeg());
                for (std::int32_t leg = 1; leg <= 8; ++leg) {
                    if (const auto& fed = item->BranchTo(leg)) {
                        row += " leg " + std::to_string(leg) + ">" + fed->Name();
                    }
                }
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::shared_ptr<Branch> mainBranch() const { return project->Branches()->Item(1); }
};

TEST_F(KeptItemRoundTripTest, AnOlderProjectSavedAndOpenedGivesBackTheSameItems) {
    project->Load(path("kept19.des"));
    EXPECT_EQ(project->ItemsWithoutDevice(), 2);
    const Texts read = tree();
    ASSERT_GE(read.size(), 7u);
    EXPECT_EQ(read[0], "Main on none cost 440");
    // Sub C hangs from the amplifier's leg 1, which moves its thru leg on as a coupler's would:
    // without the device nothing says the amplifier lacks that leg, and the file meant the link.
    EXPECT_EQ(read[2], "  kept '' *77 0 locked thru 2 leg 1>Sub C");
    EXPECT_EQ(read[4], "  kept '' /55 0 thru 1 leg 2>Sub A");
    EXPECT_EQ(mainBranch()->DownstreamBranches().Count(), 3);
    mainBranch()->Item(4)->SetLocked(true);

    const std::string saved = path("kept19.dsgn");
    project->Save(saved);
    const Texts before = tree();
    const std::string rows =
        "SELECT group_concat(r, ';') FROM (SELECT quote(DeviceName) || "
        "KeyInCode || Cost || Locked || ThruLeg || quote(BranchTo02) AS r "
        "FROM BranchItem ORDER BY ItemKey)";
    const std::string stored = cell(saved, rows);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        project->Load(saved);
        EXPECT_EQ(project->ItemsWithoutDevice(), 2);
        EXPECT_EQ(tree(), before);
        EXPECT_FALSE(project->Dirty());
        project->Save(saved);
        EXPECT_EQ(cell(saved, rows), stored);
    }

    // Inserted, each file brings its own two.
    for (const std::string& file : {path("kept19.des"), saved}) {
        SCOPED_TRACE(file);
        project->Load(file, true);
        EXPECT_EQ(project->ItemsWithoutDevice(), 2);
    }
}

}  // namespace
}  // namespace brannoc
