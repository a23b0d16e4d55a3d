/*
 * Draws the small command icons in code with QPainter. Picture looks its number up in a table that
 * gives a shape and a colour, has draw paint that shape on a transparent 16 by 16 pixmap, and
 * keeps the resulting icon in a static hash for later calls. A number the table does not list
 * falls back to a tile bearing the first letter of the tool name. The page, arrow and flag helpers
 * hold outlines that several shapes share. Coordinates are pixels from the top left corner, with y
 * growing downwards.
 */
#include "windows/shared/CommandPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvdesk::CommandPictures {

namespace {

// What draw can paint. Its switch has no default branch, so a shape added here without a case
// there would leave the picture blank. Order carries no meaning, since the table refers to shapes
// by name.
enum class Shape {
    Tile,
    Page,
    Folder,
    Disk,
    Printer,
    Preview,
    Undo,
    Scissors,
    Copy,
    Paste,
    Cross,
    Find,
    Book,
    ArrowUp,
    ArrowDown,
    Lock,
    Flag,
    FlagNext,
    FlagPrevious,
    FlagClear,
    Branch,
    Rename,
    Comment,
    Web,
    Sheet,
    Tree,
    Info,
    Graph,
    Toolbox,
    Results,
    Diagram,
    Lightning,
    Play,
    Script,
    Help,
    Envelope,
    Insert,
    Remove
};

// One table row: the number that Picture is asked for, and the shape and main colour it is drawn
// with. Several numbers may share a shape and differ only in colour, as the three Web rows do.
struct Drawing {
    std::int32_t number;
    Shape shape;
    // Written as 0xRRGGBB with the alpha byte left at zero. QColor::fromRgb ignores that byte, so
    // 0xe8c040 becomes an opaque 232, 192, 64.
    QRgb colour;
};

// Picture numbers of the command table and what each shows.
constexpr Drawing kDrawings[] = {
    {200, Shape::Page, 0xffffff},      {202, Shape::Folder, 0xe8c040},
    {204, Shape::Disk, 0x3050a0},      {205, Shape::Printer, 0x606060},
    {263, Shape::Preview, 0x606060},   {206, Shape::Undo, 0x2060c0},
    {208, Shape::Scissors, 0x404040},  {209, Shape::Copy, 0xffffff},
    {210, Shape::Paste, 0xc09040},     {211, Shape::Cross, 0xc02020},
    {212, Shape::Find, 0x404040},      {292, Shape::Book, 0x2080a0},
    {268, Shape::ArrowUp, 0x208020},   {267, Shape::ArrowDown, 0x208020},
    {254, Shape::Lock, 0xc0a020},      {250, Shape::Flag, 0x2040c0},
    {251, Shape::FlagNext, 0x2040c0},  {252, Shape::FlagPrevious, 0x2040c0},
    {253, Shape::FlagClear, 0x2040c0}, {293, Shape::Branch, 0x208020},
    {279, Shape::Rename, 0x404040},    {201, Shape::Copy, 0xd0f0d0},
    {296, Shape::Cross, 0x808080},     {289, Shape::Comment, 0xf0e080},
    {285, Shape::Web, 0x2060c0},       {284, Shape::Sheet, 0x208040},
    {230, Shape::Tree, 0x2060c0},      {231, Shape::Info, 0x2060c0},
    {232, Shape::Graph, 0xc04020},     {233, Shape::Toolbox, 0xa06020},
    {234, Shape::Results, 0x606060},   {291, Shape::Diagram, 0x208080},
    {243, Shape::Play, 0x208020},      {246, Shape::Lightning, 0xe0a000},
    {244, Shape::Insert, 0x2060c0},    {247, Shape::Tile, 0x8040a0},
    {245, Shape::Tile, 0x20a0a0},      {277, Shape::Play, 0x2060c0},
    {288, Shape::Script, 0x606060},    {213, Shape::Help, 0x2060c0},
    {272, Shape::Find, 0x2060c0},      {287, Shape::Envelope, 0xf0f0f0},
    {270, Shape::Web, 0x2080c0},       {290, Shape::Web, 0x808080},
    {295, Shape::Insert, 0x208020},    {294, Shape::Remove, 0xc02020},
    {274, Shape::Envelope, 0xf0f0f0},  {275, Shape::Envelope, 0xe0e0ff},
    // The print preview's own.
    {286, Shape::Page, 0xffffff},      {300, Shape::Undo, 0x208020},
    {261, Shape::Help, 0x2060c0},
};

// Paints a sheet whose top right corner is cut off between (10, 1) and (13, 4). The pen is the
// caller's; the brush stays set to the fill afterwards, so a caller that goes on to draw closed
// shapes must choose its own.
void page(QPainter& p, const QColor& fill) {
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
}

void arrow(QPainter& p, bool up) {
    // The two directions mirror each other about y = 7.5, so each pair adds up to 15 or 16 at
    // most: tip 2 and 13, base 8 and 7, tail 13 and 2. Pen and brush come from the caller.
    const qreal tip = up ? 2 : 13, base = up ? 8 : 7, tail = up ? 13 : 2;
    p.drawPolygon(
        QPolygonF({{8, tip}, {13, base}, {10, base}, {10, tail}, {6, tail}, {6, base}, {3, base}}));
}

// Pole and pennant stay above y = 7 on the right side, which leaves the lower right corner free
// for the marks that the next, previous and clear variants add.
void flag(QPainter& p, const QColor& fill) {
    p.drawLine(QPointF(4, 2), QPointF(4, 14));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({{4, 2}, {12, 4.5}, {4, 7}}));
}

// Paints one shape over whatever the painter holds. Cases change pen and brush without restoring
// them, which works because Picture makes a new painter for each icon. The initial matters only to
// Tile.
void draw(QPainter& p, Shape shape, const QColor& colour, QChar initial) {
    const QPen outline(QColor(40, 40, 40), 1);
    // Defaults for every case: a thin dark outline and a fill in the table's colour. A case that
    // sets neither, such as Folder, relies on both.
    p.setPen(outline);
    p.setBrush(colour);
    switch (shape) {
        case Shape::Page:
            page(p, colour);
            break;
        case Shape::Folder:
            p.drawPolygon(QPolygonF({{1, 4}, {5, 4}, {7, 6}, {14, 6}, {14, 13}, {1, 13}}));
            break;
        case Shape::Disk:
            p.drawRect(QRectF(2, 2, 12, 12));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 2, 8, 5));
            break;
        case Shape::Printer:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 1, 8, 5));
            p.setBrush(colour);
            p.drawRect(QRectF(1, 6, 14, 6));
            // Drawn last because the sheet coming out, from y = 10 to 14, has to cover the lower
            // part of the body, which ends at y = 12.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 10, 8, 4));
            break;
        case Shape::Preview:
            page(p, Qt::white);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(9, 9), 3, 3);
            p.drawLine(QPointF(11, 11), QPointF(14, 14));
            break;
        case Shape::Undo:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, 2));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // 180 * 16 gives the upper half. The arc's left end lies at x = 3, y = 8.5, where the
            // arrowhead drawn next takes over.
            p.drawArc(QRectF(3, 4, 10, 9), 0, 180 * 16);
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({{1, 8}, {5, 8}, {3, 11}}));
            break;
        case Shape::Scissors:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4, 12), 2, 2);
            p.drawEllipse(QPointF(11, 12), 2, 2);
            p.drawLine(QPointF(5, 10), QPointF(11, 1));
            p.drawLine(QPointF(10, 10), QPointF(4, 1));
            break;
        case Shape::Copy:
            p.setBrush(colour);
            p.drawRect(QRectF(1, 1, 8, 10));
            // Overlaps the first sheet between x = 6 and 9 and, being filled and drawn later,
            // looks as if it lies in front.
            p.drawRect(QRectF(6, 5, 8, 10));
            break;
        case Shape::Paste:
            p.drawRect(QRectF(2, 2, 10, 12));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 6, 7, 9));
            break;
        case Shape::Cross:
            p.setPen(QPen(colour, 3));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
            break;
        case Shape::Find:
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(6, 6), 4, 4);
            p.setPen(QPen(colour, 3));
            // Starts at the rim of the lens: at 45 degrees a radius of 4 around (6, 6) reaches
            // about (8.8, 8.8).
            p.drawLine(QPointF(9, 9), QPointF(14, 14));
            break;
        case Shape::Book:
            p.drawRect(QRectF(3, 1, 10, 14));
            p.setBrush(Qt::red);
            p.drawRect(QRectF(9, 1, 2, 8));
            break;
        case Shape::ArrowUp:
        case Shape::ArrowDown:
            arrow(p, shape == Shape::ArrowUp);
            break;
        case Shape::Lock:
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
            p.setBrush(colour);
            p.drawRect(QRectF(3, 7, 10, 8));
            break;
        case Shape::Flag:
            flag(p, colour);
            break;
        case Shape::FlagNext:
        case Shape::FlagPrevious:
            flag(p, colour);
            p.setBrush(Qt::darkGreen);
            // Both triangles span x = 9 to 14 below the pennant; only the side the point faces
            // differs, right for the next flag and left for the previous one.
            p.drawPolygon(shape == Shape::FlagNext ? QPolygonF({{9, 9}, {14, 12}, {9, 15}})
                                                   : QPolygonF({{14, 9}, {9, 12}, {14, 15}}));
            break;
        case Shape::FlagClear:
            flag(p, colour);
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(QPointF(9, 9), QPointF(14, 14));
            p.drawLine(QPointF(14, 9), QPointF(9, 14));
            break;
        case Shape::Branch:
        case Shape::Tree:
            p.setPen(QPen(colour, 2));
            p.drawLine(QPointF(3, 2), QPointF(3, 14));
            p.drawLine(QPointF(3, 6), QPointF(12, 6));
            p.drawLine(QPointF(3, 12), QPointF(12, 12));
            break;
        case Shape::Rename:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1, 4, 14, 8));
            p.setPen(QPen(colour, 1));
            p.drawLine(QPointF(10, 2), QPointF(10, 14));
            break;
        case Shape::Comment:
            p.drawRoundedRect(QRectF(1, 2, 14, 9), 2, 2);
            p.drawPolygon(QPolygonF({{4, 11}, {8, 11}, {4, 15}}));
            break;
        case Shape::Web:
            p.drawEllipse(QPointF(8, 8), 6, 6);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 3, 6);
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
            break;
        case Shape::Sheet:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1, 1, 14, 14));
            p.setPen(colour);
            // k takes 4, 8 and 12, giving rows at those heights and columns at 5, 9 and 13. The
            // next value, 16, would fall outside the frame.
            for (int k = 4; k < 15; k += 4) {
                p.drawLine(QPointF(1, k), QPointF(15, k));
                p.drawLine(QPointF(k + 1, 1), QPointF(k + 1, 15));
            }
            break;
        case Shape::Info:
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(QPointF(8, 7), QPointF(8, 12));
            // A point is as large as the pen is wide, so the width of 2 set above makes this the
            // dot over the stroke.
            p.drawPoint(QPointF(8, 4));
            break;
        case Shape::Graph:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1, 1, 14, 14));
            p.setPen(QPen(colour, 2));
            // A polyline is not filled, so the white background stays visible under the curve.
            // Falling y values, from 12 to 3, make it climb to the right.
            p.drawPolyline(QPolygonF({{2, 12}, {6, 8}, {9, 10}, {14, 3}}));
            break;
        case Shape::Toolbox:
            p.drawRect(QRectF(1, 6, 14, 8));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(5, 3, 6, 3));
            break;
        case Shape::Results:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2, 1, 12, 14));
            for (int y = 4; y < 14; y += 3)
                p.drawLine(QPointF(4, y), QPointF(12, y));
            break;
        case Shape::Diagram:
            p.drawRect(QRectF(1, 1, 5, 5));
            p.drawRect(QRectF(10, 10, 5, 5));
            // The two lines form an elbow from the right side of the upper box to the top of the
            // lower one.
            p.drawLine(QPointF(6, 3), QPointF(12, 3));
            p.drawLine(QPointF(12, 3), QPointF(12, 10));
            break;
        case Shape::Lightning:
            p.drawPolygon(QPolygonF({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}}));
            break;
        case Shape::Play:
            p.drawPolygon(QPolygonF({{4, 2}, {13, 8}, {4, 14}}));
            break;
        case Shape::Script:
            page(p, Qt::white);
            p.setPen(colour);
            // Four lines, at y = 5, 7, 9 and 11, kept within the sheet's sides at x = 3 and 13.
            for (int y = 5; y < 13; y += 2)
                p.drawLine(QPointF(5, y), QPointF(11, y));
            break;
        case Shape::Help:
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("Sans"), 8, QFont::Bold));
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
            break;
        case Shape::Envelope:
            p.drawRect(QRectF(1, 3, 14, 10));
            p.drawPolyline(QPolygonF({{1, 3}, {8, 9}, {15, 3}}));
            break;
        case Shape::Insert:
        case Shape::Remove:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1, 1, 14, 5));
            p.drawRect(QRectF(1, 10, 14, 5));
            p.setPen(QPen(colour, 2));
            p.drawLine(QPointF(4, 8), QPointF(12, 8));
            // The horizontal bar alone reads as a minus; the upright stroke turns it into a plus
            // for Insert.
            if (shape == Shape::Insert)
                p.drawLine(QPointF(8, 5), QPointF(8, 11));
            break;
        case Shape::Tile:
            p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("Sans"), 7, QFont::Bold));
            // Text takes its colour from the pen, hence the switch to white before it. Centring in
            // the full 16 by 16 area keeps wide and narrow letters in the middle of the tile.
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString(initial));
            break;
    }
}

}  // namespace

QIcon Picture(std::int32_t number, std::string_view toolName) {
    // Icons stay here until the program ends, and nothing is evicted. The hash has no lock, so
    // calls must stay on the GUI thread, where QPixmap belongs anyway.
    static QHash<QString, QIcon> drawn;
    const QChar initial = toolName.empty() ? QChar(u'?') : QChar(toolName.front()).toUpper();
    // The initial is part of the key because tiles differ by it: 247 with "open" gives "247O". It
    // is always exactly one character, so number 24 with initial 7 cannot collide with number 247.
    // Shapes that ignore the initial still get one entry for each initial they are asked with.
    const QString key = QString::number(number) + initial;
    if (auto it = drawn.constFind(key); it != drawn.cend())
        return *it;
    // Shape and colour for a number the table does not list; the loop below overwrites both on a
    // match. It runs to the end of the table, so if a number were entered twice the later row
    // would win.
    Shape shape = Shape::Tile;
    QColor colour(0x50, 0x70, 0xa0);
    for (const Drawing& drawing : kDrawings)
        if (drawing.number == number) {
            shape = drawing.shape;
            colour = QColor::fromRgb(drawing.colour);
        }
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before painting; what the shape
    // leaves uncovered then shows the button behind it.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter's life, and with it the painting, before the pixmap is
        // handed to the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, shape, colour, initial);
    }
    QIcon icon(pixmap);
    drawn.insert(key, icon);
    return icon;
}

}  // namespace orvdesk::CommandPictures
