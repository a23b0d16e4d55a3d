#pragma once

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

  private:
    QWidget& window_;
    std::string name_;
    float tpp_;
};

}  // namespace orvdesk
