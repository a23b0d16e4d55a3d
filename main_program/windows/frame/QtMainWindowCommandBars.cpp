// The main window's command bars at work: the bands that follow the design, the band reset, the
// customise dialog and the bars' arrangement file.
#include <QAction>
#include <QDataStream>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include <automation/Error.h>
#include <kallow/PromptService.h>
#include <zemtra/WholeFile.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/AppWindows.h"
#include "shell/FindSettings.h"
#include "shell/MainProgram.h"
#include "shell/Options.h"
#include "shell/SheetCells.h"
#include "shell/ShownText.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "shell/UnhandledFaults.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/CustomizeDialog.h"
#include "windows/frame/DesignStatusBar.h"
#include "windows/frame/ExecuteMacroDialog.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/shared/UtilitiesClient.h"
#include "windows/sheets/FindReplaceDialog.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/QtBranchWindows.h"

namespace orvdesk {

// Builds the main window's command bars through bars_, refills the menus whose entries depend on
// the design, and stores the bars' arrangement between sessions. Most of the work runs as steps
// handed to a StepRunner, together with an error handler and a source name. Building the bars
// gives them no current state, so a rebuild or a menu reset is followed by the UpdateFor calls
// that put it back. SaveLayout and RestoreLayout share one stream format and must change together.
void QtMainWindow::SetupMenus() {
    StepRunner step(
        [this](const automation::Error& error, const std::string& source) {
            // SetupMenus has no early return for a null app_, so the handler itself answers 0 then
            // instead of calling through it.
            return app_ ? app_->PromptError(error, source) : 0;
        },
        "Orvdesk.frmDesign.SetupMenus");
    step([this] { bars_->SetupMenus(); });
    step([this] { UpdatePastFiles(); });
}

void QtMainWindow::ResetMenus() {
    const auto answer = app_->Ui().Message(StringTable::Text(133), "Reset all menus and toolbars?",
                                           ShellUi::Buttons::OkCancel, ShellUi::Icon::Question);
    if (answer != ShellUi::Answer::Ok)
        return;
    // The menu entry or key that chose the command is still being handled by the menu that
    // holds it: the bars are pulled down and built anew once that menu has closed.
    QTimer::singleShot(0, this, [this] { rebuildBars(); });
}

// The sheet entries are switched off last, so nothing the first Apply set can leave them on.
void QtMainWindow::showBarsUnavailable() {
    bars_->Apply(CommandStates::Unavailable());
    keepSheetEntriesOff();
}

void QtMainWindow::keepSheetEntriesOff() {
    // The sheet does its own undo and clipboard: these entries never do anything.
    for (const char* tool : {"Undo", "Cut", "Copy", "Paste", "Delete"})
        bars_->Apply({{tool, ToolState{false}}});
}

void QtMainWindow::rebuildBars() {
    // ResetMenus only queues this call, and unloadSteps may have set app_ to null before the timer
    // fires.
    if (!app_)
        return;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return commandFailed(error, source); },
                    "Orvdesk.frmDesign.Menu.Tool=162");
    step([this] { bars_->Clear(); });
    step([this] { SetupMenus(); });
    // The bars are new here and know nothing of the current branch, options or windows. The first
    // two calls keep the order load() uses.
    step([this] {
        UpdateForBranch();
        showBarsUnavailable();
        UpdateForOptions();
        UpdateForAuto(0);
        UpdateForWindow(0);
    });
    step([this] { WrapToolbars(); });
}

// Contents are made as the band opens, so names and windows are current without tracking each
// change. Bands other than these three are left as they are.
void QtMainWindow::Band_Open(const std::string& band) {
    if (!app_)
        return;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    "Orvdesk.frmDesign.Band_Open");
    if (band == "Block Power Leg Menu")
        step([&] { refillLegs(band, "Block Power Leg "); });
    else if (band == "Jump To Leg Menu")
        step([&] { refillLegs(band, "Jump To Leg "); });
    else if (band == "Window Menu")
        step([&] { refillWindows(); });
}

void QtMainWindow::refillLegs(const std::string& band, const std::string& stem) {
    // Cleared before the item is looked up: with no active item the menu opens empty rather than
    // showing the legs of the last one.
    bars_->ClearBand(band);
    const ItemPtr item = app_->ActiveItem();
    if (!item)
        return;
    const std::string prefix = StringTable::Text(298) + " &";
    for (std::int32_t leg = 1; leg <= SheetCells::OutputLegs(*item); ++leg) {
        // Legs count from 1 and the tool name is stem plus number: leg 2 of the jump menu is "Jump
        // To Leg 2".
        QAction* action = bars_->AppendTool(band, stem + std::to_string(leg));
        // A leg that gets no action is skipped, and the legs after it are still added.
        if (!action)
            continue;
        const BranchPtr fed = item->BranchTo(leg);
        // The ampersand makes the first digit the mnemonic, so leg 10 answers to 1, as leg 1 does.
        // A leg that feeds no branch shows [None].
        action->setText(QString::fromStdString(
            prefix + std::to_string(leg) + (fed ? " - " + ShownText(fed->Name()) : " - [None]")));
    }
}

void QtMainWindow::refillWindows() {
    const std::string band = "Window Menu";
    bars_->ClearBand(band);
    for (const char* tool : {"Hide All", "Cascade", "Tile", "Arrange"})
        bars_->AppendTool(band, tool);
    BranchWindows& windows = app_->BranchWindows();
    const auto branches = app_->ActiveProject()->Branches();
    // The current window first, then back through the order of activation.
    std::vector<BranchPtr> order;
    // The three passes below can name the same branch; the first mention fixes its place, and null
    // branches are dropped.
    const auto add = [&order](const BranchPtr& branch) {
        if (branch && std::find(order.begin(), order.end(), branch) == order.end())
            order.push_back(branch);
    };
    if (BranchWindow* current = windows.CurrentWindow())
        add(current->Branch());
    // Other implementations give no activation order, and the list is then the current window
    // followed by the project's order.
    if (const auto* sheets = dynamic_cast<const QtBranchWindows*>(&windows)) {
        const std::vector<std::string>& activated = sheets->WindowOrder();
        // With A, B, C activated in that order and C current, the list becomes C, B, A: the second
        // mention of C is ignored.
        for (auto key = activated.rbegin(); key != activated.rend(); ++key)
            add(branches->Item(*key));
    }
    // Windows the set does not order come last, in the project's order.
    for (std::int32_t i = 1; i <= branches->Count(); ++i) {
        BranchPtr branch = branches->Item(i);
        if (branch && windows.Visible(branch))
            add(branch);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t n = k + 1;
        // Only 1 to 9 get a mnemonic: the third entry starts with "&3", the twelfth with plain
        // "12".
        const std::string caption =
            (n < 10 ? "&" : "") + std::to_string(n) + " " + ShownText(order[k]->Name());
        bars_->AddListTool(band, kWindowListBase + static_cast<std::int32_t>(n), order[k]->Key(),
                           caption, n == 1);
    }
}

void QtMainWindow::ActiveBar1_Reset(const std::string& band) {
    if (!app_)
        return;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    "Orvdesk.frmDesign.ActiveBar1_Reset");
    // May be null; the test below checks that before it reads the type.
    const auto* found = bars_->FindBand(band);
    const bool toolbar =
        std::find(std::begin(CommandBars::kToolbars), std::end(CommandBars::kToolbars), band) !=
        std::end(CommandBars::kToolbars);
    // A toolbar that is listed in kToolbars but no longer exists is built again here too.
    if (toolbar || !found || found->type == BandType::Toolbar) {
        // The toolbar built anew takes the place of the one it replaces, in its row and among
        // its neighbours, where a new toolbar would go to the end of the last row.
        const QByteArray places = saveState();
        // The places must be saved before this removal. restoreState finds toolbars by object
        // name, so the new toolbar needs the name the old one had.
        step([&] { bars_->RemoveBand(band); });
        step([&] { bars_->BuilldToolbar(band); });
        step([&] { restoreState(places); });
        return;
    }
    // A menu or pop-up band goes back to its contents as built, instead of vanishing.
    step([&] { bars_->ResetBand(band); });
    // The built contents carry neither the past files nor the present command states, so both are
    // applied again.
    step([this] {
        UpdatePastFiles();
        UpdateForItem(app_->ActiveItem());
        UpdateForOptions();
        UpdateForAuto(0);
        UpdateForWindow(0);
    });
}

void QtMainWindow::Customize() {
    CustomizeDialog dialog(*bars_, this);
    // Resets are carried out by the window while the dialog is open, on the same bars the dialog
    // edits.
    connect(&dialog, &CustomizeDialog::ResetRequested, this,
            [this](const QString& band) { ActiveBar1_Reset(band.toStdString()); });
    kallow::PromptService::Current().RunDialog(dialog);
}

// --- Arrangement file ---------------------------------------------------------------------------

namespace {
constexpr quint32 kLayoutMagic = 0x4f52'5642;  // "ORVB"
// RestoreLayout accepts only this exact number, so raising it makes existing files be ignored and
// the bars stay as built.
constexpr quint32 kLayoutVersion = 1;
}  // namespace

std::filesystem::path QtMainWindow::LayoutFile() {
    return std::filesystem::path(zemtra::ZemtraSettings::UserFolder()) / "Design.tbr";
}

void QtMainWindow::SaveLayout(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pins the encoding whatever Qt 6 release runs the program; RestoreLayout must set the same
    // version.
    stream.setVersion(QDataStream::Qt_6_0);
    // RestoreLayout reads these four values in this order.
    stream << kLayoutMagic << kLayoutVersion << bars_->SaveContents() << saveState();
    // A returned value means failure. At unload the error thrown here is swallowed, so a failed
    // save does not stop the window closing.
    if (const auto failure = zemtra::WholeFile::Replace(file, bytes.toStdString()))
        throw automation::Error(automation::platform_error::PathFileAccess,
                                "Orvdesk.frmDesign.SaveLayout",
                                "The file \"" + file.string() + "\" " + failure->what + ".");
}

bool QtMainWindow::RestoreLayout(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&in);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    QByteArray contents, state;
    // The stream keeps its first read error, so one status check after all four reads is enough.
    stream >> magic >> version >> contents >> state;
    // Anything short of a whole file of ours leaves the bars as built.
    if (stream.status() != QDataStream::Ok || magic != kLayoutMagic || version != kLayoutVersion ||
        !stream.atEnd())
        return false;
    // Contents come before the state, because restoreState can only place toolbars that already
    // exist.
    if (!bars_->RestoreContents(contents))
        return false;
    restoreState(state);
    return true;
}

}  // namespace orvdesk
