#include "windows/sheets/QtBranchWindows.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"
#include "windows/frame/CommandBars.h"
#include "windows/frame/QtMainWindow.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

QtBranchWindows::QtBranchWindows(AreaLookup area) : lookup_(std::move(area)) {}

QtBranchWindows::~QtBranchWindows() {
    // The controller is ending too: it is told nothing more.
    app_ = nullptr;
    try {
        CloseAllBranches();
    } catch (...) {
    }
    windows_.clear();
    ended_.clear();
}

QMdiArea* QtBranchWindows::mainArea() const {
    if (lookup_) {
        if (QMdiArea* area = lookup_())
            return area;
    }
    if (app_) {
        if (auto* main = dynamic_cast<QtMainWindow*>(app_->MainForm()); main && main->MdiArea())
            return main->MdiArea();
    }
    return nullptr;
}

QMdiArea* QtBranchWindows::Area() {
    HomeSheets();
    if (QMdiArea* area = mainArea())
        return area;
    if (!ownArea_) {
        ownArea_ = std::make_unique<QMdiArea>();
        ownArea_->resize(800, 600);
        watchForMainWindow();
    }
    return ownArea_.get();
}

namespace {
// Calls back once the given window shows.
class ShowWatch : public QObject {
  public:
    ShowWatch(std::function<bool(QObject*)> isMain, std::function<void()> shown)
        : isMain_(std::move(isMain)), shown_(std::move(shown)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && isMain_(watched))
            // After the show has run its course: the sheets then land in a shown area.
            QTimer::singleShot(0, this, [this] { shown_(); });
        return false;
    }

  private:
    std::function<bool(QObject*)> isMain_;
    std::function<void()> shown_;
};
}  // namespace

void QtBranchWindows::watchForMainWindow() {
    // Only a controller's main window can come later; a set given its area has it already.
    if (!app_ || lookup_ || watching_ || !QCoreApplication::instance())
        return;
    if (!mainWindowWatch_)
        mainWindowWatch_ = std::make_unique<ShowWatch>(
            [this](QObject* watched) {
                return app_ && watched == dynamic_cast<QObject*>(app_->MainForm());
            },
            [this] { HomeSheets(); });
    QCoreApplication::instance()->installEventFilter(mainWindowWatch_.get());
    watching_ = true;
}

void QtBranchWindows::HomeSheets() {
    if (!ownArea_)
        return;
    QMdiArea* area = mainArea();
    if (!area)
        return;
    // The main window places its tool windows as it first activates; the sheets are placed
    // among them, as the designer's own sheets are, once they are there.
    if (const auto* main = app_ ? dynamic_cast<const QtMainWindow*>(app_->MainForm()) : nullptr;
        main && main->MdiArea() == area && !main->Activated())
        return;
    // In the order of activation, so that the current window ends on top and the set's order
    // stays as it was. Their places in the area of the set's own say nothing about the main
    // window's: the first takes the free part, the others cascade from it.
    const SheetWindow* previous = nullptr;
    for (const std::string& key : std::vector<std::string>(order_)) {
        for (const auto& [k, window] : windows_) {
            SheetWindow* form = k == key ? window->Form() : nullptr;
            if (!form || form->mdiArea() != ownArea_.get())
                continue;
            ownArea_->removeSubWindow(form);
            area->addSubWindow(form);
            window->Place(previous);
            form->show();
            form->Form_Resize();
            previous = form;
        }
    }
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(mainWindowWatch_.get());
    watching_ = false;
    // Closed sheets no longer in the set may still be children of the own area; they go with it.
    ownArea_.reset();
    if (QtBranchWindow* current = Current())
        if (SheetWindow* form = current->Form())
            area->setActiveSubWindow(form);
}

QtBranchWindow* QtBranchWindows::Window(const BranchPtr& branch) const {
    return branch ? windowOf(branch->Key()) : nullptr;
}

QtBranchWindow* QtBranchWindows::windowOf(const std::string& key) const {
    for (const auto& [k, window] : windows_)
        if (k == key)
            return window.get();
    return nullptr;
}

QtBranchWindow* QtBranchWindows::Current() const {
    if (order_.empty())
        return nullptr;
    for (const auto& [key, window] : windows_)
        if (key == order_.back())
            return window.get();
    return nullptr;
}

QtBranchWindow* QtBranchWindows::Second() const {
    if (order_.size() < 2)
        return nullptr;
    const std::string& second = order_[order_.size() - 2];
    for (const auto& [key, window] : windows_)
        if (key == second)
            return window.get();
    return nullptr;
}

std::vector<BranchWindow*> QtBranchWindows::OpenedWindows() const {
    std::vector<BranchWindow*> out;
    for (const auto& entry : windows_)
        out.push_back(entry.second.get());
    return out;
}

std::vector<QtBranchWindow*> QtBranchWindows::Windows() const {
    std::vector<QtBranchWindow*> out;
    for (const auto& entry : windows_)
        out.push_back(entry.second.get());
    return out;
}

BranchWindow* QtBranchWindows::CurrentWindow() const {
    return Current();
}

BranchWindow* QtBranchWindows::Item(const BranchPtr& branch) const {
    return Window(branch);
}

bool QtBranchWindows::Visible(const BranchPtr& branch) const {
    return Window(branch) != nullptr;
}

void QtBranchWindows::SetVisible(const BranchPtr& branch, bool visible) {
    try {
        if (!branch)
            automation::platform_error::Raise(automation::platform_error::ObjectNotSet,
                                              "Orvdesk.BranchWindows.Visible.Let");
        const std::string key = branch->Key();
        QtBranchWindow* open = Window(branch);
        if (visible && open) {
            open->SetFocus();
            return;
        }
        if (!visible) {
            close(key);
            return;
        }
        // A sheet of a deleted branch would take edits and saves that go nowhere.
        if (app_ && !MainProgram::InDesign(app_->ActiveProject().get(), branch.get()))
            throw automation::Error(automation::platform_error::InvalidProcedureCall,
                                    "Orvdesk.BranchWindows.Visible.Let",
                                    MainProgram::BranchGoneText(*branch));
        // A window whose close waits for its own work stays until it has closed.
        std::erase_if(ended_, [](const auto& window) { return !window->Busy(); });
        windows_.emplace_back(key, std::make_unique<QtBranchWindow>(app_, *this));
        order_.push_back(key);
        QtBranchWindow* window = windows_.back().second.get();
        try {
            window->SetBranch(branch, Area());
        } catch (...) {
            // A window that could not be built leaves the set, so that closing all windows
            // still ends; its error goes on to the caller.
            window->DestructWindow();
            forget(key);
            throw;
        }
        if (app_)
            app_->BranchActivated(key);
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), "Orvdesk.BranchWindows.Visible.Let");
    }
}

void QtBranchWindows::forget(const std::string& key) {
    order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const auto& entry) { return entry.first == key; });
    if (found != windows_.end()) {
        // The window may be on the call stack (its form is closing): it ends with the next
        // window that opens, or with the set.
        ended_.push_back(std::move(found->second));
        windows_.erase(found);
    }
}

void QtBranchWindows::close(const std::string& key) {
    QtBranchWindow* window = windowOf(key);
    if (window != nullptr && window->Busy() && window->Form() != nullptr) {
        // Asked below the window's own work: from the loop of a box its command brought up (a
        // script's call served while the designer has the Start Levels dialog up), or by that
        // command itself. Closed now, the sheet would be gone when the command goes on in it.
        // The set lets go of it at once, so that the caller finds it closed as always and a
        // design loaded next gets no window of the old one; the sheet itself closes once its
        // boxes have been answered as cancelled and its work has returned.
        WindowUnloaded(key, window);
        window->CloseOnceIdle();
        return;
    }
    if (window != nullptr)
        window->DestructWindow();
    // A window whose form never came to be has no unload to take it out of the set.
    forget(key);
}

void QtBranchWindows::CloseAllBranches() {
    // The area activates another window as each one closes; that must not reorder the set
    // while it walks it.
    closingAll_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{closingAll_};
    try {
        // Every pass removes the current key, whether or not its window unloads by itself.
        while (!order_.empty())
            close(order_.back());
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(),
                                 "Orvdesk.BranchWindows.CloseAllBranches");
    }
}

template <typename Call>
void QtBranchWindows::eachRecentFirst(const char* source, Call&& call) {
    try {
        const std::vector<std::string> keys = order_;
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            for (const auto& [k, window] : windows_)
                if (k == *key)
                    call(*window);
        }
    } catch (...) {
        MainProgram::PassUpError(MainProgram::CurrentError(), source);
    }
}

void QtBranchWindows::RefreshAllBranches() {
    eachRecentFirst("Orvdesk.BranchWindows.RefreshAllBranches",
                    [](QtBranchWindow& w) { w.Update(); });
}

void QtBranchWindows::ResizeAllBranches() {
    eachRecentFirst("Orvdesk.BranchWindows.ResizeAllBranches",
                    [](QtBranchWindow& w) { w.Resize(); });
}

void QtBranchWindows::RefreshDeviceLists(brannoc::orvdDeviceTypeEnum deviceType) {
    eachRecentFirst("Orvdesk.BranchWindows.RefreshDeviceLists",
                    [&](QtBranchWindow& w) { w.UpdateLists(deviceType); });
}

void QtBranchWindows::RefreshPower() {
    eachRecentFirst("Orvdesk.BranchWindows.RefreshPower",
                    [](QtBranchWindow& w) { w.RefreshPower(); });
}

void QtBranchWindows::DisplayPowering() {
    eachRecentFirst("Orvdesk.BranchWindows.DisplayPowering", [](QtBranchWindow& w) {
        w.ShowPowerColumns();
        w.UpdatePowerCells();
    });
}

void QtBranchWindows::SetTopBranch(const std::string& key) {
    try {
        if (closingAll_ || (!order_.empty() && order_.back() == key))
            return;
        if (std::find(order_.begin(), order_.end(), key) == order_.end())
            return;
        order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
        order_.push_back(key);
        if (app_)
            app_->BranchActivated(key);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.BranchWindows.SetTopBranch");
    }
}

void QtBranchWindows::WindowUnloaded(const std::string& key, const QtBranchWindow* window) {
    try {
        if (std::find(order_.begin(), order_.end(), key) == order_.end())
            return;
        // A window the set let go of before it closed: its branch may have a new one by now.
        if (window != nullptr && windowOf(key) != window)
            return;
        forget(key);
        if (app_)
            app_->BranchUnloaded(key);
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), "Orvdesk.BranchWindows.WindowUnloaded");
    }
}

void QtBranchWindows::KeyboardToCurrent() {
    // Closing all windows leaves none to go to.
    if (closingAll_ || !app_ || !QCoreApplication::instance())
        return;
    if (QtBranchWindow* current = Current())
        current->SetFocus();
    // What closed it may move the focus again once it is done (a menu gives it back to the
    // widget that had it before): the window current then takes it back.
    keyboardMove_ = std::make_unique<QObject>();
    QTimer::singleShot(0, keyboardMove_.get(), [this] {
        if (QtBranchWindow* current = Current())
            current->SetFocus();
    });
}

void QtBranchWindows::ShowBranchMenu(const QPoint& globalPos) const {
    if (branchMenu_)
        branchMenu_(globalPos);
    else
        popupMainBand("Branch Menu", globalPos);
}

void QtBranchWindows::ShowItemMenu(const QPoint& globalPos) const {
    if (itemMenu_)
        itemMenu_(globalPos);
    else
        popupMainBand("Item Menu", globalPos);
}

void QtBranchWindows::popupMainBand(const char* band, const QPoint& globalPos) const {
    auto* main = app_ ? dynamic_cast<QtMainWindow*>(app_->MainForm()) : nullptr;
    if (!main)
        return;
    if (QMenu* menu = main->Bars().Menu(band))
        menu->popup(globalPos);
}

std::unique_ptr<QtBranchWindows> NewQtBranchWindows(QMdiArea* area) {
    QPointer<QMdiArea> given(area);
    return std::make_unique<QtBranchWindows>(
        area ? QtBranchWindows::AreaLookup([given] { return given.data(); })
             : QtBranchWindows::AreaLookup());
}

}  // namespace orvdesk
