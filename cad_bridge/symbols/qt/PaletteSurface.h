#pragma once

#include <QImage>
#include <QWidget>

namespace welmar {

// The toolbar's palette picture: a widget that keeps its drawing in an image of its own, so that
// painting the palette's frame and caption strip over the picture needs no repaint of the
// picture. It hands its pointer and key events on to the toolbar, which drives the palette.
class PaletteSurface : public QWidget {
    Q_OBJECT
  public:
    explicit PaletteSurface(QWidget* parent = nullptr);

    // The background picture, drawn at the top-left corner whenever the surface is cleared.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // Leaves only the background picture in the kept drawing.
    void Clear();
    // The kept drawing, to paint into; Refresh shows what was painted.
    QImage& Image() { return image_; }
    void Refresh() { update(); }

  signals:
    // Positions are in the surface's pixels.
    void Pressed(QPoint position, Qt::MouseButton button);
    void Moved(QPoint position, Qt::MouseButtons buttons);
    void Released(QPoint position, Qt::MouseButton button);
    void KeyPressed(int key, Qt::KeyboardModifiers modifiers);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QImage picture_;
    QImage image_;
};

}  // namespace welmar
