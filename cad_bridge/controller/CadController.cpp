#include "CadController.h"

#include <automation/Error.h>
#include <automation/TextCompare.h>
#include <brannoc/Brannoc.h>
#include <storage/InterruptedSave.h>
#include <storage/SqliteDesignDB.h>

#include "BrannocItemValues.h"
#include "BrannocProjectSource.h"
#include "CadOptions.h"
#include "CadVersion.h"
#include "CompileExportFiles.h"
#include "drivers/NewDriver.h"
#include "platform/BridgeErrors.h"
#include "platform/UsKeyboard.h"

namespace welmar {
namespace {

const char* const kTitle = "Orvane CAD";
const char* const kStartupSource = "WelmarclsCAD.Startup";
const char* const kTimerSource = "WelmarclsCAD.Timer";

using CadBridge::Logged;
using CadBridge::Quietly;

std::int16_t loWord(std::int64_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}
std::int16_t hiWord(std::int64_t value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

}  // namespace

CadController::CadController(Services services)
    : platform_(*services.platform),
      ui_(*services.ui),
      newDriver_(std::move(services.newDriver)),
      menu_(platform_) {
    driverServices_.platform = &platform_;
    driverServices_.settings = services.settings;
    driverServices_.tell = [this](const std::string& title, const std::string& text) {
        ui_.Tell(title, text, CadUi::Icon::Exclamation);
    };
    if (!newDriver_) {
        newDriver_ = [this](std::int32_t cadInterface) {
            return NewDriver(cadInterface, driverServices_);
        };
    }
    ui_.SetBusy(true);
    try {
        options_ = std::make_unique<CadOptions>(services.settings);
        toolbar_ = ui_.NewToolbar();
        welmar::LoadCommands(commands_);
        welmar::LoadLayers(layers_);
        toolbar_->Load();
        toolbar_->SetCad(this);
    } catch (...) {
        // The creator hears of the failure; the cursor must not stay busy over nothing.
        ui_.SetBusy(false);
        throw;
    }
    PostAction("Startup");
}

CadController::~CadController() {
    timer_.reset();
    if (closeTimer_ != 0)
        platform_.StopTimer(closeTimer_);
    Quietly([&] { ui_.CloseWindowSpy(*this); });
    Quietly([&] {
        if (toolbar_) {
            toolbar_->SetCad(nullptr);
            toolbar_->Unload();
        }
    });
    toolbar_.reset();
    ownWorkspace_.reset();
    Quietly([&] {
        if (driver_)
            driver_->Quit();
    });
    driver_.reset();
    // Releasing the options stores them.
    Quietly([&] { options_.reset(); });
}

void CadController::PostAction(const std::string& action) {
    pendingAction_ = quitWaits_ ? std::string("Quit") : action;
    timer_ = std::make_unique<OneShotTimer>(platform_, [this] { timerFired(); });
    timer_->SetInterval(200);
}

void CadController::timerFired() {
    const auto is = [&](const char* name) {
        return automation::EqualsNoCase(pendingAction_, name);
    };
    if (is("Quit") && atWork_ > 0) {
        // The timer fired inside the event loop of a box that work of this controller has up,
        // the work waiting below it: ended now, the controller and its toolbar would be gone
        // when that work goes on. Its boxes are answered as cancelled, and the Quit comes again
        // once the work has returned, from the timer firing now: it is not released inside its
        // own event.
        quitWaits_ = true;
        ui_.EndBoxes();
        if (timer_)
            timer_->SetInterval(200);
        else
            PostAction("Quit");
        return;
    }
    quitWaits_ = false;
    firedTimer_ = std::move(timer_);
    const AtWork work(*this);
    if (is("SendCommand")) {
        sendPickedCommand();
    } else if (is("Startup")) {
        Logged(kTimerSource, [&] { Startup(); });
    } else if (is("About")) {
        Logged(kTimerSource, [&] { ShowAbout(); });
    } else if (is("Quit")) {
        quit();
        return;
    }
    // Another action took the timer while picks waited: they still go, in order.
    if (!timer_ && !pickedCommands_.empty())
        PostAction("SendCommand");
}

void CadController::sendPickedCommand() {
    // Picks made while a command is still being typed wait for it to end, so that neither is cut
    // short; then they go one at a time, in the order they were made. A pick that had to wait
    // (queued) waits for the whole command before it, pauses for the designer included; a pick
    // made while nothing is typed goes at once and ends a command that waits for the designer.
    if (pickedCommands_.empty()) {
        queuedPick_ = false;
        return;
    }
    bool wait = false;
    Logged(kTimerSource,
           [&] { wait = driver_ && (queuedPick_ ? driver_->Busy() : driver_->Typing()); });
    if (!wait) {
        const std::string command = pickedCommands_.front();
        pickedCommands_.pop_front();
        Logged(kTimerSource, [&] { SendCommand(command, nullptr); });
    }
    queuedPick_ = !pickedCommands_.empty();
    if (queuedPick_ && !timer_)
        PostAction("SendCommand");
}

void CadController::quit() {
    Logged(kTimerSource, [&] {
        if (toolbar_) {
            toolbar_->SetCad(nullptr);
            toolbar_->Unload();
        }
    });
    Logged(kTimerSource, [&] { toolbar_.reset(); });
    Logged(kTimerSource, [&] {
        if (driver_)
            driver_->Quit();
    });
    Logged(kTimerSource, [&] { driver_.reset(); });
    Logged(kTimerSource, [&] { ui_.SetBusy(false); });
    // Last: the holder may release this controller once it hears of the end.
    if (OnTerminate)
        OnTerminate();
}

bool CadController::retry(const std::string& message) {
    CadBridge::LogError(kStartupSource);
    ui_.SetBusy(false);
    // At a log-out (one that came while a box of the start was up) nobody is there to answer:
    // the start ends with the session.
    if (platform_.SessionEnding() || !ui_.AskRetry(kTitle, message))
        return false;
    ShowSelectInterface();
    ui_.SetBusy(true);
    return true;
}

void CadController::Startup() {
    if (options_->CadInterface() == 0) {
        ui_.SetBusy(false);
        ShowSelectInterface();
        // A log-out while the choice or its note was up leaves them with their cancel: the
        // session ends, and no CAD program is started into it.
        if (options_->CadInterface() == 0 || platform_.SessionEnding()) {
            Shutdown();
            return;
        }
    }
    ui_.SetBusy(true);
    for (;;) {
        try {
            LoadMenu(options_->CadMenuPath());
            break;
        } catch (...) {
            if (!retry("Error reading menu file.")) {
                Shutdown();
                return;
            }
        }
    }
    for (;;) {
        // Nor after a log-out that came while the menu was read or a box was up.
        if (platform_.SessionEnding()) {
            Shutdown();
            return;
        }
        try {
            getCADProgram();
            break;
        } catch (...) {
            if (!retry("Error locating / starting CAD program.")) {
                Shutdown();
                return;
            }
        }
    }
    if (!driver_) {
        // A CAD program cut short by a log-out failed at nothing: the choice stays for the next
        // start. Otherwise the choice comes again then.
        if (!platform_.SessionEnding())
            options_->SetCadInterface(0);
        Shutdown();
        return;
    }
    Logged(kStartupSource, [&] { setCaption(); });
    Logged(kStartupSource, [&] { menu_.AddMenuToCAD(menuTree_, CADhWnd()); });
    // A log-out while the menu went in (a call or more for each entry, slow on a busy desktop)
    // ends the start here: what went in comes out again, and the controller ends with the
    // session instead of first finishing its start.
    if (platform_.SessionEnding()) {
        Shutdown();
        return;
    }
    Logged(kStartupSource, [&] { toolbar_->SubClassControl().SetTargetWindow(CADhWnd()); });
    // Owned before it shows: a window manager reads the owner when the window maps.
    Logged(kStartupSource,
           [&] { oldToolbarOwner_ = platform_.SetOwner(toolbar_->Handle(), CADhWnd()); });
    Logged(kStartupSource, [&] { toolbar_->Show(); });
    ui_.SetBusy(false);
    // A CAD program that closed while its window was being watched told no one: end as if its
    // close had been heard, or the controller would run on without it.
    if (!platform_.IsWindow(CADhWnd()) && closeTimer_ == 0)
        closeTimer_ = platform_.StartTimer(0, [this] { Shutdown(); });
}

// The drawing's name stays in the caption: the export reads it from the bracketed part, and a
// bare "Orvane CAD" would name every map "Untitled".
void CadController::setCaption() {
    const WindowHandle cad = CADhWnd();
    const std::string title = platform_.WindowText(cad);
    std::string caption = kTitle;
    if (const std::size_t open = title.find('['); open != std::string::npos) {
        const std::size_t close = title.find(']', open);
        if (close != std::string::npos)
            caption += " - " + title.substr(open, close - open + 1);
    }
    platform_.SetWindowText(cad, caption);
}

void CadController::getCADProgram() {
    try {
        if (auto driver = newDriver_(options_->CadInterface()))
            driver_ = std::move(driver);
        WindowHandle window = 0;
        if (driver_) {
            driver_->Attach(*this);
            window = driver_->hwnd();
        }
        if (window == 0) {
            driver_.reset();
            if (!platform_.SessionEnding())
                ui_.Tell(kTitle, "Error locating / starting CAD program.", CadUi::Icon::Critical);
        }
    } catch (...) {
        CadBridge::PassUpError("WelmarclsCAD.GetCADProgram");
    }
}

void CadController::ShowToolbar() {
    Quietly([&] {
        if (toolbar_ && driver_)
            toolbar_->Show();
    });
}

void CadController::Shutdown() {
    Quietly([&] {
        if (toolbar_)
            platform_.SetOwner(toolbar_->Handle(), oldToolbarOwner_);
    });
    Quietly([&] { menu_.RemoveFromCAD(CADhWnd()); });
    PostAction("Quit");
}

void CadController::LoadMenu(const std::string& fileName) {
    menuTree_ = std::make_shared<MenuItem>();
    menu_.Clear();
    try {
        ReadMenuFile(fileName, *menuTree_);
    } catch (...) {
        const automation::Error error = CadBridge::CurrentError();
        Quietly([&] {
            ui_.Tell(kTitle, error.Description() + ": " + fileName, CadUi::Icon::Exclamation);
        });
        CadBridge::PassUpError("WelmarclsCAD.LoadMenu");
    }
}

void CadController::WndMessageX(WindowHandle window, std::uint32_t message, std::int64_t wParam,
                                std::int64_t lParam, bool& nodef) {
    if (!driver_)
        return;
    if (window != driver_->hwnd()) {
        switch (message) {
            case WM_CHAR: {
                // The drivers act on Enter and Escape, which the translation would lose.
                std::int32_t key = static_cast<std::int32_t>(wParam);
                if (key != 13 && key != 27)
                    key = static_cast<std::int32_t>(
                        UsKeyboard::CharacterOf(static_cast<std::uint32_t>(wParam)));
                driver_->DoKeyPress(key);
                break;
            }
            case WM_LBUTTONDOWN:
                clickButton_ = wParam;
                clickPosition_ = lParam;
                break;
            case WM_LBUTTONUP:
                driver_->DoClick(static_cast<std::int32_t>(clickButton_), loWord(clickPosition_),
                                 hiWord(clickPosition_));
                break;
            default:
                break;
        }
        return;
    }
    switch (message) {
        case WM_CLOSE:
            // The CAD program waits for this answer before it closes; the menu it is asked to
            // give back right after, as soon as it listens again.
            if (closeTimer_ == 0)
                closeTimer_ = platform_.StartTimer(0, [this] { Shutdown(); });
            break;
        case WM_COMMAND:
            if (wParam == menu_.AboutMenuID() && menu_.AboutMenuID() != 0) {
                nodef = true;
                PostAction("About");
            } else if (auto entry = menu_.EntryOfId(wParam); entry && loWord(lParam) == 0) {
                nodef = true;
                pendingCommand_ = entry->Key();
                pickedCommands_.push_back(pendingCommand_);
                PostAction("SendCommand");
            }
            break;
        case WM_INITMENUPOPUP:
            if (menu_.IsOwnPopup(wParam))
                nodef = true;
            break;
        case WM_MENUSELECT: {
            const std::int16_t id = loWord(wParam);
            const bool popupHead = (static_cast<std::uint16_t>(hiWord(wParam)) & MF_POPUP) != 0;
            std::string status;
            if (menu_.IsOwnPopup(lParam)) {
                if (!popupHead && id != 0) {
                    try {
                        if (auto entry = menu_.EntryOfId(id))
                            status = entry->HelpString();
                    } catch (...) {
                    }
                    nodef = true;
                }
            } else if (!popupHead && id != 0 && id == menu_.AboutMenuID()) {
                status = "Show information about Orvane CAD";
                nodef = true;
            }
            if (toolbar_)
                toolbar_->SetStatus(status);
            break;
        }
        default:
            break;
    }
}

void CadController::SendCommand(const std::string& code, const ItemValues* item) {
    const AtWork work(*this);
    welmar::SendCommand(*this, code, item);
}

void CadController::CompileExportFiles(const std::string& drawingName) {
    // Map data is the user's: it goes to the per-user folder, which is writable where an
    // installed data folder is not. A failure is told here, for the drivers only log it.
    const std::string folder = zemtra::ZemtraSettings::UserFolder();
    try {
        welmar::CompileExportFiles(drawingName, ExtractStem(), folder);
    } catch (const automation::Error& error) {
        Quietly([&] {
            ui_.Tell(kTitle,
                     "The map data of " + drawingName + " could not be written to " + folder +
                         ": " + error.Description(),
                     CadUi::Icon::Exclamation);
        });
        throw;
    }
}

void CadController::RefreshTargets() {
    if (!driver_ || !toolbar_)
        return;
    targets_.RefreshTargets(toolbar_->SubClassControl(), driver_->ActionHWnds());
}

void CadController::DoConfigSubclass(WindowHandle window) {
    if (toolbar_)
        targets_.DoConfigSubclass(toolbar_->SubClassControl(), window);
}

void CadController::ShowConfigSubclass() {
    const AtWork work(*this);
    if (toolbar_)
        ui_.Tell("Welmar", TargetWindows::ListText(toolbar_->SubClassControl()), CadUi::Icon::None);
}

void CadController::ConfigSubclass() {
    Quietly([&] { ui_.ShowWindowSpy(*this); });
}

void CadController::ShowSetOptions() {
    ui_.ShowSetOptions(*options_);
}

void CadController::ShowSelectInterface() {
    ui_.ShowSelectInterface(*options_);
}

void CadController::ShowAbout() {
    Logged("WelmarclsCAD.ShowAbout", [&] {
        const BuildVersion version = ProgramVersion();
        ui_.ShowAbout(kTitle, version.major, version.minor, version.revision);
    });
}

void CadController::LoadCommands() {
    welmar::LoadCommands(commands_);
}

void CadController::LoadLayers() {
    welmar::LoadLayers(layers_);
}

std::shared_ptr<ProjectSource> CadController::Project() const {
    return toolbar_ ? toolbar_->Project() : nullptr;
}

void CadController::SetProject(std::shared_ptr<ProjectSource> project) {
    ui_.SetBusy(true);
    try {
        toolbar_->SetProject(std::move(project));
    } catch (...) {
        ui_.SetBusy(false);
        throw;
    }
    ui_.SetBusy(false);
}

std::shared_ptr<const ItemValues> CadController::SelectedItem() const {
    return toolbar_ ? toolbar_->Item() : nullptr;
}

void CadController::PromptProject() {
    const AtWork work(*this);
    const std::string file = ui_.OpenDesignFile(CADhWnd());
    if (file.empty())
        return;
    // The shown project stays until the new file has loaded: a file that fails leaves the
    // designer where they were, and says why.
    auto workspace = std::make_unique<brannoc::Workspace>();
    // The journals beside the file are met before it is read, and the designer hears what became
    // of them with the load's outcome, as the main program's Open tells it.
    brannoc::JournalsMet journals = brannoc::MeetJournals(file);
    try {
        workspace->ActiveProject()->Load(file, false);
    } catch (...) {
        const automation::Error error = CadBridge::CurrentError();
        CadBridge::LogError(error, "WelmarclsCAD.PromptProject");
        ui_.Tell(kTitle,
                 error.Description() +
                     (journals.Empty() ? std::string() : "\n\n" + journals.Words(false)),
                 CadUi::Icon::Exclamation);
        return;
    }
    if (const auto storage = std::dynamic_pointer_cast<brannoc::SqliteDesignDB>(
            workspace->ActiveProject()->DesignDB()))
        journals.Add(storage->JournalsSetAside());
    SetProject(std::make_shared<BrannocProjectSource>(workspace->ActiveProject()));
    ownWorkspace_ = std::move(workspace);
    if (!journals.Empty())
        ui_.Tell(kTitle, journals.Words(true), CadUi::Icon::Exclamation);
}

}  // namespace welmar
