#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QMargins>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "shell/AppWindows.h"
#include "shell/Forms.h"
#include "shell/PopupMenus.h"

class QMdiArea;
class QMdiSubWindow;

namespace automation {
class Error;
}

namespace orvdesk {

class FrameEdgesWatch;
class StepRunner;

// What sets one tool window apart from the others in the frame they share.
struct ToolWindowTraits {
    orvdAppWindowEnum window;
    const char* formName;  // "frmResults": error sources and remembered places
    const char* stem;      // settings keys: stem + "Left", ..., stem + "KeepOnTop"
    std::int32_t caption;  // string table text; 0 keeps `fixedCaption`
    const char* fixedCaption = "";
    QSize minimum;  // pixels; an empty size sets no limit
    // Left, top, width, height as fractions of the main window's client area at the first
    // showing; none places nothing (the diagram).
    std::optional<std::array<double, 4>> defaultPlace;
    bool restoresKeepOnTop = true;  // the diagram always opens docked
    // Typed characters go on to the active branch sheet.
    bool handsOnTyping = true;
    // The PopupMenuHolder menu shown on a right click; none for a window that shows its own.
    std::optional<PopupMenuId> popup;
};

// The frame every tool window shares: caption, size limit, default and remembered placement,
// keep-on-top, the close steps, the right-click menu and typing handed on to the branch sheet.
//
// Docked, the window lives in a tool-style QMdiSubWindow of the main window's MDI area;
// floating (keep on top), it is a Qt::Tool window owned by the main window, placed on the
// screen. Given a parent that is not an MDI area (tests), it is a plain child of it. Placement
// is in twips like every form the shell places.
//
// A window derives from ToolWindow<View> below, which answers the ToolForm members from here,
// and adds its own set-up in `loadContents`.
class ToolWindowFrame : public QWidget {
  public:
    ToolWindowFrame(const ToolWindowTraits& traits, QWidget* parent);
    ~ToolWindowFrame() override;

    const ToolWindowTraits& Traits() const { return traits_; }
    // The widget that carries the placement: the sub-window while docked, else this.
    QWidget* Placed() const;
    bool Floating() const { return floating_; }

  protected:
    // The window's own set-up, after the frame placed it; `step` reports failures under
    // "Orvdesk.<form>.Load" and keeps going as the answer says.
    virtual void loadContents(StepRunner& step);
    // Runs when the window closes, before its place is stored.
    virtual void unloadContents() {}
    // False for a window that swallows the characters it hands on (item detail).
    virtual bool keepsHandedOnCharacters() const { return true; }
    // Only while a branch window is current, not just active (item detail).
    virtual bool handsOnOnlyToCurrentWindow() const { return false; }
    // A first place in pixels of the client area `area`, for a window whose default place is no
    // share of it (the recycle bin keeps to the bottom right corner).
    virtual std::optional<QRect> fixedDefaultPlace(const QSize& area) const {
        (void)area;
        return std::nullopt;
    }

    AppClass* app() const { return app_; }
    // The main window's area the window docks in; none for a window given another parent.
    QMdiArea* dockArea() const;
    // Reports a failure under "Orvdesk.<form>.<procedure>" through the error prompt.
    std::int32_t reportError(const automation::Error& error, const char* procedure) const;

    // ToolForm, for ToolWindow<View>.
    void setAppObject(AppClass* app) { app_ = app; }
    float placedLeft() const;
    float placedTop() const;
    float placedWidth() const;
    float placedHeight() const;
    void movePlaced(float left, float top, float width, float height);
    void showTool();
    void unload();
    bool loaded() const { return loaded_; }
    void focusTool();
    void setFloating(bool floating);
    std::optional<std::pair<float, float>> floatShift() const;
    void storePlace();
    std::int64_t ownWindowId() const;

    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

  private:
    void load();
    void dock();
    void watchTyping(QObject* object);
    void handOn(const QKeyEvent& key);
    QSize areaSize() const;
    // Whether the window closed floating, as the settings say; never for the diagram.
    bool storedFloating() const;
    // Whether the load leaves the window floating, so that its stored place is on the screen.
    bool opensFloating() const;
    // The screen a floating window at `place` is over, less the frame the window manager adds.
    QRect screenRoom(const ToolPlace& place) const;
    QRect screenRoom(const QRect& pixels) const;
    // The frame the window manager adds to the floating window, as far as it is known yet.
    QMargins floatEdges() const;
    // The main window's area on the screen, below its menu bar and toolbars, less `edges`: where
    // a floating window brought back onto the screen goes. None when the window cannot float
    // whole in it.
    std::optional<QRect> areaRoom(const QMargins& edges) const;
    // `place` moved, and made smaller where it must be, to lie whole inside `room`.
    QRect insideRoom(QRect place, const QRect& room) const;
    ToolPlace twipsOf(const QRect& pixels) const;
    // Moves a floating window in once the window manager has framed it, should its frame run
    // past the screen.
    void fitFrameOnceFramed();
    float tppX() const;
    float tppY() const;

    ToolWindowTraits traits_;
    AppClass* app_ = nullptr;
    QPointer<QMdiArea> area_;
    QPointer<QMdiSubWindow> sub_;
    bool loaded_ = false;
    bool floating_ = false;
    bool handingOn_ = false;
    const QEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
    QPointer<QWidget> lastReceiver_;
    std::unique_ptr<FrameEdgesWatch> edgesWatch_;
    bool fitFrame_ = false;
    // Floating: the next move is the one by the main window's offsets, and is kept on the screen.
    bool fitNextMove_ = false;
    // How far that move, and the fit to the frame after it, took the window in.
    QPoint fitShift_;
    // The place last given to the floating window, until its frame is fitted to the screen.
    std::optional<QRect> floatPlace_;
    // Brought back onto the screen as it loaded: its frame is fitted into the main window's area.
    bool fitIntoArea_ = false;
    // Docking: the next move gives back `unfit_`.
    bool unfitNextMove_ = false;
    QPoint unfit_;
    // The window manager's frame as guessed when it floated by the main window's offsets, until
    // the frame it was given is known.
    std::optional<QMargins> edgesGuessed_;
    // The shift by which it last floated, given back as it docks.
    std::optional<std::pair<float, float>> shiftAtFloat_;
};

// Answers a window interface's ToolForm members from the frame.
template <class View>
class ToolWindow : public ToolWindowFrame, public View {
  public:
    using ToolWindowFrame::ToolWindowFrame;

    float Left() const override { return placedLeft(); }
    float Top() const override { return placedTop(); }
    float Width() const override { return placedWidth(); }
    float Height() const override { return placedHeight(); }
    void Move(float l, float t, float w, float h) override { movePlaced(l, t, w, h); }
    std::string FormName() const override { return Traits().formName; }
    void SetAppObject(AppClass* app) override { setAppObject(app); }
    void ShowTool() override { showTool(); }
    void Unload() override { unload(); }
    bool Loaded() const override { return loaded(); }
    void SetFocus() override { focusTool(); }
    void SetFloating(bool floating) override { setFloating(floating); }
    std::optional<std::pair<float, float>> FloatShift() const override { return floatShift(); }
    void StorePlace() override { storePlace(); }
    std::int64_t WindowHandle() const override { return ownWindowId(); }
};

}  // namespace orvdesk
