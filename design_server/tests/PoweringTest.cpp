#include <model/Powering.h>
#include <model/Result.h>
#include <model/Results.h>

#include <sstream>

#include "BranchTreeFixture.h"

namespace brannoc::testing {
namespace {

using Mode = Powering::Mode;

// The project's findings as text, "14(Main,3,59.4958)"; every powering finding is UnderSpec and
// concerns no frequency.
std::vector<std::string> findingTexts(const Project& project) {
    std::vector<std::string> texts;
    for (const auto& result : *project.Results()) {
        std::ostringstream text;
        text << static_cast<int>(result->ResultID()) << "(" << result->Branch()->Name() << ","
             << result->Branch()->IndexOfItem(*result->BranchItem()) << "," << result->Level()
             << ")";
        EXPECT_EQ(result->State(), orvdStateUnderSpec);
        EXPECT_EQ(result->Frequency(), -1);
        texts.push_back(text.str());
    }
    return texts;
}

class SupplyEvents : public ProjectEvents {
  public:
    std::vector<std::string> texts;
    void PowerSupplyRecalc(const BranchPtr& b, std::int32_t index, orvdResultEnum result) override {
        texts.push_back(b->Name() + "," + std::to_string(index) + "," +
                        std::to_string(static_cast<int>(result)));
    }
};

// A 60 V supply of 10 A, cable of loop resistance 1 per unit ("3") and 10 per unit ("5"),
// amplifiers of 30 W.
class PoweringTest : public BranchTreeTest {
  protected:
    PoweringTest() {
        supply->SetPSVoltageOut(Cur(60));
        supply->SetPSAmperage(Cur(10));
        cable->SetLoopResistance(Cur(1));
        cable2->SetLoopResistance(Cur(10));
        amp->SetWattage(Cur(30));
        main = NewBranch("Main");
        east = NewBranch("East");
        project->Advise(&supplyEvents);
    }
    ~PoweringTest() override { project->Unadvise(&supplyEvents); }

    // Main feeds East from the second leg of its coupler at position 3.
    void BuildTree() {
        AddItems(main, {"+4", "100.3", "/7.1"});
        AddItems(east, {"*12.1"});
        main->Item(3)->SetBranchTo(2, east);
    }

    BranchPtr main, east;
    SupplyEvents supplyEvents;
    Powering powering{*project};
};

using Events = std::vector<std::string>;
using Findings = std::vector<std::string>;

TEST_F(PoweringTest, TheSupplyCurrentSettlesWhenAPassRepeatsIt) {
    AddItems(main, {"+4", "1000.3", "*12.1"});
    EXPECT_EQ(powering.FindPowerSupply(main, 3, 0, 0, nullptr, Powering::ResetCurrent, true),
              main->Item(1));
    EXPECT_EQ(powering.PowerSupplyIndex(), 1);
    // No current yet, so no drop: 30 W at 60 V. Then 0.5 A over 1000 drops 0.5 V: 30 / 59.5.
    EXPECT_EQ(powering.RecalcPower_Voltage(Cur(60), main, 1, 0, 0), Cur(0.5));
    EXPECT_EQ(powering.RecalcPower_Voltage(Cur(60), main, 1, 0, 0), Cur(0.5042));
    EXPECT_EQ(powering.RecalcPower_Voltage(Cur(60), main, 1, 0, 0), Cur(0.5042));

    Powering full(*project);
    full.RecalcPowerI(main, 3);
    EXPECT_EQ(full.Passes(), 3);
    EXPECT_TRUE(findingTexts(*project).empty());
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,0"}));
    const Currency voltages[] = {Cur(60), Cur(59.4958), Cur(59.4958)};
    for (std::int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(main->Item(i)->Voltage(), voltages[i - 1]) << i;
        EXPECT_EQ(main->Item(i)->Current(), Cur(0.5042)) << i;
    }
}

TEST_F(PoweringTest, AnAreaWithoutASupplyIsReportedAndItsCurrentsCleared) {
    AddItems(main, {"1000.3", "*12.1"});
    for (const auto& item : *main) {
        item->SetCurrent(Cur(5));
    }
    // Each public recalculation starts the findings afresh.
    project->RecalcPower(main->Item(2));
    project->RecalcPower(main->Item(2));
    EXPECT_EQ(findingTexts(*project), (Findings{"10(Main,2,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,2,10", "Main,2,10"}));
    EXPECT_EQ(main->Item(1)->Current(), Cur(0));
    EXPECT_EQ(main->Item(2)->Current(), Cur(0));
}

TEST_F(PoweringTest, TwoSuppliesInOneAreaAreReportedForTheStartItem) {
    AddItems(main, {"+4", "1000.3", "+4"});
    powering.RecalcPowerI(main, 2);
    EXPECT_EQ(powering.PowerSupplyIndex(), -1);
    EXPECT_EQ(findingTexts(*project), (Findings{"11(Main,2,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,2,11"}));
    EXPECT_EQ(main->Item(1)->PowerSupply(), nullptr);
    EXPECT_EQ(main->Item(2)->PowerSupply(), nullptr);
}

TEST_F(PoweringTest, ASupplyLoadedPastItsAmperageIsOverloaded) {
    supply->SetPSAmperage(Cur(0.5));
    AddItems(main, {"+4", "1000.3", "*12.1"});
    powering.RecalcPowerI(main, 1);
    EXPECT_EQ(findingTexts(*project), (Findings{"12(Main,1,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,12"}));
}

TEST_F(PoweringTest, RunningOutOfVoltageKeepsTheVoltagesOfThePassBefore) {
    // 0.5 A over a loop resistance of 200000 would drop 100 V.
    AddItems(main, {"+4", "20000.5", "*12.1"});
    powering.RecalcPowerI(main, 3);
    EXPECT_EQ(powering.Passes(), 2);
    EXPECT_EQ(findingTexts(*project), (Findings{"13(Main,1,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,13"}));
    EXPECT_EQ(main->Item(1)->Current(), Cur(0));
    EXPECT_EQ(main->Item(2)->Voltage(), Cur(60));
    EXPECT_EQ(main->Item(3)->Voltage(), Cur(60));
    EXPECT_EQ(main->Item(3)->Current(), Cur(0.5));
}

TEST_F(PoweringTest, ItemsBelowTheirMinimumVoltageOrAboveTheirMaximumCurrentAreReported) {
    AddItems(main, {"+4", "1000.3", "*12.1"});  // the amplifier gets 59.4958 V and 0.5042 A
    const struct {
        double minVoltage, maxCurrent;
        Findings findings;
    } cases[] = {
        {59.4959, 0, {"14(Main,3,59.4958)"}},
        {59.4958, 0, {}},
        {0, 0.5041, {"15(Main,3,0.5042)"}},
        {0, 0.5042, {}},
        {60, 0.5, {"14(Main,3,59.4958)", "15(Main,3,0.5042)"}},
    };
    for (const auto& c : cases) {
        project->Results()->Reset();
        amp->SetMinVoltage(Cur(c.minVoltage));
        amp->SetMaxCurrentInput(Cur(c.maxCurrent));
        Powering run(*project);
        run.RecalcPowerI(main, 1);
        EXPECT_EQ(findingTexts(*project), c.findings) << c.minVoltage << " " << c.maxCurrent;
    }
}

TEST_F(PoweringTest, TheAreaReachesUpIntoTheParentBranchAndDownIntoLegs) {
    BuildTree();
    EXPECT_EQ(east->Item(1)->PowerSupply(), main->Item(1));
    powering.RecalcPowerI(east, 1);
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,0"}));
    const Currency drawn = main->Item(1)->Current();
    EXPECT_GT(drawn, Cur(0.5));
    EXPECT_EQ(main->Item(3)->Current(), drawn);
    EXPECT_EQ(east->Item(1)->Current(), drawn);
    EXPECT_EQ(east->Item(1)->Voltage(), main->Item(3)->Voltage());
}

TEST_F(PoweringTest, APowerBlockedLegKeepsItsBranchOutOfTheArea) {
    BuildTree();
    main->Item(3)->SetPowerBlockLeg(2, true);
    powering.RecalcPowerI(main, 1);
    EXPECT_EQ(main->Item(1)->Current(), Cur(0));
    EXPECT_EQ(east->Item(1)->Voltage(), Cur(0));

    Powering fromEast(*project);
    fromEast.RecalcPowerI(east, 1);
    EXPECT_EQ(findingTexts(*project), (Findings{"10(East,1,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,0", "East,1,10"}));
    EXPECT_EQ(east->Item(1)->PowerSupply(), nullptr);
}

TEST_F(PoweringTest, PowerModesBoundTheArea) {
    AddItems(main, {"+4", "100.3", "*12.1", "100.3", "*12.1"});
    const struct {
        orvdPowerModeEnum mode;
        std::int32_t start;
        Events events;
        bool lastPowered;
    } cases[] = {
        // An input end belongs to the area that feeds it; the walk up from behind stops there.
        {orvdPowerModeInput, 1, {"Main,1,0"}, false},
        {orvdPowerModeInput, 5, {"Main,5,10"}, false},
        // An output end belongs to the area behind it and is walked only downstream.
        {orvdPowerModeOutput, 3, {"Main,3,10"}, false},
        {orvdPowerModeThrough, 5, {"Main,1,0"}, true},
    };
    for (const auto& c : cases) {
        for (const auto& item : *main) {
            item->SetVoltage(Cur(0));
        }
        main->Item(3)->SetPowerMode(c.mode);
        supplyEvents.texts.clear();
        Powering run(*project);
        run.RecalcPowerI(main, c.start);
        EXPECT_EQ(supplyEvents.texts, c.events) << c.mode << " from " << c.start;
        EXPECT_EQ(main->Item(5)->Voltage() > Cur(0), c.lastPowered) << c.mode;
    }
    main->Item(3)->SetPowerMode(orvdPowerModeOutput);
    Powering run(*project);
    run.RecalcPowerI(main, 1);
    EXPECT_EQ(main->Item(1)->Current(), Cur(0));  // the output end and all behind it are out
}

// A supply of no voltage feeding a powered item: the area is out of voltage at the item, as it
// would be below 0, rather than a division by zero.
TEST_F(PoweringTest, APoweredItemAtZeroVoltsRunsOutOfVoltage) {
    supply->SetPSVoltageOut(Cur(0));
    AddItems(main, {"+4", "1000.3", "*12.1"});
    project->RecalcPower(main->Item(3));
    EXPECT_EQ(supplyEvents.texts, Events{"Main,1,13"});
    EXPECT_EQ(findingTexts(*project), Findings{"13(Main,1,0)"});
    EXPECT_EQ(main->Item(1)->Current(), Cur(0));
}

TEST_F(PoweringTest, AnItemOutsideEveryBranchCannotBePowered) {
    AddItems(main, {"+4", "1000.3"});
    const auto removed = main->Item(2);
    main->RemoveItem(2);
    const Raised raised = RaisedBy([&] { project->RecalcPower(removed); });
    EXPECT_EQ(raised.number, orvdErrorInvalidUseOfMethod);
    EXPECT_EQ(raised.source, "Brannoc.Project.Recalc (Passed)");
    EXPECT_TRUE(supplyEvents.texts.empty());
}

TEST_F(PoweringTest, ACurrentThatDoesNotSettleIsCappedAndReported) {
    // Just past the load a 60 V supply can carry over 1000 of loop resistance (900 W): the
    // current creeps up by a ten-thousandth at a time for well over a thousand passes.
    supply->SetPSAmperage(Cur(100));
    amp->SetWattage(Cur(900.003));
    AddItems(main, {"+4", "1000.3", "*12.1"});
    powering.RecalcPowerI(main, 1);
    EXPECT_EQ(powering.Passes(), Powering::kMaxPasses);
    EXPECT_EQ(findingTexts(*project), (Findings{"13(Main,1,0)"}));
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,13"}));
}

TEST_F(PoweringTest, EditsPowerTheAreaWhenAutoPowerIsOn) {
    AddItems(main, {"+4", "1000.3"});
    main->AddItem("*12.1");
    EXPECT_TRUE(supplyEvents.texts.empty());
    project->SetAutoPower(true);
    main->AddItem("*12.1");
    EXPECT_EQ(supplyEvents.texts, (Events{"Main,1,0"}));
    EXPECT_GT(main->Item(4)->Voltage(), Cur(0));
    EXPECT_GT(main->Item(1)->Current(), Cur(1));
}

}  // namespace
}  // namespace brannoc::testing
