#pragma once

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <map>

class QMdiArea;
class QMdiSubWindow;
class QObject;

namespace orvdesk {

// The docked tool windows keep their share of the main window's area as the area changes size:
// a window that took the right fifth of a maximised window's area takes the right fifth of the
// restored one, no smaller than it can be and whole inside the area. The shares are those the
// windows had when last placed by anyone else (the designer, their load, a script), so that a
// maximise after a restore gives back the very places they had, however small the restored
// area made them.
class DockedToolLayout {
  public:
    // The area has its size now, and had `before`.
    void Follow(QMdiArea& area, QSize before);
    // Where tool windows overlap, the one whose caption lies lower is in front: every caption
    // shows, as no window's caption is then under another window.
    static void Stack(QMdiArea& area);

  private:
    struct Kept {
        QPointer<QMdiSubWindow> sub;
        QRectF share;
        // Where the share put it last: moved since, it has a new share.
        QRect placed;
    };
    std::map<const QObject*, Kept> kept_;
};

// The place of a window with `share` of an area of `size`: no smaller than `least`, grown away
// from the area's nearer edge, and whole inside the area where it fits in it.
QRect PlaceOfShare(const QRectF& share, const QSize& size, const QSize& least);

}  // namespace orvdesk
