/*
 * Keeps a drawing in an image the size of the widget and repaints from it, so whatever is painted
 * into that image stays until the next clear. Setting a picture or changing the size rebuilds the
 * image from the picture, and pointer and key events leave as signals without being acted on here.
 */
#include "PaletteSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace welmar {

PaletteSurface::PaletteSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The kept image covers the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    Clear();
}

void PaletteSurface::SetPicture(const QImage& picture) {
    picture_ = picture;
    Clear();
}

void PaletteSurface::Clear() {
    // At least 1 x 1, because an empty size would give a null image, which QPainter cannot paint
    // on.
    image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(palette().color(QPalette::Window));
    if (!picture_.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, picture_);
    }
    update();
}

void PaletteSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PaletteSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (image_.size() != size())
        Clear();
}

// Pointer and key events are the toolbar's to handle: a popup that closed itself on a press
// outside would close without the toolbar knowing.
void PaletteSurface::mousePressEvent(QMouseEvent* event) {
    emit Pressed(event->position().toPoint(), event->button());
}

void PaletteSurface::mouseMoveEvent(QMouseEvent* event) {
    emit Moved(event->position().toPoint(), event->buttons());
}

void PaletteSurface::mouseReleaseEvent(QMouseEvent* event) {
    emit Released(event->position().toPoint(), event->button());
}

void PaletteSurface::keyPressEvent(QKeyEvent* event) {
    emit KeyPressed(event->key(), event->modifiers());
}

}  // namespace welmar
