#include "StoredPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "UtilitiesServer.h"

namespace fennick {
namespace {

// Moves its window's frame onto the screen whenever the window shows, moves, changes size or is
// exposed, until the window manager has framed the window there, and then goes: the frame's
// edges are known only then, and after that the designer places the window.
class OnScreenKeeper : public QObject {
  public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &window_ &&
            (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
            // The window manager may put its frame around the window where it stands: the window
            // then neither moves nor changes size, and is first exposed once it is framed.
            if (QWindow* handle = window_.windowHandle(); handle != nullptr && handle != handle_) {
                handle_ = handle;
                handle->installEventFilter(this);
            }
            keepOnScreen();
        } else if (watched == handle_ && type == QEvent::Expose) {
            keepOnScreen();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void keepOnScreen() {
        const QScreen* screen = window_.screen();
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen == nullptr || !window_.isVisible()) {
            return;
        }
        // The window system's word on the frame: the widget's own may lag behind it.
        const QMargins edges = handle_ != nullptr ? handle_->frameMargins() : QMargins();
        // A frame still being made may be smaller than the window: it says nothing yet.
        const bool framed =
            edges.left() >= 0 && edges.top() > 0 && edges.right() >= 0 && edges.bottom() >= 0;
        if (!framed && !edges.isNull()) {
            return;
        }
        const QRect inside = window_.geometry();
        const QRect frame = inside.marginsAdded(edges);
        const QRect room = screen->availableGeometry();
        // A frame larger than the room keeps its top left corner, and with it the caption, on it.
        const QPoint kept(
            std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())),
            std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
        if (kept != frame.topLeft()) {
            // Placed by the window inside the frame: whether a move places the frame or the
            // window inside it depends on the window system and on whether the window is shown.
            window_.setGeometry(QRect(kept + QPoint(edges.left(), edges.top()), inside.size()));
        } else if (framed) {
            // Framed on the screen: from now on the designer places the window.
            window_.removeEventFilter(this);
            handle_->removeEventFilter(this);
            deleteLater();
        }
    }

    QWidget& window_;
    QPointer<QWindow> handle_;
};

}  // namespace

QPoint StoredPlace(int leftTwips, int topTwips) {
    const UtilitiesServer& server = UtilitiesServer::Instance();
    const int tx = server.ScreenTwipsX();
    const int ty = server.ScreenTwipsY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
    if (leftTwips > 0 && leftTwips < pixels.width() * tx && topTwips > 0 &&
        topTwips < pixels.height() * ty) {
        return {leftTwips / tx, topTwips / ty};
    }
    return {0, 0};
}

void KeepWhollyOnScreen(QWidget& window) {
    new OnScreenKeeper(window);
}

}  // namespace fennick
