#pragma once

#include <QApplication>
#include <QMargins>
#include <QWidget>

#include <string>

#include "shell/Forms.h"

namespace orvdesk {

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
    }
    std::string FormName() const override { return name_; }
    // The dialog's own frame once the window manager has drawn it; before it is shown, the
    // frame of a window of the program's that is on the screen, which the window manager draws
    // alike.
    Edges FrameEdges() const override {
        QMargins frame = frameOf(window_);
        if (frame.isNull()) {
            QWidget* seen = QApplication::activeWindow();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!seen && top != &window_ && top->isVisible() && !frameOf(*top).isNull())
                    seen = top;
            if (seen && seen != &window_)
                frame = frameOf(*seen);
        }
        return {frame.left() * tpp_, frame.top() * tpp_, frame.right() * tpp_,
                frame.bottom() * tpp_};
    }

  private:
    static QMargins frameOf(const QWidget& window) {
        const QRect framed = window.frameGeometry();
        const QRect inner = window.geometry();
        return QMargins(inner.left() - framed.left(), inner.top() - framed.top(),
                        framed.right() - inner.right(), framed.bottom() - inner.bottom());
    }

    QWidget& window_;
    std::string name_;
    float tpp_;
};

}  // namespace orvdesk
