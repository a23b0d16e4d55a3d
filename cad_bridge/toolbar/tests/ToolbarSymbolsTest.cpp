/*
 * Tests a toolbar window built with its real palette, while a fake platform supplies the time and
 * a recording host takes the place of the CAD side. The fixture loads the toolbar and attaches the
 * host before each test. From there the tests compare band contents before and after resets,
 * follow a palette pick by mouse or keyboard to the command the host receives, and save a picture
 * of the window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <kallow/ScriptedPromptService.h>

#include "controller/ItemValues.h"
#include "controller/tests/BridgeFolders.h"
#include "platform/FakePlatform.h"
#include "symbols/qt/PaletteSurface.h"
#include "toolbar/MenuToolbarPalette.h"
#include "toolbar/QtToolbarWindow.h"

namespace welmar {
namespace {

struct SentCommands : ToolbarHost {
    // Keeps the codes in the order sent and drops the item values, so tests can compare only
    // codes.
    void SendCommand(const std::string& code, const ItemValues*) override { sent.push_back(code); }
    void PromptProject() override {}
    void WndMessageX(WindowHandle, std::uint32_t, std::int64_t, std::int64_t, bool&) override {}
    std::vector<std::string> sent;
};

// The toolbar window as the program makes it: the symbol buttons and the real palette.
class ToolbarSymbolsTest : public testing_support::BridgeFolders {
  protected:
    void SetUp() override {
        BridgeFolders::SetUp();
        kallow::PromptService::Install(std::make_unique<kallow::ScriptedPromptService>());
        auto made = std::make_unique<MenuToolbarPalette>();
        // The address is taken before the move below, which leaves made empty; the palette object
        // itself stays where it is.
        palette = &made->Palette();
        toolbar = std::make_unique<QtToolbarWindow>(desktop, std::move(made));
        toolbar->Load();
        toolbar->SetCad(&host);
    }
    void TearDown() override {
        // The window goes first, while the prompt service and the base fixture's folders are still
        // in place.
        toolbar.reset();
        kallow::PromptService::Install(nullptr);
        BridgeFolders::TearDown();
    }

    // Each tool of a band as "id code", with "| " before a separated one.
    std::vector<std::string> Band(const char* name) {
        // The name must be that of a loaded band. A first tool without a separator gives a row
        // such as "1 ORV_BaseRoadS".
        std::vector<std::string> rows;
        for (const int id : toolbar->Bar().Band(name)->tools) {
            const BarTool& tool = *toolbar->Bar().Tool(id);
            rows.push_back((tool.separatorBefore ? "| " : "") + std::to_string(id) + " " +
                           toolbar->ToolCodes()[QtToolbarWindow::ToolKey(id)]);
        }
        return rows;
    }

    FakePlatform desktop;
    SentCommands host;
    // Not owned: it points into the palette held by the toolbar window and dangles once toolbar is
    // reset.
    MenuToolbar* palette = nullptr;
    std::unique_ptr<QtToolbarWindow> toolbar;
};

TEST_F(ToolbarSymbolsTest, LoadPlacesAllButtonsAndAResetOfTheirBandKeepsIdsAndSeparators) {
    EXPECT_EQ(toolbar->ToolCount(), 158);
    EXPECT_EQ(toolbar->ToolCodes().size(), 158u);
    const auto base = Band("Base");
    const auto strand = Band("Strand");
    const auto design = Band("Design");
    EXPECT_EQ(base.size() + strand.size() + design.size(), 158u);
    EXPECT_EQ(base.front(), "1 ORV_BaseRoadS");
    // Ids run on from band to band: if Base held 60 tools, Strand would start at 61.
    EXPECT_EQ(strand.front(), std::to_string(base.size() + 1) + " ORV_SStrand");
    EXPECT_GT(std::count_if(design.begin(), design.end(),
                            [](const std::string& row) { return row.starts_with("| "); }),
              4);  // the catalogue's groups at least
    EXPECT_TRUE(toolbar->Bar().Button(1) && !toolbar->Bar().Button(1)->icon().isNull());

    // Design and Base are reset out of their loading order, so ids handed out afresh would show up
    // as changed rows, in the untouched Strand band too.
    toolbar->ResetBand("Design");
    toolbar->ResetBand("Base");
    EXPECT_EQ(Band("Design"), design);
    EXPECT_EQ(Band("Base"), base);
    EXPECT_EQ(Band("Strand"), strand);
    EXPECT_EQ(toolbar->ToolCount(), 158);
    EXPECT_EQ(toolbar->Bar().Band("Design")->dockRow, 3);  // a reset band keeps its own row
    EXPECT_EQ(toolbar->Bar().Band("Base")->dockRow, 1);
}

TEST_F(ToolbarSymbolsTest, PickedPaletteCellIsSent100MsLater) {
    toolbar->ToolClick(*toolbar->Bar().Tool(10005));
    PaletteSurface& surface = toolbar->PaletteSurface();
    ASSERT_TRUE(palette->IsShown());
    EXPECT_TRUE(surface.isWindow());
    EXPECT_EQ(surface.size(), QSize(206, 196));

    // Row 2 of "Distribution" begins with "2-way Splitter".
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(10, 45));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(10, 45));
    EXPECT_FALSE(palette->IsShown());
    // Stops 1 ms short of the delay, so the two steps pin the send to exactly 100 ms.
    desktop.Advance(99);
    EXPECT_TRUE(host.sent.empty());
    desktop.Advance(1);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"ORV_DSplit"}));

    // Keys typed into the shown palette: right to the next cell, Enter picks it.
    toolbar->ToolClick(*toolbar->Bar().Tool(10005));
    palette->SetCurrentCell(1, 2);
    QTest::keyClick(&surface, Qt::Key_Right);
    QTest::keyClick(&surface, Qt::Key_Return);
    EXPECT_FALSE(palette->IsShown());
    desktop.Advance(100);
    // The mouse pick left ORV_DSplit as the last entry, so a keyboard pick that sent nothing would
    // fail here.
    EXPECT_EQ(host.sent.back(), "ORV_DSplit3");
}

TEST_F(ToolbarSymbolsTest, PictureOfTheToolbarWithItsBands) {
    toolbar->show();
    toolbar->resize(640, 300);
    // Lets Qt handle the pending show and resize events before the window is grabbed.
    QApplication::processEvents();
    // Saving does not create folders, so the path must exist first.
    QDir().mkpath(WELMAR_PICTURE_DIR);
    EXPECT_TRUE(toolbar->grab().save(WELMAR_PICTURE_DIR "/frmToolbarBands.png"));
}

}  // namespace
}  // namespace welmar
