// The benchmarks' realistic plant, calculated, edited, saved and reloaded, must calculate exactly
// what the engine calculated when these digests were taken: every level, state, device, cost
// and finding. A digest that changes means the calculation changed, not only its speed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <brannoc/Brannoc.h>
#include <catalogue/Device.h>
#include <model/Result.h>
#include <model/Results.h>

#include "../../bench/PlantBuilder.h"

namespace brannoc::testing {
namespace {

// FNV-1a over everything the calculation leaves behind, in model order.
class Digest {
  public:
    // The closing zero byte marks where a text ends, so that "ab" followed by "c" does not hash
    // like "a" followed by "bc".
    void add(std::string_view text) {
        for (const char c : text) {
            byte(static_cast<unsigned char>(c));
        }
        byte(0);
    }
    // Takes the value as eight bytes, lowest first, so the digest does not depend on the machine's
    // byte order. Narrower integers are widened first, and the cast to unsigned keeps the shifts
    // well defined for negative values.
    void add(std::int64_t value) {
        for (int i = 0; i < 8; ++i) {
            byte(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
    }
    std::uint64_t value() const { return hash_; }

  private:
    // The multiplication wraps modulo 2^64 by design. Each step depends on the hash so far, so the
    // order of the bytes counts as well as their values.
    void byte(unsigned char b) { hash_ = (hash_ ^ b) * 1099511628211ull; }
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The order of the calls is part of the digest: adding, dropping or moving a field here changes
// every expected levels value below, even if the calculation stays the same.
std::uint64_t levelsOf(const Project& project) {
    Digest digest;
    const auto frequencies = static_cast<std::int16_t>(project.Frequencies()->Count());
    for (const auto& branch : *project.Branches()) {
        digest.add(branch->Key());
        digest.add(branch->Cost().Raw());
        for (std::int16_t f = 0; f < frequencies; ++f) {
            digest.add(branch->BranchInput(f).Raw());
            digest.add(branch->BranchOutput(f).Raw());
        }
        for (const auto& item : *branch) {
            digest.add(item->Key());
            // An item without a device still adds an empty text, which keeps the sequence of
            // fields the same for each item.
            digest.add(item->Device() ? item->Device()->Name() : "");
            digest.add(item->Cost().Raw());
            digest.add(item->Mark());
            for (std::int16_t f = 0; f < frequencies; ++f) {
                digest.add(item->ThruLevel(f).Raw());
                digest.add(item->ThruLoss(f).Raw());
                digest.add(item->State(f));
            }
        }
    }
    return digest.value();
}

std::uint64_t findingsOf(const Project& project) {
    Digest digest;
    for (const auto& result : *project.Results()) {
        digest.add(result->Branch()->Key());
        digest.add(result->BranchItem()->Key());
        digest.add(result->State());
        digest.add(result->ResultID());
        // The level goes in as its bit pattern, so even a difference in the last bit of the
        // floating-point value changes the digest.
        digest.add(std::bit_cast<std::int32_t>(result->Level()));
        digest.add(result->Frequency());
    }
    return digest.value();
}

// The counts give a failure some meaning, such as items gained or lost; a digest can only tell
// that something differs.
struct Outcome {
    long items;
    long findings;
    std::uint64_t levels;
    std::uint64_t findingDigest;
};

// The values must stay in the order of the struct's fields: both digests have the same type, so
// swapping them would still compile.
Outcome outcomeOf(const Project& project) {
    return {project.BranchItems()->Count(), project.Results()->Count(), levelsOf(project),
            findingsOf(project)};
}

void expectOutcome(const Outcome& actual, const Outcome& expected, const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(actual.items, expected.items);
    EXPECT_EQ(actual.findings, expected.findings);
    // Printed in hexadecimal, the form in which the expected values are written below.
    EXPECT_EQ(actual.levels, expected.levels) << std::hex << "0x" << actual.levels;
    EXPECT_EQ(actual.findingDigest, expected.findingDigest)
        << std::hex << "0x" << actual.findingDigest;
}

class PlantGoldenTest : public ::testing::Test {
  protected:
    PlantGoldenTest() { plant::Equip(*project); }
    // Runs after a failed test too. A test that saved nothing is no problem, since remove just
    // returns false when the file does not exist.
    ~PlantGoldenTest() override { std::filesystem::remove(file); }

    // Process id and test name keep test processes that run side by side from sharing a file.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("brannoc-golden-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                 .string();
    Workspace workspace;
    // Must be declared after workspace, from which it is initialised; the constructor body then
    // equips it.
    std::shared_ptr<Project> project = workspace.ActiveProject();
};

TEST_F(PlantGoldenTest, AutoTapPlantCalculatesEditsSavesAndReloadsAsBefore) {
    const auto trunks = plant::Build(*project, 2000);
    project->SetAutoTap(true);
    project->Recalc();
    expectOutcome(outcomeOf(*project), {2456, 648, 0xdb4a6702b3c72db0, 0xdf038f7f15243d27},
                  "first walk");
    // Recalculating the unchanged plant must repeat the first walk exactly.
    project->Recalc();
    expectOutcome(outcomeOf(*project), {2456, 648, 0xdb4a6702b3c72db0, 0xdf038f7f15243d27},
                  "second walk");

    project->SetAutoCalc(true);
    const auto& trunk = trunks.back();
    // With automatic calculation on, the edit itself recalculates, so no Recalc follows. The item
    // count stays at 2456 while the findings fall from 648 to 315.
    trunk->Item(7)->SetKeyinCode("260.7");
    expectOutcome(outcomeOf(*project), {2456, 315, 0x84e7371e4225daf3, 0x6b98e8cef9948fc8},
                  "one edit");

    project->Save(file);
    project->Load(file);
    project->Recalc();
    // The reloaded plant has expected values of its own, 647 findings against 315 after the edit.
    expectOutcome(outcomeOf(*project), {2456, 647, 0xbc7262808b45177b, 0x860d54f8e469dd4d},
                  "reloaded");
}

// Automatic design puts amplifiers in where no tap fits: the walk restarts from them.
TEST_F(PlantGoldenTest, AutoDesignPlantCalculatesAsBefore) {
    plant::Build(*project, 2000);
    for (std::int16_t f = 0; f < 5; ++f) {
        // Raises the minimum tap levels to 16 dB for the first three frequencies and 25 dB for the
        // other two. The design then grows to 3270 items, 814 more than the automatic tap test
        // gets from the same build size.
        project->Settings()->SetTapMinLevel(f, plant::dB(f < 3 ? 16 : 25));
    }
    project->SetAutoTap(true);
    project->SetAutoDesign(true);
    project->Recalc();
    expectOutcome(outcomeOf(*project), {3270, 1890, 0x240bf2e79d4ab440, 0x4a904f9566689aaf},
                  "first walk");
    project->Recalc();
    // Unlike in the automatic tap test, the second walk has its own levels digest here; the counts
    // and the findings digest repeat.
    expectOutcome(outcomeOf(*project), {3270, 1890, 0xc39bc822f3dd02ec, 0x4a904f9566689aaf},
                  "second walk");
}

}  // namespace
}  // namespace brannoc::testing
