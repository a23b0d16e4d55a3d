/*
 * A pair of arrow buttons that step the whole number in a separate text box. Clicks on the arrows
 * and the Up, Down, Page Up and Page Down keys, caught by an event filter on the box, all end in
 * StepBy. It reads the box afresh, so typed text counts, then limits the result and writes it
 * back.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include <automation/Error.h>
#include <zemtra/ZemtraUtil.h>

namespace welmar {

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the box.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    // SmallChange is read at each click, so a step set after construction takes effect.
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(SmallChange); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-SmallChange); });
}

void UpDown::SetBuddy(QLineEdit* buddy) {
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void UpDown::StepBy(int steps) {
    if (buddy_) {
        // The box's number, as far as it reads as one; otherwise the last position.
        try {
            const double value = zemtra::ZemtraUtil::ToDouble(buddy_->text().toStdString());
            // The limit keeps the rounded value, and the step added to it, within an int. Halves
            // round away from zero: 41.5 becomes 42, and a step of 1 then gives 43.
            if (std::isfinite(value) && std::abs(value) < 1e9)
                Position = static_cast<int>(std::lround(value));
        } catch (const automation::Error&) {
        }
    }
    // Lower must not exceed Upper, as std::clamp requires.
    Position = std::clamp(Position + steps, Lower, Upper);
    if (buddy_) {
        buddy_->setText(QString::number(Position));
        buddy_->selectAll();
    }
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
                StepBy(SmallChange);
                // Returning true keeps the key from the box; other keys pass through to it.
                return true;
            case Qt::Key_Down:
                StepBy(-SmallChange);
                return true;
            case Qt::Key_PageUp:
                StepBy(LargeChange);
                return true;
            case Qt::Key_PageDown:
                StepBy(-LargeChange);
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace welmar
