// Every command of the main window chosen in every state a user meets: no design, a design
// without an open sheet, and a sheet whose cursor stands on each kind of row. Each command must
// either be disabled, do something the user can see, or say something on screen; none may fail
// in the log alone.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <storage/SqliteDatabase.h>

#include "BridgerPlant.h"
#include "WindowFixture.h"
#include "commands/CommandTable.h"
#include "shell/AppWindows.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/frame/SplashWindow.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk {
namespace {

enum class Where { NoDesign, NoSheet, KeyInRow, SupplyRow, ActiveRow, CableRow, LostDeviceRow };

const char* name(Where where) {
    switch (where) {
        case Where::NoDesign:
            return "no design";
        case Where::NoSheet:
            return "design without a sheet";
        case Where::KeyInRow:
            return "sheet on the key-in row";
        case Where::SupplyRow:
            return "sheet on a power supply";
        case Where::ActiveRow:
            return "sheet on a bridger that feeds a branch";
        case Where::CableRow:
            return "sheet on a cable";
        case Where::LostDeviceRow:
            return "sheet on an item whose device was lost";
    }
    return "";
}

// Commands left out, each for its reason.
const std::map<std::int32_t, const char*> kLeftOut = {
    {32, "Exit ends the window; the close question has tests of its own"},
};
// Commands whose job may leave nothing to see in a given state, each for its reason.
const std::map<std::int32_t, const char*> kQuietJobs = {
    {49, "Reset Tool Positions moves only tool windows that are shown"},
    {87, "Mark Clear All with no bookmarks has nothing to clear"},
    {121, "Show Downstream opens nothing for a branch that feeds none"},
    {172, "Arrange Icons has nothing to do without minimised sheets"},
    {51, "the runs recalculate levels that are already right"},
    {52, "the runs recalculate levels that are already right"},
    {53, "the runs recalculate levels that are already right"},
    {50, "the runs recalculate levels that are already right"},
    {54, "the powering may find the voltages as they were"},
    {88, "the item may already pass power through"},
    {100, "on a power supply the jump lands where the cursor is"},
    {117, "Change Reference opens the sheet's reference box for typing; nothing changes yet"},
    {118, "Node View changes how the sheet shows its rows, not the design"},
};

class CommandSweepTest : public testing::WindowFixture,
                         public ::testing::WithParamInterface<Where>,
                         protected testing::BridgerPlant {
  protected:
    void TearDown() override {
        end();
        WindowFixture::TearDown();
    }
    void end() {
        SplashWindow::UnloadSplash();
        SetProcessStart({});
        app_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::unsetenv("ORVANE_CONFIG_DIR");
    }

    // The program shown once for the state; prepare() brings it back to the state before each
    // command, which is much quicker than a new program and keeps each command's start alike.
    QtMainWindow& start(Where where) {
        end();
        ::setenv("ORVANE_CONFIG_DIR", (folder_ / "user").c_str(), 1);
        settings_->WriteNumber(1, "Tip of the Day", 0);
        settings_->WriteNumber(1, "Program Startup", 1);
        // No design: the program as an automation client starts it, without a first branch.
        SetProcessStart({where == Where::NoDesign, ""});
        app().SetVisible(true);
        QApplication::processEvents();
        auto& window = *dynamic_cast<QtMainWindow*>(app().MainForm());
        window.SetUtilities(std::make_unique<UtilitiesClient>([](qint64&) { return false; },
                                                              std::chrono::milliseconds(0)));
        project = app().ActiveProject();
        plant::Equip(*project);
        return window;
    }

    void prepare(QtMainWindow& window, Where where) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                top->close();
        app().BranchWindows().CloseAllBranches();
        for (std::int32_t n = 1; n <= 7; ++n)
            if (app().AppWindows().Item(n).Visible())
                app().AppWindows().Item(n).SetVisible(false);
        app().Options().SetInsertMode(true);
        app().Options().SetStatusbar(true);
        app().Options().SetBranchShowComments(false);
        // Marks first: a mark left on an item of a removed branch is not this test's subject.
        project->Bookmarks()->Clear();
        while (project->Branches()->Count() > 0)
            project->Branches()->Remove(project->Branches()->Item(1));
        project->SetAutoCalc(false);
        project->SetAutoPower(false);
        project->SetAutoDesign(false);
        project->SetAutoTap(false);
        project->SetAutoEqualize(false);
        if (where != Where::NoDesign) {
            project->Branches()->Add();
            // The plant's own build, on the catalogue equipped at the start.
            trunk = project->Branches()->Item(1);
            trunk->SetName("Trunk");
            trunk->AddItem("+1");
            bridger = trunk->AddItem("*10");
            bridger->SetThruLeg(1);
            street = project->Branches()->Add();
            street->SetName("Main Street");
            bridger->SetBranchTo(3, street);
            extender = street->AddItem("*12");
            project->Recalc();
        }
        if (where == Where::LostDeviceRow)
            appendWithoutDevices();
        project->SetDirty(false);
        if (where != Where::NoDesign && where != Where::NoSheet) {
            if (where == Where::CableRow)
                trunk->AddItem("150.7");
            const BranchPtr shown = where == Where::LostDeviceRow
                                        ? project->Branches()->Item(project->Branches()->Count())
                                        : trunk;
            app().BranchWindows().SetVisible(shown, true);
            QApplication::processEvents();
            const std::int32_t row = where == Where::KeyInRow        ? trunk->ItemCount() + 1
                                     : where == Where::LostDeviceRow ? 2
                                     : where == Where::SupplyRow     ? 1
                                     : where == Where::ActiveRow     ? 2
                                                                     : trunk->ItemCount();
            app().BranchWindows().Item(shown)->GotoItem(row);
        }
        window.StatusText("");
        QApplication::processEvents();
    }

    // A branch read from a design whose catalogue held neither the names nor the codes of its
    // devices: a cable, then the items that lost their devices, an amplifier and a tap.
    void appendWithoutDevices() {
        const std::string file = (folder_ / "lost.dsgn").string();
        const BranchPtr lost = project->Branches()->Add();
        lost->SetName("Lost");
        for (const char* code : {"150.7", "*12", "-4"})
            lost->AddItem(code);
        project->Save(file, lost);
        project->Branches()->Remove(lost);
        {
            brannoc::sqlite::Database db(file, brannoc::sqlite::Database::Mode::ReadWrite);
            db.Execute(
                "PRAGMA foreign_keys = OFF; UPDATE BranchItem SET DeviceName = 'Gone', "
                "KeyInCode = '?' WHERE ItemNum > 1");
        }
        project->Load(file, true);
    }

    // What a user could see of the program, as text.
    std::string seen(QtMainWindow& window) {
        std::ostringstream out;
        const auto p = app().ActiveProject();
        out << p->Dirty() << p->AutoCalc() << p->AutoPower() << p->AutoDesign() << p->AutoTap()
            << p->AutoEqualize() << " b" << p->Branches()->Count() << " i"
            << p->BranchItems()->Count() << " m" << p->Bookmarks()->Count() << " r"
            << p->Results()->Count() << "\n";
        for (std::int32_t b = 1; b <= p->Branches()->Count(); ++b) {
            const BranchPtr branch = p->Branches()->Item(b);
            out << branch->Name() << ":";
            for (std::int32_t i = 1; i <= branch->ItemCount(); ++i) {
                const ItemPtr item = branch->Item(i);
                out << " " << (item->Device() ? item->KeyinCode() : "-") << "/" << item->Locked()
                    << item->Mark() << item->PowerMode() << item->ThruLevel(0).Raw();
                for (std::int32_t leg = 1; leg <= 8; ++leg)
                    out << item->PowerBlockLeg(leg);
            }
            out << "\n";
        }
        const Options& o = app().Options();
        out << o.InsertMode() << o.Statusbar() << o.BranchShowComments() << " tools";
        for (std::int32_t n = 1; n <= 7; ++n)
            out << app().AppWindows().Item(n).Visible();
        out << " sheets" << app().BranchWindows().Count();
        if (const ItemPtr item = app().ActiveItem())
            out << " at " << item->Key();
        if (QWidget* focus = QApplication::focusWidget())
            out << " focus " << focus->metaObject()->className();
        out << " status[" << window.StatusBar1().Panel("Message")->text().toStdString() << "]\n";
        for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
            out << sub->isVisible() << sub->windowState() << sub->x() << "," << sub->y() << ","
                << sub->width() << "," << sub->height() << " ";
        // A sheet's cell open for editing: its editor is a widget on the view.
        for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
            for (const QWidget* editor : view->viewport()->findChildren<QWidget*>())
                out << editor->isVisible();
        out << "\n";
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                out << top->objectName().toStdString() << " ";
        return out.str();
    }

    // A failure of the command: the refresh of the command states after it logs and goes on by
    // design, and is no failure of the command.
    bool loggedSince(std::size_t before) const {
        const auto entries = log();
        for (std::size_t i = before; i < entries.size(); ++i)
            if (entries[i].source.rfind("Orvdesk.frmDesign.UpdateFor", 0) != 0)
                return true;
        return false;
    }

    // A user can choose the entry: it and every menu on the way to it are enabled.
    static bool reachable(const QtMainWindow& window, const QAction* action) {
        if (!action->isEnabled() || !action->isVisible())
            return false;
        const auto* menu = qobject_cast<const QMenu*>(action->parent());
        if (!menu)
            return true;
        for (const QAction* opener : window.findChildren<QAction*>())
            if (opener->menu() == menu && opener->parent() != menu)
                return reachable(window, opener);
        return true;
    }
};

TEST_P(CommandSweepTest, EveryCommandIsDisabledActsOrSaysWhy) {
    const Where where = GetParam();
    const CommandTable table = CommandTable::MainMenu();
    std::vector<std::string> faults;
    int chosen = 0;
    QtMainWindow* shown = &start(where);
    for (const CommandTool& tool : table.Tools()) {
        if (tool.IsMenu() || kLeftOut.count(tool.id))
            continue;
        if (!app().MainForm())
            shown = &start(where);
        QtMainWindow& window = *shown;
        prepare(window, where);
        const QList<QAction*> actions = window.Bars().Actions(tool.name);
        if (actions.isEmpty() || !reachable(window, actions.front()))
            continue;
        const std::string context = std::to_string(tool.id) + " " + tool.name;
        const std::string before = seen(window);
        const std::size_t prompts = prompts_->Prompts().size();
        const std::size_t logged = log().size();
        ++chosen;
        actions.front()->trigger();
        QApplication::processEvents();
        if (!app().MainForm()) {
            faults.push_back(context + ": the main window is gone");
            continue;
        }
        const bool told = prompts_->Prompts().size() > prompts;
        const bool changed = seen(window) != before;
        if (loggedSince(logged) && !told)
            faults.push_back(context + ": failed in the log only: " + log().back().source);
        else if (!told && !changed && !kQuietJobs.count(tool.id))
            faults.push_back(context + ": looks available and did nothing");
    }
    EXPECT_GT(chosen, 0);
    for (const std::string& fault : faults)
        ADD_FAILURE() << name(where) << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(States, CommandSweepTest,
                         ::testing::Values(Where::NoDesign, Where::NoSheet, Where::KeyInRow,
                                           Where::SupplyRow, Where::ActiveRow, Where::CableRow,
                                           Where::LostDeviceRow),
                         [](const auto& info) {
                             std::string text = name(info.param);
                             for (char& c : text)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return text;
                         });

}  // namespace
}  // namespace orvdesk
