#pragma once

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <map>
#include <vector>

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
// The branch sheets keep room of their own among them: where the shares leave the sheets less
// than SheetsLeast, the tool windows draw back towards the edges they stand on, as far as they
// can; where even that leaves too little, they yield, and the sheets lie in front of them where
// they cover the least of them. The open sheets keep their share of that room as the tool
// windows keep theirs of the area.
class DockedToolLayout {
  public:
    // The area has its size now, and had `before`.
    void Follow(QMdiArea& area, QSize before);
    // Where tool windows overlap, the one whose caption lies lower is in front: every caption
    // shows, as no window's caption is then under another window. A sheet that lies over a tool
    // window stays in front of it.
    static void Stack(QMdiArea& area);
    // The tool windows alone stacked so, the sheets left where they are.
    static void StackTools(QMdiArea& area);

  private:
    struct Kept {
        QPointer<QMdiSubWindow> sub;
        QRectF share;
        // Where the share put it last: moved since, it has a new share.
        QRect placed;
    };
    // The share `sub` keeps of `whole`, taken anew when someone else has moved it.
    Kept& keptOf(QMdiSubWindow* sub, const QRect& whole);
    std::map<const QObject*, Kept> kept_;
};

// The place of a window with `share` of an area of `size`: no smaller than `least`, grown away
// from the area's nearer edge, and whole inside the area where it fits in it.
QRect PlaceOfShare(const QRectF& share, const QSize& size, const QSize& least);

// The least room the branch sheets keep in an area of `size`: two fifths of each side, and room
// for a sheet of the least size it takes, where the area has it.
QSize SheetsLeast(QSize size);

// `place` (of a window in an area of `size`, no smaller than `least`) drawn back by `keep` (1
// whole, 0 as small as it can be) towards the edges of the area it stands on: a window along the
// left edge keeps its left edge, one along neither edge its middle.
QRect DrawnBack(const QRect& place, const QSize& size, const QSize& least, double keep);

// The places of tool windows at `places` (their least sizes `least`; the diagram's, which the
// sheets may cover, marked in `coverable`) in an area of `size` drawn back as little as leaves
// the sheets `room` of at least SheetsLeast; where none does, drawn back as far as they go, with
// `room` where the sheets cover the least of them and `yielded` set.
struct SheetsRoomLayout {
    std::vector<QRect> tools;
    QRect room;
    bool yielded = false;
};
SheetsRoomLayout MakeRoomForSheets(QSize size, const std::vector<QRect>& places,
                                   const std::vector<QSize>& least,
                                   const std::vector<bool>& coverable);

}  // namespace orvdesk
