// The main window's place: in twips for clients, kept to the screen, remembered while normal,
// and taken from the settings or a client's measures as the window first shows.
#include "shell/ProgramSection.h"
#include "windows/frame/QtMainWindow.h"

#include "windows/frame/FrameEdgesWatch.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include <zemtra/ZemtraSettings.h>

#include "shell/AppClass.h"
#include "shell/MainProgram.h"

namespace orvdesk {

namespace {

// Preferences and placement of the main window live in section 1.

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

QMargins marginsOf(const QRect& frame, const QRect& client) {
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The least frame of the main window, which its load sets as its minimum size only after the
// place a client set while it was hidden is taken.
constexpr QSize kLeastFrame(350, 170);

// The frame's design-time place in twips: where a first start, which opens maximised, comes back
// to when the window is restored.
constexpr float kDesignLeft = 1440;
constexpr float kDesignTop = 1590;
constexpr float kDesignWidth = 16200;
constexpr float kDesignHeight = 7650;

// Room for the frame's edges around a window placed before the window manager has framed it:
// a stored place that leaves less may put its title bar past the screen once it is framed.
constexpr QMargins kLikelyEdges(8, 40, 8, 8);

// The smallest frame of `window` with the frame's `edges`.
QSize leastFrame(const QWidget& window, const QMargins& edges) {
    return kLeastFrame.expandedTo(window.minimumSize()).grownBy(edges);
}

// Twips as pixels; a measure past any screen (or not a number) cannot make the window's
// geometry overflow: the screen's bounds take it over below.
int pixelsOf(float twips, float perPixel) {
    constexpr double kFar = 1e6;
    const double pixels = static_cast<double>(twips) / static_cast<double>(perPixel);
    return static_cast<int>(std::isnan(pixels) ? 0.0 : std::clamp(pixels, -kFar, kFar));
}

// The whole frame on the screen it is over (the window's own when it is over none), at most the
// screen's size: the title bar can always be grabbed and every edge reached.
QRect keptOnScreen(QRect frame, const QScreen* own, QSize least) {
    const QScreen* over = QGuiApplication::screenAt(frame.center());
    if (!over)
        over = own ? own : QGuiApplication::primaryScreen();
    if (!over)
        return frame;
    const QRect room = over->availableGeometry();
    least = least.boundedTo(room.size());
    frame.setWidth(std::clamp(frame.width(), least.width(), room.width()));
    frame.setHeight(std::clamp(frame.height(), least.height(), room.height()));
    frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() - frame.height() + 1));
    return frame;
}

}  // namespace

QRect QtMainWindow::frameNow() const {
    const QWindow* handle = windowHandle();
    return handle != nullptr ? handle->frameGeometry() : frameGeometry();
}

float QtMainWindow::Left() const {
    return static_cast<float>(frameNow().x()) * MainProgram::TwipsPerPixelX;
}
float QtMainWindow::Top() const {
    return static_cast<float>(frameNow().y()) * MainProgram::TwipsPerPixelY;
}
float QtMainWindow::Width() const {
    return static_cast<float>(frameNow().width()) * MainProgram::TwipsPerPixelX;
}
float QtMainWindow::Height() const {
    return static_cast<float>(frameNow().height()) * MainProgram::TwipsPerPixelY;
}
void QtMainWindow::Move(float left, float top, float width, float height) {
    Place(WindowPlace{left, top, width, height});
}

QRect QtMainWindow::normalFrame() const {
    if (!(windowState() & kNotNormal))
        return frameNow();
    if (normalKnown_ || storedNormal_)
        return lastNormalFrame();
    // A first start's window, never normal yet, fills the screen: a place a script gives it
    // keeps the measures it does not give from there, so that it stays large enough for the
    // tool windows docked in it.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : lastNormalFrame();
}

std::optional<QRect> QtMainWindow::lastNormalWindow() const {
    if (normalKnown_)
        return normalClient_;
    return storedNormal_;
}

QRect QtMainWindow::lastNormalFrame() const {
    if (const auto window = lastNormalWindow())
        return window->marginsAdded(normalEdges());
    // Never normal since a first start opened it maximised.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect designed(pixelsOf(kDesignLeft, MainProgram::TwipsPerPixelX),
                         pixelsOf(kDesignTop, MainProgram::TwipsPerPixelY),
                         pixelsOf(kDesignWidth, MainProgram::TwipsPerPixelX),
                         pixelsOf(kDesignHeight, MainProgram::TwipsPerPixelY));
    return keptOnScreen(designed, shown, leastFrame(*this, normalEdges()));
}

QMargins QtMainWindow::normalEdges() const {
    if (frameEdges_ && frameEdges_->Edges())
        return *frameEdges_->Edges();
    if (normalKnown_ && !normalMargins_.isNull())
        return normalMargins_;
    return marginsOf(frameNow(), geometry());
}

QRect QtMainWindow::frameFor(const WindowPlace& place) const {
    const QRect normal = normalFrame();
    const auto pixels = [](const std::optional<float>& twips, float perPixel, int otherwise) {
        return twips ? pixelsOf(*twips, perPixel) : otherwise;
    };
    QRect frame(pixels(place.left, MainProgram::TwipsPerPixelX, normal.x()),
                pixels(place.top, MainProgram::TwipsPerPixelY, normal.y()),
                pixels(place.width, MainProgram::TwipsPerPixelX, normal.width()),
                pixels(place.height, MainProgram::TwipsPerPixelY, normal.height()));
    // Measures not given give way to keep the window on the screen: the normal place of a window
    // that opened maximised may be as large as the screen, and moved right or down it would
    // reach past the screen's edge with the tool windows along it.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) {
        const QRect room = shown->availableGeometry();
        if (!place.left && frame.left() < room.left())
            frame.moveLeft(room.left());
        if (!place.top && frame.top() < room.top())
            frame.moveTop(room.top());
        if (!place.width && frame.right() > room.right())
            frame.setRight(std::max(room.right(), frame.left() + minimumWidth() - 1));
        if (!place.height && frame.bottom() > room.bottom())
            frame.setBottom(std::max(room.bottom(), frame.top() + minimumHeight() - 1));
    }
    // Given measures too: a window shown or first showing where none of it can be grabbed, or
    // larger than the screen, would be out of the designer's reach.
    return keptOnScreen(frame, shown, leastFrame(*this, frameEdges()));
}

QMargins QtMainWindow::frameEdges() const {
    if (frameEdges_ && frameEdges_->Edges() && !(windowState() & kNotNormal))
        return *frameEdges_->Edges();
    return marginsOf(frameNow(), geometry());
}

void QtMainWindow::placeFrame(const QRect& frame) {
    setGeometry(frame.marginsRemoved(frameEdges()));
}

void QtMainWindow::Place(const WindowPlace& place) {
    if (!loaded_) {
        // Taken over the remembered or maximised place as the window loads.
        for (auto [given, kept] :
             {std::pair{&place.left, &firstPlace_.left}, std::pair{&place.top, &firstPlace_.top},
              std::pair{&place.width, &firstPlace_.width},
              std::pair{&place.height, &firstPlace_.height}})
            if (*given)
                *kept = *given;
        return;
    }
    const QRect frame = frameFor(place);
    // A place set on a maximised or minimised window is where it is to show: the window manager
    // would keep a maximised window over the whole screen with its contents slid aside.
    const bool restoring = windowState() & kNotNormal;
    if (restoring) {
        // Placed with its normal edges while still maximised, then restored: the window is
        // normal at once as far as Qt knows, before the window manager has framed it so.
        const QMargins margins =
            normalKnown_ ? normalMargins_ : marginsOf(frameNow(), geometry());
        const bool wasPlacing = std::exchange(placing_, true);
        setWindowState(windowState() & ~kNotNormal);
        setGeometry(frame.marginsRemoved(margins));
        placing_ = wasPlacing;
        // Placed again once the window manager has restored it, should its edges differ.
        refitOnNewEdges(frame, margins);
        return;
    }
    refitFrame_.reset();
    refitWindow_.reset();
    placeFrame(frame);
}

void QtMainWindow::refitOnNewEdges(const QRect& frame, const QMargins& margins,
                                   std::optional<QRect> window) {
    refitFrame_ = frame;
    refitWindow_ = window;
    refitMargins_ = margins;
    refitReached_ = false;
    watchFrameEdges();
}

void QtMainWindow::watchFrameEdges() {
    if (frameEdges_)
        return;
    frameEdges_ = std::make_unique<FrameEdgesWatch>(this, [this](const QMargins& edges) {
        // Edges told before the window is active may be the window manager's on the way to
        // framing it; the first place waits for the activation, and is taken once more only
        // when the edges were not known then.
        if (activated_ && (firstFrame_ || firstClient_)) {
            placeFirstFrame();
            firstFrame_.reset();
            firstClient_.reset();
        }
        refitTo(edges);
    });
}

void QtMainWindow::rememberNormal() {
    if (placing_ || !isVisible() || (windowState() & kNotNormal))
        return;
    // The window itself is kept, not its frame: Qt's word on the frame can be half way while the
    // window manager reframes the window (no edges, or edges past the window), and a frame
    // taken for the window, or the window for its frame, would move the place by the edges at
    // every restore and every start.
    normalClient_ = geometry();
    normalKnown_ = true;
    const QMargins margins = marginsOf(frameNow(), geometry());
    if (margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
        margins.bottom() >= 0)
        normalMargins_ = margins;
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    refit();
    rememberNormal();
}

void QtMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only the window manager's own: the program's restores place the window themselves.
    if (event->type() != QEvent::WindowStateChange || !event->spontaneous())
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if ((before & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        !(windowState() & kNotNormal))
        restoredByWindowManager();
}

void QtMainWindow::restoredByWindowManager() {
    if (placing_ || !loaded_)
        return;
    // The window manager brings back the frame around the place the window was mapped with or
    // last had, which after a first start or a place stored by an earlier build may be the whole
    // screen with the title bar above it. A place a script set, still on its way, wins.
    // The last normal place is the window's own, and stays the window's whatever edges the frame
    // has now: a window manager may tell of the restore while the frame still has the maximised
    // edges, and a frame worked out with those, its normal edges taken off it later, would put
    // the window a little further in at every restore and every start.
    const QMargins edges = normalEdges();
    const bool framePlaced = refitFrame_ && !refitWindow_;
    const std::optional<QRect> window = framePlaced ? std::nullopt : lastNormalWindow();
    const QRect wanted = window        ? window->marginsAdded(edges)
                         : refitFrame_ ? *refitFrame_
                                       : lastNormalFrame();
    const QRect frame = keptOnScreen(wanted, screen(), leastFrame(*this, edges));
    const bool wasPlacing = std::exchange(placing_, true);
    setGeometry(frame.marginsRemoved(edges));
    placing_ = wasPlacing;
    // Placed again once the window manager gives the restored frame its edges, should they
    // differ from those known now.
    refitOnNewEdges(frame, edges, window);
}

void QtMainWindow::refit() {
    if (placing_ || !refitFrame_ || (windowState() & kNotNormal))
        return;
    // Qt reports the place it set before the window manager has framed the restored window,
    // and edges of its own reading that may be half way; the window manager's new edges say it
    // has framed it. A move with the edges unchanged is someone else's (the designer's), and
    // wins; but only once the frame has been where it was placed: until then a move may be the
    // window manager's word on the maximised place it had, come late on a busy machine with the
    // maximised frame's edges, which are the ones the window was restored with.
    const QMargins edges = marginsOf(frameNow(), geometry());
    if (frameNow() == *refitFrame_)
        refitReached_ = true;
    else if (refitReached_ && edges == refitMargins_) {
        refitFrame_.reset();
        refitWindow_.reset();
    }
}

void QtMainWindow::refitTo(const QMargins& edges) {
    if (placing_ || !refitFrame_ || (windowState() & kNotNormal) || edges.isNull())
        return;
    // Kept for the edges that may follow: the window manager can tell the restored state before
    // it has given the restored frame its edges, and the edges read then are the maximised
    // frame's. Only the designer's own move ends it.
    refitMargins_ = edges;
    if (refitWindow_)
        refitFrame_ = keptOnScreen(refitWindow_->marginsAdded(edges), screen(),
                                   leastFrame(*this, edges));
    const QRect window = refitFrame_->marginsRemoved(edges);
    if (geometry() != window) {
        refitReached_ = false;
        setGeometry(window);
    }
}

void QtMainWindow::areaResized(const QResizeEvent& event) {
    if (loaded_ && mdiArea_ && event.oldSize().isValid())
        toolLayout_.Follow(*mdiArea_, event.oldSize());
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    refit();
    rememberNormal();
    if (loaded_)
        WrapToolbars();
}

void QtMainWindow::placeAtLoad() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (const auto stored = app_->Settings().RestorePlacement(kProgramSection, "")) {
        // Kept to the screen as far as it can be before the frame's edges are known: a place
        // stored where the screen was larger, or by an earlier build with the title bar above
        // the screen, is not repeated.
        const QRect client =
            keptOnScreen(QRect(stored->left, stored->top, stored->width, stored->height), primary,
                         kLeastFrame);
        storedNormal_ = client;
        setGeometry(client);
        if (stored->maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else if (primary && !primary->availableGeometry().contains(
                                  client.marginsAdded(kLikelyEdges))) {
            firstClient_ = client;
        }
    } else {
        // Filling the screen first makes the window look maximized also where no window manager
        // honours the state, and lays the first start's tool windows out in the area they will
        // have. A restore brings the design-time place (restoredByWindowManager).
        if (primary)
            setGeometry(primary->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The edges the window manager gives the frame tell where a restored window's frame lies.
    watchFrameEdges();
    // A place a client set before the first show wins over both.
    if (!firstPlace_.Empty()) {
        const QRect frame = frameFor(std::exchange(firstPlace_, {}));
        setWindowState(windowState() & ~kNotNormal);
        setGeometry(frame);
        firstFrame_ = frame;
        firstClient_.reset();
        watchFrameEdges();
    }
}

void QtMainWindow::placeFirstFrame() {
    // Now that the window manager has framed the window, the frame takes the place the client
    // set, not the window inside it; a stored place keeps the window inside the frame where it
    // was, with the frame on the screen.
    if ((!firstFrame_ && !firstClient_) || (windowState() & kNotNormal)) {
        firstFrame_.reset();
        firstClient_.reset();
        return;
    }
    // Its edges are known only now: the place is kept to the screen again with them.
    const QMargins edges = frameEdges();
    const QRect wanted = firstFrame_ ? *firstFrame_ : firstClient_->marginsAdded(edges);
    const QRect frame = keptOnScreen(wanted, screen(), leastFrame(*this, edges));
    if (geometry() != frame.marginsRemoved(edges))
        placeFrame(frame);
    // A busy machine can activate the window before the window manager has told its frame's
    // edges; the window manager then fits the unframed place to the screen its own way, so the
    // place is taken again once the edges come.
    if (!edges.isNull()) {
        firstFrame_.reset();
        firstClient_.reset();
    }
}

void QtMainWindow::savePlacement() {
    // The normal place as a restore gives it back, whole on the screen: a place off the screen
    // is not stored to be repeated at every later start. It is worked out from the window inside
    // the frame, which is what is stored; the frame's edges only keep that on the screen.
    const bool normal = !(windowState() & kNotNormal);
    const QMargins edges = normal ? frameEdges() : normalEdges();
    const QRect window = normal ? geometry() : lastNormalFrame().marginsRemoved(edges);
    const QRect frame =
        keptOnScreen(window.marginsAdded(edges), screen(), leastFrame(*this, edges));
    const QRect client = frame.marginsRemoved(edges);
    app_->Settings().SavePlacement(
        kProgramSection, "",
        {client.x(), client.y(), client.width(), client.height(), isMaximized()});
}

}  // namespace orvdesk
