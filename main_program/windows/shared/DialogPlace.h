#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <kallow/X11Calls.h>

#include <optional>
#include <string>
#include <utility>

#include "shell/Forms.h"
#include "windows/shared/WindowManagerFrame.h"

namespace orvdesk {

// A dialog centred by the frame guessed before it was shown, from another window of the
// program's: the window manager may frame it otherwise (a dialog of a fixed size has no handle
// at its bottom edge), and the window guessed from may have been framed only half way yet on a
// busy desktop. Once the window manager says how it framed the dialog, the frame is centred
// again on the same point, unless the dialog has been moved meanwhile; it stops as the dialog
// closes or once it has been moved. A child of the dialog.
class CentreOnceFramed : public QObject, public QAbstractNativeEventFilter {
  public:
    static constexpr const char* kName = "orvdeskCentreOnceFramed";

    CentreOnceFramed(QWidget& dialog, QPoint centre)
        : QObject(&dialog), dialog_(dialog), centre_(centre) {
        setObjectName(kName);
        xcb_connection_t* x = kallow::x11::connection();
        if (x == nullptr)
            return;  // no window manager to frame it
        edgesAtom_ = kallow::x11::atomNamed(x, "_NET_FRAME_EXTENTS");
        placed_ = dialog.geometry().topLeft();
        dialog.installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CentreOnceFramed() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    CentreOnceFramed(const CentreOnceFramed&) = delete;
    CentreOnceFramed& operator=(const CentreOnceFramed&) = delete;

    // Ends the centring of `dialog` that a placement before started.
    static void Stop(QWidget& dialog) {
        delete dialog.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || edgesAtom_ == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->atom != edgesAtom_ ||
            property->window != static_cast<xcb_window_t>(dialog_.internalWinId()))
            return false;
        // Once Qt has read the new edges itself, as it handles the event.
        QTimer::singleShot(0, this, [this] { centre(); });
        return false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Hide)
            deleteLater();
        return false;
    }

  private:
    void centre() {
        // Moved since it was put in the middle (by a script, or by the designer): it stays.
        if (dialog_.geometry().topLeft() != placed_) {
            deleteLater();
            return;
        }
        const std::optional<QMargins> edges = WindowManagerFrame(dialog_);
        if (!edges)
            return;
        const QSize frame = dialog_.size().grownBy(*edges);
        placed_ = centre_ - QPoint(frame.width() / 2, frame.height() / 2) +
                  QPoint(edges->left(), edges->top());
        if (dialog_.geometry().topLeft() != placed_)
            dialog_.setGeometry(QRect(placed_, dialog_.size()));
    }

    QWidget& dialog_;
    QPoint centre_;
    QPoint placed_;
    xcb_atom_t edgesAtom_ = XCB_ATOM_NONE;
};

// A dialog as the placement service sees it: its frame in twips under the name its place is
// remembered by.
class DialogPlace : public PlacedForm {
  public:
    DialogPlace(QWidget& window, std::string name, float twipsPerPixel = 15.0f)
        : window_(window), name_(std::move(name)), tpp_(twipsPerPixel) {}

    // The window's own area, without the frame the window manager adds: a closed and hidden
    // window may no longer know its frame, and a place kept with the frame would come back
    // shifted by it.
    float Left() const override { return window_.geometry().x() * tpp_; }
    float Top() const override { return window_.geometry().y() * tpp_; }
    float Width() const override { return window_.width() * tpp_; }
    float Height() const override { return window_.height() * tpp_; }
    void Move(float left, float top, float width, float height) override {
        QRect place = window_.geometry();
        place.moveTopLeft(QPoint(static_cast<int>(left / tpp_), static_cast<int>(top / tpp_)));
        if (width > 0 && height > 0)
            place.setSize(QSize(static_cast<int>(width / tpp_), static_cast<int>(height / tpp_)));
        window_.setGeometry(place);
        CentreOnceFramed::Stop(window_);
        // Centred by guessed edges: centred again by its own once the window manager has
        // framed it.
        if (const auto guessed = std::exchange(guessed_, std::nullopt)) {
            const QSize frame = place.size().grownBy(*guessed);
            new CentreOnceFramed(window_, place.topLeft() -
                                              QPoint(guessed->left(), guessed->top()) +
                                              QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    std::string FormName() const override { return name_; }
    // The dialog's own frame once the window manager has drawn it; before it is shown, the
    // frame of a window of the program's that is on the screen, which the window manager draws
    // alike.
    Edges FrameEdges() const override {
        std::optional<QMargins> frame = frameOf(window_);
        if (!frame) {
            QWidget* seen = QApplication::activeWindow();
            if (seen == &window_ || (seen != nullptr && !frameOf(*seen)))
                seen = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!seen && top != &window_ && top->isVisible() && frameOf(*top))
                    seen = top;
            if (seen)
                frame = frameOf(*seen);
        }
        guessed_ = frame.value_or(QMargins());
        return {guessed_->left() * tpp_, guessed_->top() * tpp_, guessed_->right() * tpp_,
                guessed_->bottom() * tpp_};
    }

  private:
    // The window manager's word on the frame where there is one; else Qt's, where it knows one.
    static std::optional<QMargins> frameOf(const QWidget& window) {
        if (kallow::x11::connection() != nullptr)
            return window.isVisible() ? WindowManagerFrame(window) : std::nullopt;
        const QRect framed = window.frameGeometry();
        const QRect inner = window.geometry();
        const QMargins edges(inner.left() - framed.left(), inner.top() - framed.top(),
                             framed.right() - inner.right(), framed.bottom() - inner.bottom());
        return edges.isNull() ? std::nullopt : std::optional<QMargins>(edges);
    }

    QWidget& window_;
    std::string name_;
    float tpp_;
    // The edges the last centring went by, until the move that follows it.
    mutable std::optional<QMargins> guessed_;
};

}  // namespace orvdesk
