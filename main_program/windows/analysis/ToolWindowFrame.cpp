#include "windows/analysis/ToolWindowFrame.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>

#include <automation/Error.h>
#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/ProgramSection.h"
#include "shell/ShellUi.h"
#include "shell/StepRunner.h"
#include "shell/StringTable.h"
#include "windows/frame/FrameEdgesWatch.h"
#include "windows/shared/OwnWindow.h"
#include "windows/shared/PopupMenuHolder.h"
#include "windows/shared/WindowManagerFrame.h"
#include "windows/sheets/QtBranchWindow.h"
#include "windows/sheets/SheetWindow.h"

namespace orvdesk {

namespace {

// A typed character, not a shortcut or a movement key: what the branch sheet's key-in row takes.
bool isTypedCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty() || !key.text().at(0).isPrint())
        return false;
    return (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// A failure while closing is logged and never keeps the window from closing.
template <typename Step>
void orLog(const std::string& source, Step&& step) {
    try {
        step();
    } catch (...) {
        MainProgram::LogError(MainProgram::CurrentError(), source);
    }
}

}  // namespace

ToolWindowFrame::ToolWindowFrame(const ToolWindowTraits& traits, QWidget* parent)
    : QWidget(qobject_cast<QMdiArea*>(parent) ? nullptr : parent),
      traits_(traits),
      area_(qobject_cast<QMdiArea*>(parent)) {
    setWindowTitle(traits_.caption ? QString::fromStdString(StringTable::Text(traits_.caption))
                                 : QString::fromUtf8(traits_.fixedCaption));
    if (!traits_.minimum.isEmpty())
        setMinimumSize(traits_.minimum);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (traits_.handsOnTyping)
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

// The same rectangle that movePlaced sets: a floating window's frame would otherwise move it by
// the width of its border at every store and restore.
float ToolWindowFrame::placedLeft() const {
    return static_cast<float>(Placed()->geometry().x()) * tppX();
}
float ToolWindowFrame::placedTop() const {
    return static_cast<float>(Placed()->geometry().y()) * tppY();
}
float ToolWindowFrame::placedWidth() const {
    return static_cast<float>(Placed()->width()) * tppX();
}
float ToolWindowFrame::placedHeight() const {
    return static_cast<float>(Placed()->height()) * tppY();
}
void ToolWindowFrame::movePlaced(float left, float top, float width, float height) {
    QRect place(qRound(left / tppX()), qRound(top / tppY()), qRound(width / tppX()),
                qRound(height / tppY()));
    if (floating_ && std::exchange(fitNextMove_, false)) {
        // The move that floats a window by the main window's offsets takes one docked against
        // the area's right or bottom edge past the screen's: it floats whole on the screen, and
        // the way it was moved in is given back when it docks again where it was.
        const QRect whole = insideRoom(place, screenRoom(place));
        fitShift_ = whole.topLeft() - place.topLeft();
        place = whole;
        edgesGuessed_ = floatEdges();
        fitFrameOnceFramed();
    } else {
        // Placed where the designer or the settings say: no frame to stand anywhere else.
        edgesGuessed_.reset();
        if (!floating_ && std::exchange(unfitNextMove_, false))
            place.translate(-std::exchange(unfit_, QPoint()));
    }
    if (floating_)
        floatPlace_ = place;
    Placed()->setGeometry(place);
}

QMdiArea* ToolWindowFrame::dockArea() const {
    return area_;
}

QSize ToolWindowFrame::areaSize() const {
    if (area_)
        return area_->viewport()->size();
    if (parentWidget() && !floating_)
        return parentWidget()->size();
    return screen()->availableGeometry().size();
}

bool ToolWindowFrame::storedFloating() const {
    return traits_.restoresKeepOnTop &&
           app_->Settings().ReadNumber(kProgramSection, std::string(traits_.stem) + "KeepOnTop",
                                       0) != 0;
}

bool ToolWindowFrame::opensFloating() const {
    if (floating_)
        return true;
    // The next step of the load floats it again: what it stored is its place on the screen.
    return app_->AppWindows().Item(traits_.window).Visible() && storedFloating();
}

QRect ToolWindowFrame::screenRoom(const ToolPlace& place) const {
    return screenRoom(QRect(qRound(place.left / tppX()), qRound(place.top / tppY()),
                            qRound(place.width / tppX()), qRound(place.height / tppY())));
}

QRect ToolWindowFrame::screenRoom(const QRect& pixels) const {
    const QWidget* owner = area_ ? area_->window() : parentWidget() ? parentWidget()->window()
                                                                    : nullptr;
    const QScreen* over = QGuiApplication::screenAt(pixels.center());
    if (!over)
        over = owner ? owner->screen() : screen();
    return over->availableGeometry().marginsRemoved(floatEdges());
}

QMargins ToolWindowFrame::floatEdges() const {
    // The window manager frames the window outside the place it is given: as it framed it the
    // last time it floated, or else as it framed the main window, until it says otherwise.
    if (edgesWatch_ && edgesWatch_->Edges())
        return *edgesWatch_->Edges();
    const QWidget* owner = area_ ? area_->window() : parentWidget() ? parentWidget()->window()
                                                                    : nullptr;
    if (!owner || !owner->isWindow())
        return {};
    // In the window manager's own word: what Qt has for the main window's frame can be a guess
    // of its own for a while after the window is shown on a busy desktop (a frame one pixel
    // wide, edges past the window itself), and a window restored at that moment would take
    // the whole screen as room to float in. None before the main window is framed.
    if (kallow::x11::connection() != nullptr)
        return WindowManagerFrame(*owner).value_or(QMargins());
    const QRect frame = owner->frameGeometry();
    const QRect client = owner->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

std::optional<QRect> ToolWindowFrame::areaRoom(const QMargins& edges) const {
    if (!area_)
        return std::nullopt;
    const QWidget* viewport = area_->viewport();
    const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const QScreen* over = QGuiApplication::screenAt(area.center());
    const QRect room = area.marginsRemoved(edges).intersected(
        (over ? over : area_->screen())->availableGeometry().marginsRemoved(edges));
    if (room.width() < minimumWidth() || room.height() < minimumHeight() || room.isEmpty())
        return std::nullopt;
    return room;
}

QRect ToolWindowFrame::insideRoom(QRect place, const QRect& room) const {
    place.setSize(place.size().boundedTo(room.size()).expandedTo(minimumSize()));
    place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())));
    place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    return place;
}

void ToolWindowFrame::fitFrameOnceFramed() {
    fitFrame_ = true;
    if (edgesWatch_)
        return;
    edgesWatch_ = std::make_unique<FrameEdgesWatch>(this, [this](const QMargins& edges) {
        if (!std::exchange(fitFrame_, false) || !floating_ || !isVisible())
            return;
        const QScreen* over = QGuiApplication::screenAt(geometry().center());
        QRect room = (over ? over : screen())->availableGeometry().marginsRemoved(edges);
        // Brought back onto the screen, it stays clear of the main window's bars with the
        // frame's own edges too.
        if (std::exchange(fitIntoArea_, false))
            room = areaRoom(edges).value_or(room);
        // The place last given, not the one Qt last heard of: the window manager may still be
        // answering for the place the window was shown at before it was moved.
        const QRect before = std::exchange(floatPlace_, std::nullopt).value_or(geometry());
        // Floated by the main window's offsets, its frame stands where the docked window stood
        // once the frame is as the window manager made it, not as it was guessed.
        QRect wanted = before;
        if (const auto guessed = std::exchange(edgesGuessed_, std::nullopt))
            wanted.translate(edges.left() - guessed->left(), edges.top() - guessed->top());
        const QRect place = insideRoom(wanted, room);
        if (place == before)
            return;
        setGeometry(place);
        fitShift_ += place.topLeft() - before.topLeft();
    });
}

ToolPlace ToolWindowFrame::twipsOf(const QRect& pixels) const {
    return {static_cast<float>(pixels.x()) * tppX(), static_cast<float>(pixels.y()) * tppY(),
            static_cast<float>(pixels.width()) * tppX(),
            static_cast<float>(pixels.height()) * tppY()};
}

std::int32_t ToolWindowFrame::reportError(const automation::Error& error,
                                          const char* procedure) const {
    if (!app_)
        return 0;
    return app_->PromptError(error, std::string("Orvdesk.") + traits_.formName + "." + procedure);
}

void ToolWindowFrame::dock() {
    if (!area_ || sub_)
        return;
    // A small caption with the close button only, as tool windows have. The title bar draws
    // its close button only for a window with a system menu.
    sub_ = area_->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    sub_->setWindowTitle(windowTitle());
    // Docked, the sub-window alone is shown and hidden. A window closed while it floated was
    // hidden itself, and would stay hidden inside the sub-window: an empty frame whose graph
    // and lists, no longer visible, are never brought up to date.
    if (isHidden())
        show();
}

void ToolWindowFrame::showTool() {
    if (!loaded_ && app_)
        load();
    if (!floating_)
        dock();
    Placed()->show();
    Placed()->raise();
}

void ToolWindowFrame::load() {
    loaded_ = true;
    StepRunner step([this](const automation::Error& error,
                           const std::string& source) { return app_->PromptError(error, source); },
                    std::string("Orvdesk.") + traits_.formName + ".Load");
    step([this] {
        // A window opens docked unless it floats on: one that does not restore keep-on-top, and
        // one whose stored state says docked (a reset deleted it), however it was closed.
        AppWindow& entry = app_->AppWindows().Item(traits_.window);
        if (entry.KeepOnTop() && !storedFloating())
            entry.SetKeepOnTop(false);
    });
    step([this] {
        if (!floating_)
            dock();
    });
    step([this] {
        const auto fixed = fixedDefaultPlace(areaSize());
        if (!fixed)
            return;
        movePlaced(static_cast<float>(fixed->x()) * tppX(), static_cast<float>(fixed->y()) * tppY(),
                   static_cast<float>(fixed->width()) * tppX(),
                   static_cast<float>(fixed->height()) * tppY());
    });
    step([this] {
        if (!traits_.defaultPlace)
            return;
        // Edges, not sizes, are shares of the area, in whole pixels: windows side by side
        // meet, neither a pixel apart nor a pixel over each other's caption.
        const QSize area = areaSize();
        const auto& place = *traits_.defaultPlace;
        const int left = qRound(place[0] * area.width());
        const int top = qRound(place[1] * area.height());
        const int right = qRound((place[0] + place[2]) * area.width());
        const int bottom = qRound((place[1] + place[3]) * area.height());
        movePlaced(static_cast<float>(left) * tppX(), static_cast<float>(top) * tppY(),
                   static_cast<float>(right - left) * tppX(),
                   static_cast<float>(bottom - top) * tppY());
    });
    // A window that floats and whose stored place is not whole on the screen comes back into
    // the main window's area, clear of its menu bar and toolbars; one that cannot float whole
    // there stays docked.
    bool broughtBack = false;
    bool docksInstead = false;
    step([this, &broughtBack, &docksInstead] {
        const bool floats = opensFloating();
        const QRect docked = Placed()->geometry();
        const std::optional<QRect> inArea = floats ? areaRoom(floatEdges()) : std::nullopt;
        const auto moveTo = [this](const QRect& pixels) {
            const ToolPlace place = twipsOf(pixels);
            movePlaced(place.left, place.top, place.width, place.height);
        };
        // The default place of a window that floats is where it floats to from its docked
        // default place: a place on the screen, as the place it stored is. Over the area as the
        // screen shows it, it stays below the bars however many rows they take.
        if (floats && inArea) {
            moveTo(insideRoom(docked.translated(inArea->topLeft()), *inArea));
        } else if (floats) {
            const FloatOffset offset = FloatOffsetOf(*app_);
            movePlaced(placedLeft() + offset.dx, placedTop() + offset.dy, placedWidth(),
                       placedHeight());
        }
        RestoreToolPosition(app_->Settings(), *dynamic_cast<PlacedForm*>(this), traits_.stem,
                            [&](const ToolPlace& place) {
                                if (!floats)
                                    return twipsOf(QRect({}, areaSize()));
                                const QRect screen = screenRoom(place);
                                // Whole on the screen, it is where the designer left it.
                                if (screen.contains(QRect(qRound(place.left / tppX()),
                                                          qRound(place.top / tppY()),
                                                          qRound(place.width / tppX()),
                                                          qRound(place.height / tppY()))))
                                    return twipsOf(screen);
                                broughtBack = true;
                                return twipsOf(inArea.value_or(screen));
                            });
        if (broughtBack && !inArea && area_ && !floating_) {
            docksInstead = true;
            moveTo(docked);
        }
    });
    step([this, &docksInstead] {
        if (!traits_.restoresKeepOnTop || docksInstead)
            return;
        if (app_->Settings().ReadNumber(kProgramSection, std::string(traits_.stem) + "KeepOnTop",
                                        0) == 0)
            return;
        // The place stored by a floating window is already its place on the screen: floating
        // shifts it by the main window's offset, which would move it further at every start.
        const float place[4] = {placedLeft(), placedTop(), placedWidth(), placedHeight()};
        app_->AppWindows().Item(traits_.window).SetKeepOnTop(true);
        if (floating_)
            movePlaced(place[0], place[1], place[2], place[3]);
    });
    step([this, &broughtBack] {
        // Its frame's edges are the window manager's to tell once it has framed it: a window
        // restored against the screen's edge, or brought back below the bars, may then need to
        // move in by them.
        if (!floating_)
            return;
        fitIntoArea_ = broughtBack;
        fitFrameOnceFramed();
    });
    loadContents(step);
}

void ToolWindowFrame::loadContents(StepRunner&) {}

void ToolWindowFrame::storePlace() {
    if (!app_ || !loaded_)
        return;
    const std::string source = std::string("Orvdesk.") + traits_.formName + ".QueryUnload";
    // The place and the keep-on-top state reach the settings file in one replacement.
    zemtra::ZemtraSettings::Batch stored(app_->Settings());
    orLog(source, [this] {
        SaveToolPosition(app_->Settings(), *dynamic_cast<const PlacedForm*>(this), traits_.stem);
    });
    orLog(source, [this] {
        app_->Settings().WriteNumber(kProgramSection, std::string(traits_.stem) + "KeepOnTop",
                                     app_->AppWindows().Item(traits_.window).KeepOnTop() ? -1 : 0);
    });
    orLog(source, [&] { stored.End(); });
}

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
            app_->AppWindows().Item(traits_.window).SetVisibleFlag(false);
    }
    loaded_ = false;
    QWidget::closeEvent(event);
}

std::int64_t ToolWindowFrame::ownWindowId() const {
    QWidget* placed = Placed();
    return placed->isVisible() ? OwnWindowId(*placed) : 0;
}

void ToolWindowFrame::focusTool() {
    Placed()->activateWindow();
    setFocus();
}

void ToolWindowFrame::setFloating(bool floating) {
    if (floating == floating_ && (floating || sub_ || !area_))
        return;
    const bool shown = Placed()->isVisible();
    if (floating_ && !floating) {
        // The way it was moved in to float whole on the screen is given back as it docks, so
        // that it docks where it was.
        unfit_ = fitShift_;
        unfitNextMove_ = !unfit_.isNull();
    }
    shiftAtFloat_ = floating ? (floating_ ? shiftAtFloat_ : floatShift()) : std::nullopt;
    fitNextMove_ = floating;
    fitShift_ = {};
    fitIntoArea_ = false;
    floating_ = floating;
    if (floating) {
        const QRect place = Placed()->geometry();
        QMdiSubWindow* old = sub_;
        sub_ = nullptr;
        if (old)
            area_->removeSubWindow(old);
        // Owned by the main window: above it, minimised and closed with it.
        QWidget* owner = area_ ? area_->window() : parentWidget();
        setParent(owner, Qt::Tool);
        setGeometry(place);
        floatPlace_ = place;
        // Later: the call may come from inside the old sub-window's own event.
        if (old)
            old->deleteLater();
    } else if (area_) {
        const QRect place = geometry();
        // Straight from the floating window into a sub-window: that ends its own window on the
        // screen. Made a parentless window first, it would keep it inside the sub-window, where
        // it takes moves meant for the floating window and stops drawing what changes.
        dock();
        sub_->setGeometry(place);
    } else {
        setParent(parentWidget(), Qt::Widget);
    }
    if (shown)
        Placed()->show();
}

std::optional<std::pair<float, float>> ToolWindowFrame::floatShift() const {
    // Docked by the shift it floated by: back where it was, whatever frame it got meanwhile.
    if (floating_ && shiftAtFloat_)
        return shiftAtFloat_;
    if (!area_)
        return std::nullopt;
    // The area as the screen shows it now, below however many rows the bars take; the floating
    // window is placed inside its frame, which then stands where the docked window's edge was.
    const QPoint origin = area_->viewport()->mapToGlobal(QPoint(0, 0));
    const QMargins edges = floatEdges();
    return std::pair{static_cast<float>(origin.x() + edges.left()) * tppX(),
                     static_cast<float>(origin.y() + edges.top()) * tppY()};
}

void ToolWindowFrame::contextMenuEvent(QContextMenuEvent* event) {
    if (!traits_.popup || !app_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    if (PopupMenuHolder* res = PopupMenuHolder::From(*app_))
        res->ShowPopup(*traits_.popup, event->globalPos());
}

void ToolWindowFrame::childEvent(QChildEvent* event) {
    // Every control of the window previews its keys through the frame, as the form's own key
    // handlers ran before the focused control's.
    if (traits_.handsOnTyping && event->added())
        watchTyping(event->child());
    QWidget::childEvent(event);
}

void ToolWindowFrame::watchTyping(QObject* object) {
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watchTyping(child);
}

bool ToolWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        watchTyping(static_cast<QChildEvent*>(event)->child());
    if (event->type() != QEvent::KeyPress || handingOn_)
        return QWidget::eventFilter(watched, event);
    // A key a control ignores goes on to its parents, whose filters are this one too: one
    // press is handed on once.
    // Qt hands the same event object up the chain, but a later key may reuse its address: only
    // a delivery to a strict ancestor of the last receiver, with the same time stamp, is the
    // same press going on.
    auto* receiver = qobject_cast<QWidget*>(watched);
    // Only the window's own controls hand their keys on. A dialog the window opens is its child
    // too, but a window of its own: what is typed there is the dialog's alone.
    if (!receiver || (receiver != this && !isAncestorOf(receiver)))
        return QWidget::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (event == lastKey_ && key.timestamp() == lastKeyTime_ && lastReceiver_ && receiver &&
        receiver != lastReceiver_ && receiver->isAncestorOf(lastReceiver_))
        return QWidget::eventFilter(watched, event);
    lastKey_ = event;
    lastKeyTime_ = key.timestamp();
    lastReceiver_ = receiver;
    if (!app_ || !isTypedCharacter(key))
        return QWidget::eventFilter(watched, event);
    try {
        const bool handOnNow = handsOnOnlyToCurrentWindow()
                                   ? app_->BranchWindows().CurrentWindow() != nullptr
                                   : app_->ActiveBranch() != nullptr;
        if (!handOnNow)
            return QWidget::eventFilter(watched, event);
        handOn(key);
    } catch (const automation::Error& error) {
        reportError(error, "KeyPress");
    }
    return !keepsHandedOnCharacters();
}

void ToolWindowFrame::handOn(const QKeyEvent& key) {
    app_->SetFocusTopWindow();
    // The sheet's own focus widget takes the character, whether or not the window system has
    // moved the keyboard focus yet. A docked tool window is a sub-window of the same area, so
    // the sheet is found through the set of branch windows, not as the active sub-window.
    QWidget* target = QApplication::focusWidget();
    if (!target || isAncestorOf(target) || target == this) {
        target = nullptr;
        if (auto* sheet = dynamic_cast<QtBranchWindow*>(app_->BranchWindows().CurrentWindow()))
            if (SheetWindow* form = sheet->Form())
                target = form->focusWidget() ? form->focusWidget()
                                             : static_cast<QWidget*>(form->Sheet());
    }
    if (!target || target == this || isAncestorOf(target))
        return;
    handingOn_ = true;
    QKeyEvent copy(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(target, &copy);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.modifiers(), key.text());
    QApplication::sendEvent(target, &release);
    handingOn_ = false;
}

}  // namespace orvdesk
