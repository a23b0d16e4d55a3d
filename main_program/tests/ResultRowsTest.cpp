/*
 * Checks how the findings of a calculation become display rows, clipboard text and print lines,
 * and how a held copy of them is kept in step with the project. Most tests write findings into the
 * project's results by hand and call fill, which turns them into rows and collects reported errors
 * in the fixture. Rows then feed the text outputs and the opening of branch windows. A second path
 * gathers the findings, finds the first one that differs from the project's and reads again from
 * there. Automatic calculation is off in the fixture, so that calculated findings do not mix with
 * the written ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <brannoc/Brannoc.h>

#include "FormDoubles.h"
#include "KeptItems.h"
#include "PlantBuilder.h"
#include "presenters/ResultRows.h"

namespace orvdesk {
namespace {

using namespace brannoc;
using doubles::CallLog;
using doubles::RecordingBranchWindows;

// Two branches of taps whose findings are written by hand, so each case names its own.
class ResultRowsTest : public ::testing::Test {
  protected:
    ResultRowsTest() {
        project = workspace.ActiveProject();
        // Both switches go off before any item is added, since an added item could otherwise start
        // a calculation that writes findings of its own.
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        plant::Equip(*project);
        trunk = project->Branches()->Add();
        trunk->SetName("Trunk");
        feeder = project->Branches()->Add();
        feeder->SetName("Feeder");
        // Places count from one: tapA is item 1 and tapB item 2 of the trunk, tapC item 1 of the
        // feeder. Later tests rely on these places.
        tapA = trunk->AddItem("229");
        tapB = trunk->AddItem("426");
        tapC = feeder->AddItem("823");
        results = project->Results();
        // Empties the results, so that each test starts without findings.
        results->Reset();
    }

    // Makes rows from whatever the results hold now, with two decimals in each level. Errors met
    // on the way are added to the errors member, which is not emptied between calls, so a test
    // that counts them should fill once.
    std::vector<ResultRow> fill() {
        return ResultRows::Fill(*project, "#0.00",
                                [&](const automation::Error& error) { errors.push_back(error); });
    }

    Workspace workspace;
    std::shared_ptr<Project> project;
    std::shared_ptr<Branch> trunk, feeder;
    std::shared_ptr<BranchItem> tapA, tapB, tapC;
    std::shared_ptr<Results> results;
    std::vector<automation::Error> errors;
};

// Headings appear only where a group starts. The second and third findings repeat tapA, so their
// branch and device stay empty; tapB starts a new item within the same branch, so only its device
// shows; tapC starts both.
TEST_F(ResultRowsTest, RowsGroupByBranchAndItemAndKeepWhatTheyShow) {
    results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
    results->AddResults(trunk, tapA, orvdStateUnderMarginal, orvdResultTapMarginalLow, 10.25f, 2);
    // Frequency 0 is a real index and gets its label in the message. The next two findings leave
    // the argument out, and their messages end without an @ part.
    results->AddResults(trunk, tapA, orvdStateOverSpec, orvdResultTapHigh, 23.f, 0);
    results->AddResults(trunk, tapB, orvdStateOverMarginal, orvdResultTapMarginalHigh, -1.25f);
    results->AddResults(feeder, tapC, orvdStateOutOfSignal, orvdResultOutOfSignal, 0.f);
    const auto rows = fill();
    ASSERT_EQ(rows.size(), 5u);
    const std::string label1 = project->Settings()->FrequencyLabel(1);
    const std::string label0 = project->Settings()->FrequencyLabel(0);
    struct Expect {
        const char* branchName;
        bool showsDevice;
        std::string deviceName;
        std::string message;
        std::string level;
    };
    // Each level has two decimals and three trailing blanks, which the comparison includes.
    const Expect expected[] = {
        {"Trunk", true, tapA->Device()->Name(), "Tap output too low @ " + label1, "9.50   "},
        {"", false, "", "Tap output marginally low @ " + project->Settings()->FrequencyLabel(2),
         "10.25   "},
        {"", false, "", "Tap output too high @ " + label0, "23.00   "},
        {"", true, tapB->Device()->Name(), "Tap output marginally high", "-1.25   "},
        {"Feeder", true, tapC->Device()->Name(), "Calculation terminated, out of signal",
         "0.00   "},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].branchName, expected[i].branchName);
        EXPECT_EQ(rows[i].showsDevice, expected[i].showsDevice);
        EXPECT_EQ(rows[i].deviceName, expected[i].deviceName);
        // A symbol comes only with a shown device that has a CAD item. The device of tapA is asked
        // for every row, so the three devices must agree on having one.
        EXPECT_EQ(rows[i].symbol != nullptr, rows[i].showsDevice && tapA->Device()->CadItem());
        EXPECT_EQ(rows[i].message, expected[i].message);
        EXPECT_EQ(rows[i].level, expected[i].level);
    }
    // Every row opens its own branch and item, heading or not.
    EXPECT_EQ(rows[2].branch, trunk);
    EXPECT_EQ(rows[2].item, tapA);
    EXPECT_EQ(rows[4].item, tapC);
    EXPECT_TRUE(errors.empty());
}

// A finding about an item kept without its device names the item by the name it keeps and says
// what was not designed because of it.
TEST_F(ResultRowsTest, AFindingAboutAKeptItemNamesItsKeptDevice) {
    // Read while the item still has its device; after the read-back there is none to ask for a
    // name.
    const std::string name = tapB->Device()->Name();
    testing::ReadBackWithout(*project, orvdDeviceTypeCable);
    // Fetched again by place, because the fixture's pointers were taken before the project was
    // read back. Item 2 of branch 1 is where tapB stood.
    const auto trunkRead = project->Branches()->Item(1);
    const auto kept = trunkRead->Item(2);
    ASSERT_TRUE(kept->KeepsMissingDevice());
    const struct {
        orvdResultEnum result;
        const char* message;
    } cases[] = {
        {orvdResultDeviceMissing, "Device not in the equipment: nothing after it designed"},
        {orvdResultPowerDeviceMissing,
         "Device not in the equipment: its power area not calculated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Emptied for each case, so that the one row belongs to the finding just added.
        project->Results()->Reset();
        // As the walk and the powering make them: at no frequency, so no level is shown.
        project->Results()->AddResults(trunkRead, kept, orvdStateUndetermined, c.result);
        const auto rows = fill();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].deviceName, name);
        EXPECT_EQ(rows[0].symbol, nullptr);
        EXPECT_EQ(rows[0].message, c.message);
        EXPECT_EQ(rows[0].level, "");
    }
}

TEST_F(ResultRowsTest, LevelsTakeTheSheetsDecimalSeparator) {
    results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.18f, 1);
    // Only the separator changes: the two decimals and the three trailing blanks stay. No error
    // callback is passed, as this finding has a known message.
    const auto rows = ResultRows::Fill(*project, "#0.00", nullptr, ",");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, "9,18   ");
}

TEST_F(ResultRowsTest, FindingsAboutRemovedItemsLeaveTheList) {
    results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
    results->AddResults(trunk, tapB, orvdStateOverSpec, orvdResultTapHigh, 23.f, 0);
    results->AddResults(feeder, tapC, orvdStateOutOfSignal, orvdResultOutOfSignal, 0.f);
    // Held from before the removal, as a list on the screen would be.
    ResultRows::Findings held = ResultRows::Gather(*project);
    ASSERT_EQ(held.size(), 3u);
    // Clear All Items on the trunk: its items go, the last calculation's findings stay.
    trunk->RemoveItem(2);
    // The last item went first, so that place 1 still names tapA.
    trunk->RemoveItem(1);
    // The results still contain all three findings, but those of removed items are passed over.
    // The project's first finding is now tapC's while the held list starts with tapA's, so they
    // differ at index 0.
    EXPECT_EQ(ResultRows::FirstDifference(*project, held), 0u);
    // Reading again from 0 replaces the whole held list, which shrinks from three findings to one.
    ResultRows::Regather(*project, held, 0);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].item, tapC);
    const auto rows = fill();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].branchName, "Feeder");
}

TEST_F(ResultRowsTest, MessagesAndColoursByFinding) {
    const std::pair<orvdResultEnum, const char*> messages[] = {
        {orvdResultActiveTooLow, "Active input too low"},
        {orvdResultPowerNoPowerSupply, "A Power Supply could not be found in the current scope."},
        {orvdResultPowerMultipleSupplies,
         "More than one Power Supply was found in the current scope."},
        {orvdResultPowerOverload, "Power Supply overloaded, calculations terminated."},
        {orvdResultPowerOutOfVoltage, "Voltage drop off, calculations terminated."},
        {orvdResultPowerVoltageTooLow, "Voltage too low"},
        {orvdResultPowerTooMuchCurrent, "Excessive current"},
    };
    for (const auto& [id, text] : messages) {
        // Without the reset, row 0 would go on showing the first message of the table.
        results->Reset();
        results->AddResults(trunk, tapA, orvdStateUnderSpec, id);
        EXPECT_EQ(fill().at(0).message, text) << id;
    }
    // States 1 to 5 have a colour. The values -1 and 6 are cast in to try both sides of the range,
    // and they get none, as does 0.
    const std::pair<int, std::optional<std::uint32_t>> colours[] = {
        {-1, std::nullopt}, {0, std::nullopt}, {1, 0x107F7F}, {2, 0xFF},
        {3, 0xFFFF},        {4, 0xFF0000},     {5, 0xFF},     {6, std::nullopt}};
    for (const auto& [state, colour] : colours) {
        EXPECT_EQ(ResultRows::StateColour(static_cast<orvdStateEnum>(state)), colour) << state;
    }
    // Rows count from one: the first is white, the second light grey.
    EXPECT_EQ(ResultRows::RowBackColour(1), 0xFFFFFFu);
    EXPECT_EQ(ResultRows::RowBackColour(2), 0xF0F0F0u);
}

TEST_F(ResultRowsTest, UnknownFindingIsReportedAndLeavesOnlyItsMessageEmpty) {
    // The value 8 is cast in as a finding that has no message.
    results->AddResults(trunk, tapA, orvdStateUnderSpec, static_cast<orvdResultEnum>(8), 4.f);
    results->AddResults(trunk, tapB, orvdStateUnderSpec, orvdResultTapLow, 5.f);
    const auto rows = fill();
    // The unknown kind goes to the error callback and does not stop the fill: its row keeps branch
    // and level, and the row after it is complete.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Source(), "Orvdesk.frmResults.AddResult");
    EXPECT_EQ(rows[0].message, "");
    EXPECT_EQ(rows[0].branchName, "Trunk");
    EXPECT_EQ(rows[0].level, "4.00   ");
    EXPECT_EQ(rows[1].message, "Tap output too low");
}

TEST_F(ResultRowsTest, RowOpensTheBranchAndItemItShowsEvenAfterTheListChanged) {
    results->AddResults(trunk, tapB, orvdStateUnderSpec, orvdResultTapLow, 1.f);
    // A finding with neither branch nor item still makes a row, which is row 2 below.
    results->AddResults(nullptr, nullptr, orvdStateUnderSpec, orvdResultPowerNoPowerSupply);
    const auto rows = fill();
    // A recalculation since the fill lists other findings; the row still names its own.
    results->Reset();
    results->AddResults(feeder, tapC, orvdStateUnderSpec, orvdResultTapLow, 1.f);
    // Inserted ahead of tapB, this moves it from place 2 to place 3. The row holds the item
    // itself, so its place is worked out when the row is opened, and GotoItem gets 3.
    trunk->AddItem("150.7", nullptr, 1);
    CallLog log;
    RecordingBranchWindows windows(log);
    ResultRows::OpenRow(rows, 1, windows);
    // The order counts: the branch window is made visible before it is told to go to the item.
    EXPECT_EQ(log, (CallLog{"Windows.SetVisible(Trunk,1)", "BW[Trunk].GotoItem(3)"}));
    log.clear();
    ResultRows::OpenRow(rows, 2, windows);
    EXPECT_TRUE(log.empty()) << "a finding without a branch opens nothing";
    // Row numbers start at one, so with two rows both 0 and 3 are out of range. Each must throw,
    // and the log checked after the loop shows that no window was touched before the throw.
    for (long row : {0L, 3L}) {
        try {
            ResultRows::OpenRow(rows, row, windows);
            ADD_FAILURE() << "row " << row << " opened";
        } catch (const automation::Error& error) {
            EXPECT_EQ(error.Number(), 9u);
        }
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ResultRowsTest, ClipboardTextHasHeadingsDevicesAndFindings) {
    EXPECT_EQ(ResultRows::ClipboardText(fill()), "") << "no findings";
    results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f);
    results->AddResults(trunk, tapA, orvdStateOverSpec, orvdResultTapHigh, 23.f);
    results->AddResults(feeder, tapC, orvdStateUnderSpec, orvdResultTapLow, 1.f);
    const std::string a = tapA->Device()->Name(), c = tapC->Device()->Name();
    // Each branch starts with two line breaks and its name, then the device once, then one line
    // per finding with its message and level. Lines end in carriage return and line feed, and the
    // blanks after a level are kept.
    EXPECT_EQ(ResultRows::ClipboardText(fill()),
              "\r\n\r\nTrunk\r\n" + a +
                  "\r\n - Tap output too low: 9.50   \r\n - Tap output too high: 23.00   \r\n"
                  "\r\n\r\nFeeder\r\n" +
                  c + "\r\n - Tap output too low: 1.00   \r\n");
}

TEST_F(ResultRowsTest, PrintPlacesFieldsAtFixedColumnsAndWrapsPastThem) {
    const auto heading = ResultRows::PrintHeading("/plans/town.orv", "12/12/2026 18:00:00");
    EXPECT_EQ(heading,
              (std::vector<std::string>{"Calculation Results", "/plans/town.orv",
                                        "Printed: 12/12/2026 18:00:00", std::string(80, '-'), ""}));
    EXPECT_TRUE(ResultRows::PrintLines(fill()).empty());

    // Builds a row from its four texts alone, so that their lengths can be chosen to fit or pass
    // the columns.
    const auto row = [](const char* branchName, const char* deviceName, const char* message,
                        const char* level) {
        ResultRow r;
        r.branchName = branchName;
        r.deviceName = deviceName;
        r.message = message;
        r.level = level;
        return r;
    };
    const ResultRow shortRow = row("Trunk", "Tap2-29", "Voltage too low", "9.50   ");
    const ResultRow longRow = row("", "", "Calculation terminated, out of signal", "0.00   ");
    const ResultRow longBranch = row("A branch name of twenty", "", "", "1.00   ");
    // Fields start at columns 0, 22, 42 and 72; in the short row 5 + 17 = 22, 22 + 7 + 13 = 42 and
    // 42 + 15 + 15 = 72. The long message has 37 characters and would end at 79, past column 72,
    // so its level goes to a new line. The long branch name has 23 characters and passes column
    // 22, so the line breaks after it even though the device is empty, and the level stands at 72
    // on the next line.
    EXPECT_EQ(ResultRows::PrintLines({shortRow, longRow, longBranch}),
              (std::vector<std::string>{
                  "Trunk" + std::string(17, ' ') + "Tap2-29" + std::string(13, ' ') +
                      "Voltage too low" + std::string(15, ' ') + "9.50   ",
                  std::string(42, ' ') + "Calculation terminated, out of signal",
                  std::string(72, ' ') + "0.00   ", "A branch name of twenty",
                  std::string(72, ' ') + "1.00   "}));
}

// A refill compares what it holds with the project's findings: the first difference decides
// whether the list is new and from where it is read again.
TEST_F(ResultRowsTest, FirstDifferenceFindsWhereTheFindingsChanged) {
    // Writes the same three findings from scratch, then runs the callables it is given in order,
    // so that a case can add to them. With none given, the fold does nothing.
    const auto calculate = [&](auto&&... changes) {
        results->Reset();
        results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
        results->AddResults(trunk, tapB, orvdStateOverSpec, orvdResultTapHigh, 23.f, 0);
        results->AddResults(feeder, tapC, orvdStateOutOfSignal, orvdResultOutOfSignal, 0.f);
        (changes(), ...);
    };
    calculate();
    // Taken once and left unchanged, so that each case is compared with the same earlier
    // calculation.
    const ResultRows::Findings held = ResultRows::Gather(*project);
    ASSERT_EQ(held.size(), 3u);
    // Returns a calculation of two findings: the first as held, the second made from the
    // arguments. A case changes one argument to make the second finding differ in just that field.
    // The arguments are captured by value, because the returned function outlives them.
    const auto later = [&](orvdStateEnum state, orvdResultEnum id, float level, std::int16_t f,
                           std::shared_ptr<BranchItem> item, std::shared_ptr<Branch> branch) {
        return [=, this] {
            results->Reset();
            results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow, 9.5f, 1);
            results->AddResults(branch, item, state, id, level, f);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> calculation;
        std::size_t first;
    };
    // The expected number is the index of the first finding that differs, or the length of the
    // shorter list when one list begins with the whole of the other. One fewer therefore gives 2,
    // while the same findings and one more both give 3, so the number alone does not tell those
    // two apart.
    const Case cases[] = {
        {"the same findings", [&] { calculate(); }, 3},
        {"one fewer", [&] { later(orvdStateOverSpec, orvdResultTapHigh, 23.f, 0, tapB, trunk)(); },
         2},
        {"one more",
         [&] {
             calculate(
                 [&] { results->AddResults(trunk, tapA, orvdStateUnderSpec, orvdResultTapLow); });
         },
         3},
        {"another level",
         [&] { later(orvdStateOverSpec, orvdResultTapHigh, 24.f, 0, tapB, trunk)(); }, 1},
        {"another state",
         [&] { later(orvdStateOverMarginal, orvdResultTapHigh, 23.f, 0, tapB, trunk)(); }, 1},
        {"another kind",
         [&] { later(orvdStateOverSpec, orvdResultTapLow, 23.f, 0, tapB, trunk)(); }, 1},
        {"another frequency",
         [&] { later(orvdStateOverSpec, orvdResultTapHigh, 23.f, 1, tapB, trunk)(); }, 1},
        {"another item",
         [&] { later(orvdStateOverSpec, orvdResultTapHigh, 23.f, 0, tapA, trunk)(); }, 1},
        {"another branch",
         [&] { later(orvdStateOverSpec, orvdResultTapHigh, 23.f, 0, tapB, feeder)(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.calculation();
        const std::size_t first = ResultRows::FirstDifference(*project, held);
        EXPECT_EQ(first, c.first);
        // Read again from there, the held findings are the project's.
        ResultRows::Findings again = held;
        // Works on a copy, so that held serves the next case. From index 3 it adds the one finding
        // more, from 2 it drops the third, and from 1 it replaces everything after the first.
        ResultRows::Regather(*project, again, first);
        EXPECT_EQ(again, ResultRows::Gather(*project));
    }
}

}  // namespace
}  // namespace orvdesk
