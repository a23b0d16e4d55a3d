#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "shell/Forms.h"

class QMdiArea;

namespace orvdesk {

class QtBranchWindow;

// The set of open branch sheets: one per branch, found by the branch's key, kept in the order
// they were last activated (the last one is the current window).
class QtBranchWindows : public BranchWindows {
  public:
    // Where new sheets go: the main window's client area, looked up when a sheet opens since
    // the set is made before the main window. Without one the set keeps an area of its own.
    using AreaLookup = std::function<QMdiArea*()>;
    // Pops up the main window's "Branch Menu" at a screen point.
    using BranchMenu = std::function<void(const QPoint& globalPos)>;

    explicit QtBranchWindows(AreaLookup area);
    ~QtBranchWindows() override;

    void SetAppObject(AppClass* app) override { app_ = app; }
    std::int32_t Count() const override { return static_cast<std::int32_t>(order_.size()); }
    BranchWindow* CurrentWindow() const override;
    BranchWindow* Item(const BranchPtr& branch) const override;
    bool Visible(const BranchPtr& branch) const override;
    void SetVisible(const BranchPtr& branch, bool visible) override;
    void CloseAllBranches() override;
    void RefreshAllBranches() override;
    void ResizeAllBranches() override;
    void RefreshDeviceLists(brannoc::orvdDeviceTypeEnum deviceType) override;
    void RefreshPower() override;
    void DisplayPowering() override;
    std::vector<BranchWindow*> OpenedWindows() const override;

    QtBranchWindow* Current() const;
    QtBranchWindow* Second() const;
    QtBranchWindow* Window(const BranchPtr& branch) const;
    // The windows in the order they were opened.
    std::vector<QtBranchWindow*> Windows() const;
    // Branch keys, least recently activated first.
    const std::vector<std::string>& WindowOrder() const { return order_; }
    void SetTopBranch(const std::string& key);
    // The form of `window` (when named) has gone: the window of `key` leaves the set.
    void WindowUnloaded(const std::string& key, const QtBranchWindow* window = nullptr);
    // A sheet with the keyboard has closed: the keyboard goes to the window current now, once
    // the client area has done with the closed one, so that keys typed right behind the close
    // land there rather than in whatever window the area activates next.
    void KeyboardToCurrent();

    // Without a hook of its own the set opens the main window's band of that name.
    void SetBranchMenu(BranchMenu menu) { branchMenu_ = std::move(menu); }
    void ShowBranchMenu(const QPoint& globalPos) const;
    // Pops up the main window's "Item Menu" at a screen point; wired like the branch menu.
    void SetItemMenu(BranchMenu menu) { itemMenu_ = std::move(menu); }
    void ShowItemMenu(const QPoint& globalPos) const;
    QMdiArea* Area();
    // Sheets opened while the program had no main window wait in an area of the set's own, not
    // on screen; once the main window is there they move into it.
    void HomeSheets();

  private:
    // Runs `call` on every window, the most recently activated first.
    template <typename Call>
    void eachRecentFirst(const char* source, Call&& call);
    // Closes the window of `key`, or once its own work has returned; it leaves the set now.
    void close(const std::string& key);
    void forget(const std::string& key);
    QtBranchWindow* windowOf(const std::string& key) const;
    void popupMainBand(const char* band, const QPoint& globalPos) const;
    QMdiArea* mainArea() const;
    void watchForMainWindow();

    AppClass* app_ = nullptr;
    AreaLookup lookup_;
    std::unique_ptr<QMdiArea> ownArea_;
    // Hears the main window show while sheets wait in the own area.
    std::unique_ptr<QObject> mainWindowWatch_;
    bool watching_ = false;
    std::vector<std::pair<std::string, std::unique_ptr<QtBranchWindow>>> windows_;  // opened order
    std::vector<std::string> order_;
    std::vector<std::unique_ptr<QtBranchWindow>> ended_;
    BranchMenu branchMenu_;
    BranchMenu itemMenu_;
    bool closingAll_ = false;
    // Goes with the set, and a keyboard move still waiting with it.
    std::unique_ptr<QObject> keyboardMove_;
};

// The program's branch-window set. Without an area the sheets go into the main window's client
// area (QtMainWindow::MdiArea) of the controller the set is given.
std::unique_ptr<QtBranchWindows> NewQtBranchWindows(QMdiArea* area = nullptr);

}  // namespace orvdesk
