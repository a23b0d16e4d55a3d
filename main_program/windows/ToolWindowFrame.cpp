/*
 * Runs a tool window as a widget that either sits in a sub-window of the MDI area or floats on its
 * own. Every position and size goes through Placed(), the widget that carries the place at the
 * moment, and is converted between pixels and twips. showTool loads the window when it is not
 * loaded; unload and closeEvent store its place and then clear loaded_, so the next show loads it
 * again. Characters typed into the frame or its children are caught by one event filter and handed
 * on to the focused widget outside it.
 */
#include "windows/ToolWindowFrame.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/frmRes.h"

namespace orvdesk {

namespace {

constexpr std::int32_t kSection = 1;

// A typed character, not a shortcut or a movement key: what the branch sheet's key-in row takes.
bool isTypedCharacter(const QKeyEvent& key) {
    // Shift alone or an arrow key has no text, and Enter or Backspace gives a control character
    // that is not printable.
    if (key.text().isEmpty() || !key.text().at(0).isPrint())
        return false;
    // Shift is left out of the mask on purpose: Shift+A is still typing, Ctrl+A is not.
    return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// A failure while closing is logged and never keeps the window from closing.
template <typename Step>
void orLog(const std::string& source, Step&& step) {
    try {
        step();
    } catch (...) {
        basDesign::LogError(basDesign::CurrentError(), source);
    }
}

}  // namespace

// An MDI area is kept in area_ and not made the Qt parent, because dock() has to wrap the frame in
// a sub-window first.
ToolWindowFrame::ToolWindowFrame(const ToolWindowSpec& spec, QWidget* parent)
    : QWidget(qobject_cast<QMdiArea*>(parent) ? nullptr : parent),
      spec_(spec),
      area_(qobject_cast<QMdiArea*>(parent)) {
    setWindowTitle(spec_.caption ? QString::fromStdString(StringTable::Text(spec_.caption))
                                 : QString::fromUtf8(spec_.fixedCaption));
    // QSize::isEmpty is true when either side is zero or less, so a minimum needs both sides to
    // take effect.
    if (!spec_.minimum.isEmpty())
        setMinimumSize(spec_.minimum);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (spec_.handsOnTyping)
        installEventFilter(this);
}

ToolWindowFrame::~ToolWindowFrame() {
    // The sub-window is the MDI area's; it must not delete this a second time.
    if (sub_) {
        sub_->setWidget(nullptr);
        delete sub_.data();
    }
}

QWidget* ToolWindowFrame::Placed() const {
    if (sub_)
        return sub_.data();
    return const_cast<ToolWindowFrame*>(this);
}

float ToolWindowFrame::tppX() const {
    return app_ ? app_->Ui().TwipsPerPixelX() : 15.0f;
}
float ToolWindowFrame::tppY() const {
    return app_ ? app_->Ui().TwipsPerPixelY() : 15.0f;
}

float ToolWindowFrame::placedLeft() const {
    return static_cast<float>(Placed()->x()) * tppX();
}
float ToolWindowFrame::placedTop() const {
    return static_cast<float>(Placed()->y()) * tppY();
}
float ToolWindowFrame::placedWidth() const {
    return static_cast<float>(Placed()->width()) * tppX();
}
float ToolWindowFrame::placedHeight() const {
    return static_cast<float>(Placed()->height()) * tppY();
}
// Twips are rounded to whole pixels: at 15 twips per pixel, 4507 becomes pixel 300, which reads
// back as 4500.
void ToolWindowFrame::movePlaced(float left, float top, float width, float height) {
    Placed()->setGeometry(qRound(left / tppX()), qRound(top / tppY()), qRound(width / tppX()),
                          qRound(height / tppY()));
}

// The MDI viewport is the measure even while the window floats. Without an area, the parent counts
// only while the window is docked in it, and otherwise the usable part of the screen does.
QSize ToolWindowFrame::areaSize() const {
    if (area_)
        return area_->viewport()->size();
    if (parentWidget() && !floating_)
        return parentWidget()->size();
    return screen()->availableGeometry().size();
}

std::int32_t ToolWindowFrame::reportError(const automation::Error& error,
                                          const char* procedure) const {
    if (!app_)
        return 0;
    return app_->PromptError(error, std::string("Orvdesk.") + spec_.formName + "." + procedure);
}

void ToolWindowFrame::dock() {
    if (!area_ || sub_)
        return;
    // A small caption with the close button only, as tool windows have.
    sub_ = area_->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint);
    // A sub-window made by addSubWindow deletes itself on close and would take this frame with it.
    // With the attribute off, closing only hides it.
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    sub_->setWindowTitle(windowTitle());
}

void ToolWindowFrame::showTool() {
    if (!loaded_ && app_)
        load();
    if (!floating_)
        dock();
    Placed()->show();
    Placed()->raise();
}

// Needs app_, which the steps use unchecked. loaded_ is set first, so a showTool reached from one
// of the steps does not load again. Docking comes before placing, because movePlaced acts on
// whatever Placed() returns.
void ToolWindowFrame::load() {
    loaded_ = true;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    std::string("Orvdesk.") + spec_.formName + ".Load");
    step([this] {
        if (!floating_)
            dock();
    });
    step([this] {
        if (!spec_.defaultPlace)
            return;
        const QSize area = areaSize();
        const float w = static_cast<float>(area.width()) * tppX();
        const float h = static_cast<float>(area.height()) * tppY();
        // The fractions are left, top, width and height of the area. With {0.2, 0, 0.6, 0.25} and
        // 1000 x 800 pixels at 15 twips, the window gets left 3000, width 9000 and height 3000
        // twips, which is 200, 600 and 200 pixels.
        const auto& place = *spec_.defaultPlace;
        movePlaced(static_cast<float>(place[0] * w), static_cast<float>(place[1] * h),
                   static_cast<float>(place[2] * w), static_cast<float>(place[3] * h));
    });
    step([this] {
        const QSize screenSize = screen()->size();
        // The cast throws unless the concrete window also derives from PlacedForm, so each window
        // built on this frame must do so.
        RestoreToolPosition(app_->Settings(), *dynamic_cast<PlacedForm*>(this), spec_.stem,
                            static_cast<float>(screenSize.width()) * tppX(),
                            static_cast<float>(screenSize.height()) * tppY());
    });
    step([this] {
        if (!spec_.restoresKeepOnTop)
            return;
        if (app_->Settings().ReadNumber(kSection, std::string(spec_.stem) + "KeepOnTop", 0) != 0)
            app_->AppWindows().Item(spec_.window).SetKeepOnTop(true);
    });
    loadContents(step);
}

void ToolWindowFrame::loadContents(StepRunner&) {}

// Must run before loaded_ is cleared. A window that was never loaded has no place worth keeping
// and must not overwrite the stored one.
void ToolWindowFrame::storePlace() {
    if (!app_ || !loaded_)
        return;
    const std::string source = std::string("Orvdesk.") + spec_.formName + ".QueryUnload";
    // Two separate guarded steps, so a failure to save the position does not lose the keep-on-top
    // setting.
    orLog(source, [this] {
        SaveToolPosition(app_->Settings(), *dynamic_cast<const PlacedForm*>(this), spec_.stem);
    });
    orLog(source, [this] {
        app_->Settings().WriteNumber(kSection, std::string(spec_.stem) + "KeepOnTop",
                                     app_->AppWindows().Item(spec_.window).KeepOnTop() ? -1 : 0);
    });
}

// Unlike closeEvent, this leaves the window's visible flag as it is.
void ToolWindowFrame::unload() {
    if (loaded_) {
        unloadContents();
        storePlace();
    }
    loaded_ = false;
    Placed()->hide();
}

void ToolWindowFrame::closeEvent(QCloseEvent* event) {
    // Closed by hand (its caption's close button): it stays closed at the next start.
    if (loaded_) {
        unloadContents();
        storePlace();
        if (app_)
            app_->AppWindows().Item(spec_.window).SetVisibleFlag(false);
    }
    loaded_ = false;
    QWidget::closeEvent(event);
}

void ToolWindowFrame::focusTool() {
    Placed()->activateWindow();
    setFocus();
}

void ToolWindowFrame::setFloating(bool floating) {
    // A call that changes nothing returns here, except that a frame with an area but no sub-window
    // yet goes on and is docked.
    if (floating == floating_ && (floating || sub_ || !area_))
        return;
    // Read before the change of parent, since setParent hides the widget.
    const bool shown = Placed()->isVisible();
    floating_ = floating;
    if (floating) {
        const QRect place = Placed()->geometry();
        QMdiSubWindow* old = sub_;
        // Cleared first, so that Placed() means the frame itself from here on.
        sub_ = nullptr;
        if (old)
            area_->removeSubWindow(old);
        // Owned by the main window: above it, minimised and closed with it.
        QWidget* owner = area_ ? area_->window() : parentWidget();
        // This also takes the frame out of the old sub-window, whose later deletion then leaves it
        // alone.
        setParent(owner, Qt::Tool);
        setGeometry(place);
        // Later: the call may come from inside the old sub-window's own event.
        if (old)
            old->deleteLater();
    } else if (area_) {
        const QRect place = geometry();
        setParent(nullptr);
        dock();
        sub_->setGeometry(place);
    } else {
        // The parent stays the same; only the window flag goes, which makes the frame an ordinary
        // child again.
        setParent(parentWidget(), Qt::Widget);
    }
    if (shown)
        Placed()->show();
}

void ToolWindowFrame::contextMenuEvent(QContextMenuEvent* event) {
    if (!spec_.popup || !app_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    if (frmRes* res = frmRes::From(*app_))
        res->ShowPopup(*spec_.popup, event->globalPos());
}

void ToolWindowFrame::childEvent(QChildEvent* event) {
    // Every control of the window previews its keys through the frame, as the form's own key
    // handlers ran before the focused control's.
    if (spec_.handsOnTyping && event->added())
        watchTyping(event->child());
    QWidget::childEvent(event);
}

void ToolWindowFrame::watchTyping(QObject* object) {
    if (!object->isWidgetType())
        return;
    // Installing the same filter again only moves it, so a widget met twice is still filtered
    // once. Children added later come in through the ChildAdded branch of eventFilter.
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watchTyping(child);
}

bool ToolWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        watchTyping(static_cast<QChildEvent*>(event)->child());
    // While handOn delivers its copy, keys pass through untouched; otherwise a copy that came back
    // here would be handed on again.
    if (event->type() != QEvent::KeyPress || handingOn_)
        return QWidget::eventFilter(watched, event);
    // A key a control ignores goes on to its parents, whose filters are this one too: one
    // press is handed on once.
    auto* receiver = qobject_cast<QWidget*>(watched);
    // lastKey_ is only compared, never read through. A new press can reuse the address, so the
    // receiver must also be an ancestor of the last one, as it is when a key travels up.
    if (event == lastKey_ && lastReceiver_ && receiver && receiver->isAncestorOf(lastReceiver_))
        return QWidget::eventFilter(watched, event);
    lastKey_ = event;
    lastReceiver_ = receiver;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (!app_ || !isTypedCharacter(key))
        return QWidget::eventFilter(watched, event);
    try {
        const bool handOnNow = handsOnOnlyToCurrentWindow()
                                   ? app_->BranchWindows().CurrentWindow() != nullptr
                                   : app_->ActiveBranch() != nullptr;
        // With no sheet to take the character, the control keeps it.
        if (!handOnNow)
            return QWidget::eventFilter(watched, event);
        handOn(key);
    } catch (const automation::Error& error) {
        reportError(error, "KeyPress");
    }
    // True swallows the press, so the character does not also land in the focused control; this
    // holds after a reported error too.
    return !keepsHandedOnCharacters();
}

void ToolWindowFrame::handOn(const QKeyEvent& key) {
    app_->SetFocusTopWindow();
    // The sheet's own focus widget takes the character, whether or not the window system has
    // moved the keyboard focus yet.
    QWidget* target = QApplication::focusWidget();
    // Focus that is missing or still inside this frame has not moved yet, so the active sub-window
    // is asked for its own focus widget.
    if (area_ && area_->activeSubWindow() && (!target || isAncestorOf(target) || target == this))
        target = area_->activeSubWindow()->focusWidget();
    // A target inside the frame would only send the character back to where it was typed.
    if (!target || target == this || isAncestorOf(target))
        return;
    handingOn_ = true;
    // Sent synchronously, so events on the stack are enough; the release follows so that the
    // target sees a complete keystroke.
    QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(target, &copy);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(target, &release);
    handingOn_ = false;
}

}  // namespace orvdesk
