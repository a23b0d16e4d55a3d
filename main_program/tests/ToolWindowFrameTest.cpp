#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "WindowFixture.h"
#include "windows/ToolWindowFrame.h"

namespace orvdesk::testing {
namespace {

const ToolWindowSpec kSpec{orvdAppWindowGraph,
                           "frmGraph",
                           "Graph",
                           307,
                           "",
                           QSize(200, 167),
                           std::array<double, 4>{0.0, 0.7, 0.7, 0.3},
                           true,
                           true,
                           std::nullopt};

class TestTool : public ToolWindow<ToolForm> {
  public:
    explicit TestTool(QWidget* parent) : ToolWindow<ToolForm>(kSpec, parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
    }
    QLineEdit* field = new QLineEdit;
};

class ToolWindowFrameTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        main.setCentralWidget(area);
        main.resize(1000, 800);
        main.show();
        app();
    }
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
};

TEST_F(ToolWindowFrameTest, DocksInTheMdiAreaAtItsDefaultPlaceAndFloatsOwnedByTheMainWindow) {
    TestTool tool(area);
    tool.SetAppObject(&app());
    tool.ShowTool();
    ASSERT_TRUE(tool.Loaded());
    auto* sub = qobject_cast<QMdiSubWindow*>(tool.Placed());
    ASSERT_TRUE(sub);
    EXPECT_EQ(area->subWindowList(), QList<QMdiSubWindow*>{sub});
    EXPECT_EQ(sub->windowTitle(), "Level Graph");
    const QSize client = area->viewport()->size();
    EXPECT_EQ(sub->geometry(), QRect(0, qRound(0.7 * client.height()), qRound(0.7 * client.width()),
                                     qRound(0.3 * client.height())));

    const QRect docked = sub->geometry();
    tool.SetFloating(true);
    EXPECT_TRUE(tool.isWindow());
    EXPECT_TRUE(tool.windowFlags() & Qt::Tool);
    EXPECT_EQ(tool.parentWidget(), &main);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(tool.isVisible());
    EXPECT_EQ(tool.Placed(), &tool);

    tool.SetFloating(false);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().front()->widget(), &tool);
    EXPECT_EQ(tool.Placed()->geometry(), docked);
}

TEST_F(ToolWindowFrameTest, ClosedByHandStoresItsPlaceAndIsNotShownAtTheNextStart) {
    app().AppWindows().Item(orvdAppWindowGraph).SetVisibleFlag(true);
    {
        TestTool tool(area);
        tool.SetAppObject(&app());
        tool.ShowTool();
        tool.Move(tool.Left() + 300, tool.Top(), tool.Width(), tool.Height());
        tool.Placed()->close();
        EXPECT_FALSE(tool.Loaded());
        EXPECT_FALSE(app().AppWindows().Item(orvdAppWindowGraph).Visible());
    }
    TestTool again(area);
    again.SetAppObject(&app());
    again.ShowTool();
    EXPECT_EQ(again.Placed()->x(), qRound(300 / ui_.TwipsPerPixelX()));
}

TEST_F(ToolWindowFrameTest, TypingWithoutABranchWindowStaysInTheTool) {
    TestTool tool(area);
    tool.SetAppObject(&app());
    tool.ShowTool();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(tool.field, &press);
    EXPECT_EQ(tool.field->text(), "a");
}

}  // namespace
}  // namespace orvdesk::testing
