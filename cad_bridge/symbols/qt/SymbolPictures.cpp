/*
 * Draws the toolbar and palette pictures in code from a table of glyphs, each a shape, a colour
 * and a short label. A picture number leads to a command key or tool name and the key to a glyph,
 * which one routine draws into a 16 x 16 square; palettes take their keys from their cells and
 * scale that square up. Finished images are kept by number, and the pixmap functions make their
 * white transparent for buttons.
 */
#include "SymbolPictures.h"

#include <QBitmap>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <string_view>
#include <unordered_map>

#include "symbols/PaletteTable.h"
#include "symbols/SymbolButtonTable.h"
#include "symbols/SymbolTool.h"

namespace welmar {
namespace {

// DrawGlyph has a case for each of these and no default, so a shape added here without a case
// there would draw nothing.
enum class Shape {
    Line,     // a drawn line: strand, trench, cables
    Road,     // two parallel edges
    Unpaved,  // two dashed edges
    Offset,   // a line with a measure tick
    Rail,     // a track with ties
    Shield,   // a highway shield with its label
    Limit,    // a dash-dot boundary
    Name,     // a text label
    House,
    Box,       // a rectangle with its label
    Circle,    // a ring with its label
    Disc,      // a filled circle with its label
    Triangle,  // an amplifier pointing right, with its label
    Arrow,     // a guy or leader
    Anchor,    // an anchor: a ring pulled by an arrow
    Tree,
    DataBlock,  // a block of text lines with its number
    Diamond,
    Ground,
    Question,
    Folder,
};

// One row of the glyph table. An empty label draws no text, and the shapes Road, Unpaved, Rail,
// Limit, Ground, Question and Folder ignore the label altogether.
struct Glyph {
    std::string_view key;  // the command key drawn, or the toolbar tool's name
    Shape shape;
    QRgb colour;  // 0: the ink of the picture (dark on buttons, white on palettes)
    const char* label;
};

// Zero cannot clash with the colours below, since those are opaque and carry 0xFF in their top
// byte.
constexpr QRgb Ink = 0;
constexpr QRgb Red = 0xFFC00000;
constexpr QRgb Blue = 0xFF0040C0;
constexpr QRgb Green = 0xFF008000;
constexpr QRgb Brown = 0xFF806000;
constexpr QRgb Cyan = 0xFF0090A0;
constexpr QRgb Orange = 0xFFD06000;
constexpr QRgb Magenta = 0xFFA000A0;
constexpr QRgb Grey = 0xFF707070;

// clang-format off
constexpr Glyph kGlyphs[] = {
    // Base map
    {"ORV_BaseRoadS", Shape::Line, Ink, ""}, {"ORV_BaseDirtS", Shape::Line, Brown, ""},
    {"ORV_BaseOffS", Shape::Offset, Ink, "1"}, {"ORV_BaseOffSF", Shape::Offset, Ink, "2"},
    {"ORV_BaseRoadD", Shape::Road, Ink, ""}, {"ORV_BaseDirtD", Shape::Unpaved, Brown, ""},
    {"ORV_BaseRName", Shape::Name, Ink, "Rd"}, {"ORV_BaseRRTrk", Shape::Rail, Ink, ""},
    {"ORV_BaseRRName", Shape::Name, Ink, "RR"}, {"ORV_BaseUSHw", Shape::Shield, Blue, "US"},
    {"ORV_BaseIHw", Shape::Shield, Red, "I"}, {"ORV_BaseStRd", Shape::Circle, Green, "S"},
    {"ORV_BaseCtRd", Shape::Box, Brown, "C"}, {"ORV_BaseLot", Shape::Limit, Grey, ""},
    {"ORV_BaseWater", Shape::Limit, Blue, ""}, {"ORV_BaseWName", Shape::Name, Blue, "W"},
    {"ORV_BaseCity", Shape::Limit, Red, ""}, {"ORV_BaseCName", Shape::Name, Red, "Ci"},
    {"ORV_BaseCo", Shape::Limit, Magenta, ""}, {"ORV_BaseCoName", Shape::Name, Magenta, "Co"},
    {"ORV_BaseSt", Shape::Limit, Green, ""}, {"ORV_BaseStName", Shape::Name, Green, "St"},
    {"ORV_BaseFran", Shape::Limit, Orange, ""}, {"ORV_BaseFrName", Shape::Name, Orange, "Fr"},
    {"ORV_BaseHse", Shape::House, Ink, ""}, {"ORV_BaseHse2", Shape::House, Ink, "2"},
    {"ORV_BaseApt", Shape::Box, Ink, "Ap"}, {"ORV_BaseBldg", Shape::Box, Ink, ""},
    {"ORV_BaseSchl", Shape::Box, Ink, "Sc"}, {"ORV_BaseChch", Shape::Box, Ink, "+"},
    {"ORV_BaseAirp", Shape::Box, Ink, "Ai"}, {"ORV_BaseHspt", Shape::Box, Red, "H"},
    {"ORV_BaseCem", Shape::Box, Grey, "Ce"},
    // Strand and trench lines
    {"ORV_SStrand", Shape::Line, Ink, ""}, {"ORV_SSOff", Shape::Offset, Ink, "S"},
    {"ORV_STrench", Shape::Unpaved, Ink, ""}, {"ORV_STOff", Shape::Offset, Brown, "T"},
    {"ORV_SCon", Shape::Road, Grey, ""}, {"ORV_SPowBdry", Shape::Limit, Red, ""},
    // Aerial plant
    {"ORV_ATelPole", Shape::Circle, Ink, "T"}, {"ORV_APowPole", Shape::Circle, Red, "P"},
    {"ORV_AJPole", Shape::Circle, Ink, "J"}, {"ORV_ACPole", Shape::Circle, Blue, "C"},
    {"ORV_ATransF", Shape::Box, Red, "Tr"}, {"ORV_ALPole", Shape::Circle, Orange, "L"},
    {"ORV_AStlPole", Shape::Disc, Grey, "S"}, {"ORV_AConPole", Shape::Disc, Ink, "C"},
    {"ORV_APuPole", Shape::Circle, Ink, "Pu"}, {"ORV_APoleNum", Shape::Name, Ink, "#"},
    {"ORV_AHCnt1", Shape::Name, Ink, "12"}, {"ORV_AHCnto", Shape::Circle, Ink, "12"},
    {"ORV_ACommCnt", Shape::Name, Ink, "C2"}, {"ORV_AInstCnt", Shape::Name, Ink, "I1"},
    {"ORV_AAMeas", Shape::Name, Ink, "150"}, {"ORV_AGMeas", Shape::Name, Green, "35"},
    {"ORV_ASMeas", Shape::Name, Blue, "90"}, {"ORV_ARMeas", Shape::Name, Grey, "(40)"},
    {"ORV_AExtArm", Shape::Arrow, Ink, "E"}, {"ORV_APPGuy", Shape::Arrow, Green, "PP"},
    // Anchors and guys
    {"ORV_AnAnch1", Shape::Anchor, Ink, ""}, {"ORV_AnAPr1", Shape::Anchor, Grey, "P"},
    {"ORV_AnAnch2", Shape::Anchor, Ink, "2"}, {"ORV_AnAPr2", Shape::Anchor, Grey, "P2"},
    {"ORV_AnAnch3", Shape::Anchor, Ink, "3"}, {"ORV_AnSWGuy", Shape::Arrow, Ink, "SW"},
    {"ORV_AnSWGPr", Shape::Arrow, Grey, "SW"}, {"ORV_AnTree", Shape::Tree, Green, ""},
    {"ORV_AnTreeA", Shape::Tree, Green, "A"}, {"ORV_AnRock", Shape::Diamond, Grey, ""},
    {"ORV_AnRockA", Shape::Diamond, Grey, "A"}, {"ORV_AnBldg", Shape::Box, Grey, ""},
    {"ORV_AnBldgA", Shape::Box, Grey, "A"}, {"ORV_AnAnchTyp", Shape::Anchor, Ink, "T"},
    {"ORV_AnOHGuy", Shape::Arrow, Ink, "OH"}, {"ORV_AnPPGuy", Shape::Arrow, Ink, "PP"},
    // Underground plant
    {"ORV_UGPed", Shape::Box, Ink, ""}, {"ORV_UGPedTyp", Shape::Box, Ink, "T"},
    {"ORV_UGPedV", Shape::Triangle, Ink, ""}, {"ORV_UGPedNum", Shape::Name, Ink, "P#"},
    {"ORV_UGVault", Shape::Box, Grey, "V"}, {"ORV_UGLckBox", Shape::Box, Brown, "LB"},
    {"ORV_UGManHole", Shape::Circle, Grey, "MH"}, {"ORV_UGRiser", Shape::Disc, Ink, "R"},
    {"ORV_UGRMeas", Shape::Disc, Ink, "RM"}, {"ORV_UGHCnt1", Shape::Name, Brown, "12"},
    {"ORV_UGHCnto", Shape::Circle, Brown, "12"}, {"ORV_UGCommCnt", Shape::Name, Brown, "C2"},
    {"ORV_UGInstCnt", Shape::Name, Brown, "I1"}, {"ORV_UGUGMeas", Shape::Name, Brown, "150"},
    {"ORV_UGConMeas", Shape::Name, Grey, "C90"}, {"ORV_UGRefMeas", Shape::Name, Grey, "(40)"},
    // Cables and design lines
    {"ORV_SFeed1", Shape::Line, Blue, "1"}, {"ORV_SFeed2", Shape::Line, Blue, "2"},
    {"ORV_SFeed3", Shape::Line, Blue, "3"}, {"ORV_STrk1", Shape::Line, Red, "1"},
    {"ORV_STrk2", Shape::Line, Red, "2"}, {"ORV_STrk3", Shape::Line, Red, "3"},
    {"ORV_SFiber", Shape::Line, Orange, "F"}, {"ORV_SFibCnt", Shape::Name, Orange, "48F"},
    {"ORV_FFibCnt", Shape::Name, Orange, "48F"}, {"ORV_FFig8", Shape::Name, Orange, "8"},
    // Distribution plant
    {"ORV_DLE1", Shape::Triangle, Blue, "1"}, {"ORV_DLE12", Shape::Triangle, Blue, "1'"},
    {"ORV_DLE2", Shape::Triangle, Blue, "2"}, {"ORV_DLE22", Shape::Triangle, Blue, "2'"},
    {"ORV_DSplit", Shape::Disc, Blue, "2"}, {"ORV_DSplit3", Shape::Disc, Blue, "3"},
    {"ORV_DDC1", Shape::Diamond, Blue, ""}, {"ORV_DDC2", Shape::Diamond, Blue, "2"},
    {"ORV_DLTerm", Shape::Box, Blue, "T"}, {"ORV_DTermTap", Shape::Box, Blue, "TT"},
    {"ORV_DHotDot", Shape::Disc, Red, ""}, {"ORV_DDCVal", Shape::Name, Blue, "-8"},
    {"ORV_DEQ1", Shape::Box, Blue, "EQ"}, {"ORV_DEQ2", Shape::Box, Blue, "E2"},
    {"ORV_DSSpice", Shape::Circle, Blue, "S"}, {"ORV_DBSplice", Shape::Box, Blue, "BS"},
    {"ORV_DCblLen", Shape::Name, Blue, "125"}, {"ORV_DLevel", Shape::Name, Blue, "dB"},
    {"ORV_DHotTap", Shape::Box, Red, "HT"}, {"ORV_DSigArw", Shape::Arrow, Blue, ""},
    {"ORV_DDataB", Shape::DataBlock, Blue, ""},
    // Main plant
    {"ORV_TAmp", Shape::Triangle, Red, ""}, {"ORV_TAmp1", Shape::Triangle, Red, "1"},
    {"ORV_TAmp2", Shape::Triangle, Red, "2"}, {"ORV_TAmp3", Shape::Triangle, Red, "3"},
    {"ORV_TSplit", Shape::Disc, Red, "2"}, {"ORV_TSplit3", Shape::Disc, Red, "3"},
    {"ORV_TDC1", Shape::Diamond, Red, ""}, {"ORV_TDC2", Shape::Diamond, Red, "2"},
    {"ORV_TLineTerm", Shape::Box, Red, "T"}, {"ORV_TSigArw", Shape::Arrow, Red, ""},
    {"ORV_THotDot", Shape::Disc, Orange, ""}, {"ORV_TDCVal", Shape::Name, Red, "-8"},
    {"ORV_TCblLen", Shape::Name, Red, "125"}, {"ORV_TLevel", Shape::Name, Red, "dB"},
    {"ORV_TSSplice", Shape::Circle, Red, "S"}, {"ORV_TBSplice", Shape::Box, Red, "BS"},
    {"ORV_TDataB", Shape::DataBlock, Red, ""},
    // Fiber
    {"ORV_FOptTrans", Shape::Triangle, Orange, "Tx"}, {"ORV_FOptRcvr", Shape::Box, Orange, "Rx"},
    {"ORV_FOptRcvr2", Shape::Box, Orange, "R2"}, {"ORV_FFusSplc", Shape::Circle, Orange, "FS"},
    {"ORV_FMechSplc", Shape::Box, Orange, "MS"}, {"ORV_FSigArw", Shape::Arrow, Orange, ""},
    // Power and utility
    {"ORV_PPInsert", Shape::Box, Magenta, "PI"}, {"ORV_PPowSup", Shape::Box, Magenta, "PS"},
    {"ORV_PStandby", Shape::Box, Magenta, "SB"}, {"ORV_PNStdby", Shape::Box, Magenta, "NS"},
    {"ORV_PPBlock", Shape::DataBlock, Magenta, "P"}, {"ORV_PGround", Shape::Ground, Ink, ""},
    {"ORV_PHE", Shape::House, Magenta, "HE"}, {"ORV_PHub", Shape::Circle, Magenta, "Hb"},
    {"ORV_PTower", Shape::Triangle, Magenta, "Tw"}, {"ORV_UtilLeader", Shape::Arrow, Ink, ""},
    // The toolbar's own tools
    {"ShowBase", Shape::Box, Ink, "B"}, {"ShowStrand", Shape::Box, Ink, "S"},
    {"ShowDesign", Shape::Box, Ink, "D"}, {"ShowProject", Shape::DataBlock, Ink, ""},
    {"SymbolMenu", Shape::Diamond, Blue, "..."}, {"Help", Shape::Question, Blue, ""},
    {"Open", Shape::Folder, Brown, ""},
};
// clang-format on

// The toolbar's own tools have no command key: they are found by their pictures' numbers.
constexpr std::pair<std::int32_t, std::string_view> kToolPictures[] = {
    {229, "ShowBase"},   {230, "ShowStrand"}, {231, "ShowDesign"}, {232, "ShowProject"},
    {233, "SymbolMenu"}, {234, "Help"},       {235, "Open"},
};

// Searches the table in order for the exact key. A numbered data block key such as ORV_DDataB3 is
// not in the table, so it is cut to its first 10 characters and looked up again as ORV_DDataB.
// Both shortened keys must stay in the table: without its row a shortened key would still match
// the prefix test and the recursion would not end.
const Glyph* FindGlyph(std::string_view key) {
    for (const Glyph& glyph : kGlyphs)
        if (glyph.key == key)
            return &glyph;
    // The seven data blocks of a kind share a drawing, told apart by their number.
    if (key.rfind("ORV_DDataB", 0) == 0 || key.rfind("ORV_TDataB", 0) == 0)
        return FindGlyph(key.substr(0, 10));
    // Null means the key has no drawing; callers turn that into a null image or leave the cell
    // black.
    return nullptr;
}

// The number a data block key ends with, drawn into its block.
QString DataBlockNumber(std::string_view key) {
    // Both data block prefixes are 10 characters long, so ORV_DDataB3 gives 3 and the bare
    // ORV_DDataB gives an empty string.
    return key.size() > 10 ? QString::fromLatin1(key.data() + 10, int(key.size() - 10)) : QString();
}

// Turns a picture number into the key of its glyph. The toolbar's own tools are tried first, then
// the button rows in the order listed, and the first match wins.
std::string_view KeyOfPicture(std::int32_t resId) {
    for (const auto& [id, key] : kToolPictures)
        if (id == resId)
            return key;
    for (const auto rows :
         {BaseRows(), StrandRows(), DesignCableRows(), DesignDataBlockRows(), DesignPowerRows()})
        for (const ButtonRow& row : rows)
            if (row.picture == resId)
                return row.code;
    // An empty key tells DrawToolbarPicture that no button or tool has this number.
    return {};
}

// Draws a glyph into the 16 x 16 square at the painter's origin.
void DrawGlyph(QPainter& p, const Glyph& glyph, std::string_view key, const QColor& ink) {
    // On a palette's black the colours are lightened to stay readable.
    QColor colour = glyph.colour == Ink ? ink : QColor::fromRgba(glyph.colour);
    // The ink's lightness tells a palette from a button: white is 255, the buttons' 0x10 grey is
    // 16. Glyphs in the ink colour are left alone because the ink already suits its background.
    if (glyph.colour != Ink && ink.lightness() > 128)
        colour = colour.lighter(170);
    // The label decides the font size below, so it must be final before the font is set up.
    QString label = QString::fromLatin1(glyph.label);
    if (glyph.shape == Shape::DataBlock && label.isEmpty())
        label = DataBlockNumber(key);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Pen, brush and font are set afresh for each glyph, because several cases below leave them
    // changed.
    QPen pen(colour, 1.2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QFont font = p.font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    // Labels of three or more characters, such as 125, get 5 px letters to fit the small square;
    // shorter ones get 7 px.
    font.setPixelSize(label.size() > 2 ? 5 : 7);
    font.setBold(true);
    p.setFont(font);
    const QRectF square(0, 0, 16, 16);
    // Draws the label centred in the given rectangle, in a colour that may differ from the
    // outline's, then puts the shape's pen back for any strokes that follow.
    const auto text = [&](const QRectF& r, const QColor& c) {
        if (label.isEmpty())
            return;
        p.setPen(c);
        p.drawText(r, Qt::AlignCenter, label);
        p.setPen(pen);
    };
    switch (glyph.shape) {
        case Shape::Line:
            // Thicker than the shared pen, and low in the square so that a label has the 9 px
            // above it.
            p.setPen(QPen(colour, 2.0));
            p.drawLine(QPointF(1, 11), QPointF(15, 11));
            p.setPen(pen);
            text(QRectF(0, 0, 16, 9), colour);
            break;
        case Shape::Road:
        case Shape::Unpaved:
            // Solid or dashed edges are the only difference between the two shapes.
            pen.setStyle(glyph.shape == Shape::Road ? Qt::SolidLine : Qt::DashLine);
            p.setPen(pen);
            p.drawLine(QPointF(1, 4.5), QPointF(15, 4.5));
            p.drawLine(QPointF(1, 11.5), QPointF(15, 11.5));
            break;
        case Shape::Offset:
            p.drawLine(QPointF(1, 13), QPointF(15, 13));
            // The measure tick: an upright from the line to y 6 with two short strokes as its
            // arrowhead, leaving the right side to the label.
            p.drawLine(QPointF(4, 13), QPointF(4, 6));
            p.drawLine(QPointF(2.5, 7.5), QPointF(4, 6));
            p.drawLine(QPointF(5.5, 7.5), QPointF(4, 6));
            text(QRectF(6, 1, 10, 10), colour);
            break;
        case Shape::Rail:
            p.drawLine(QPointF(1, 6), QPointF(15, 6));
            p.drawLine(QPointF(1, 10), QPointF(15, 10));
            // Five ties, at x 2.5, 5.5, 8.5, 11.5 and 14.5, each reaching 2 px beyond both rails.
            for (qreal x = 2.5; x < 15; x += 3)
                p.drawLine(QPointF(x, 4), QPointF(x, 12));
            break;
        case Shape::Shield: {
            QPainterPath path;
            path.moveTo(2, 2);
            path.lineTo(14, 2);
            path.lineTo(14, 9);
            // The two curves mirror each other and meet in the shield's point at (8, 15).
            path.quadTo(14, 13, 8, 15);
            path.quadTo(2, 13, 2, 9);
            path.closeSubpath();
            p.setBrush(colour);
            p.drawPath(path);
            text(QRectF(2, 2, 12, 10), Qt::white);
            break;
        }
        case Shape::Limit: {
            QPen dashed(colour, 1.5, Qt::DashDotLine);
            p.setPen(dashed);
            p.drawLine(QPointF(0, 8), QPointF(16, 8));
            break;
        }
        case Shape::Name: {
            // The text is the whole drawing here, so it is set larger than a label: 9 px for up to
            // two characters, 6 px for longer ones such as 150.
            QFont big = font;
            big.setPixelSize(label.size() > 2 ? 6 : 9);
            p.setFont(big);
            text(square, colour);
            break;
        }
        case Shape::House: {
            // The roof's peak is at (8, 3) and the walls start at y 8, which is where the label's
            // rectangle begins.
            QPolygonF house{{3, 8}, {8, 3}, {13, 8}, {13, 14}, {3, 14}};
            p.drawPolygon(house);
            text(QRectF(3, 8, 10, 6), colour);
            break;
        }
        case Shape::Box:
            p.drawRect(QRectF(2, 3, 12, 10));
            text(QRectF(2, 3, 12, 10), colour);
            break;
        case Shape::Circle:
            p.drawEllipse(QRectF(2, 2, 12, 12));
            text(QRectF(2, 2, 12, 12), colour);
            break;
        case Shape::Disc:
            p.setBrush(colour);
            p.drawEllipse(QRectF(2, 2, 12, 12));
            text(QRectF(2, 2, 12, 12), Qt::white);
            break;
        case Shape::Triangle:
            p.drawPolygon(QPolygonF{{2, 2}, {14, 8}, {2, 14}});
            text(QRectF(2, 4, 8, 8), colour);
            break;
        case Shape::Arrow:
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
            p.setBrush(colour);
            // The head is filled and has its tip on the shaft's end at (14, 2).
            p.drawPolygon(QPolygonF{{14, 2}, {9, 3.5}, {12.5, 7}});
            p.setBrush(Qt::NoBrush);
            text(QRectF(0, 8, 9, 8), colour);
            break;
        case Shape::Anchor:
            // The ring sits at the lower right; the shaft runs from it to (2, 2), where two
            // strokes along the edges form an open arrowhead.
            p.drawEllipse(QRectF(9, 9, 5, 5));
            p.drawLine(QPointF(2, 2), QPointF(9.5, 9.5));
            p.drawLine(QPointF(2, 2), QPointF(6, 2));
            p.drawLine(QPointF(2, 2), QPointF(2, 6));
            text(QRectF(8, 0, 8, 8), colour);
            break;
        case Shape::Tree:
            p.setBrush(colour);
            p.drawEllipse(QRectF(3, 1, 10, 10));
            // The trunk has a fixed brown whatever the glyph's colour, so the shared pen is put
            // back after it.
            p.setPen(QPen(QColor(0x80, 0x50, 0x20), 2));
            p.drawLine(QPointF(8, 11), QPointF(8, 15));
            p.setPen(pen);
            text(QRectF(3, 1, 10, 10), Qt::white);
            break;
        case Shape::DataBlock:
            p.drawRect(QRectF(1.5, 2.5, 13, 11));
            // Three text lines, at y 5.5, 8 and 10.5; the next would be at 13, which the condition
            // excludes. With a label they end at x 9 instead of 13 to leave it room on the right.
            for (qreal y = 5.5; y < 13; y += 2.5)
                p.drawLine(QPointF(3, y), QPointF(label.isEmpty() ? 13 : 9, y));
            text(QRectF(8, 3, 7, 10), colour);
            break;
        case Shape::Diamond:
            p.drawPolygon(QPolygonF{{8, 1}, {15, 8}, {8, 15}, {1, 8}});
            text(QRectF(3, 3, 10, 10), colour);
            break;
        case Shape::Ground:
            // The lead runs down to three bars that shrink from 12 to 7 to 3 px.
            p.drawLine(QPointF(8, 1), QPointF(8, 8));
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
            p.drawLine(QPointF(4.5, 11), QPointF(11.5, 11));
            p.drawLine(QPointF(6.5, 14), QPointF(9.5, 14));
            break;
        case Shape::Question: {
            QFont big = font;
            // The question mark fills the square, so it needs a size of its own and is drawn
            // directly instead of as a label.
            big.setPixelSize(13);
            p.setFont(big);
            p.drawText(square, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case Shape::Folder:
            // The fill is fixed; only the outline follows the glyph's colour.
            p.setBrush(QColor(0xE0, 0xC0, 0x60));
            p.drawPolygon(QPolygonF{{1, 4}, {6, 4}, {7, 5.5}, {15, 5.5}, {15, 14}, {1, 14}});
            break;
    }
}

// Gives a 16 x 16 button picture, or a null image when the number has no key or the key has no
// glyph.
QImage DrawToolbarPicture(std::int32_t resId) {
    const std::string_view key = KeyOfPicture(resId);
    const Glyph* glyph = key.empty() ? nullptr : FindGlyph(key);
    if (!glyph)
        return {};
    QImage image(16, 16, QImage::Format_RGB32);
    // The background must be exactly white, because MaskWhite later makes that one colour
    // transparent.
    image.fill(Qt::white);
    QPainter p(&image);
    // The ink is dark enough, at lightness 16, for DrawGlyph to keep the table's colours as they
    // are.
    DrawGlyph(p, *glyph, key, QColor(0x10, 0x10, 0x10));
    return image;
}

// Gives the whole picture of one palette, or a null image when the number belongs to none.
QImage DrawPalettePicture(std::int32_t resId) {
    // Palettes count from 1 and their pictures from 90, so picture 94 is palette 5, found at index
    // 4.
    const int number = resId - 89;
    if (number < 1 || number > kPaletteCount)
        return {};
    const Palette& palette = Palettes()[number - 1];
    // Four column pitches of 51 by five row pitches of 34.
    QImage image(204, 170, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // The bands lie on the lines between the cells, which belong to no cell.
    p.setPen(Qt::white);
    // The offset 3 and the pitch 51 match the hit test in PaintPalette, which leaves out exactly
    // the pixels under a band: with x 54 no column is found, with x 55 the second is. Both places
    // must change together. For four columns the last band falls at x 207, outside the image, and
    // is clipped.
    for (int c = 0; c <= kPaletteColumns; ++c)
        p.drawLine(51 * c + 3, 0, 51 * c + 3, image.height());
    // The rows follow the same hit test with a pitch of 34, giving bands at y 3, 37, 71 and so on.
    for (int r = 0; r <= kPaletteRows; ++r)
        p.drawLine(0, 34 * r + 3, image.width(), 34 * r + 3);
    for (int r = 0; r < kPaletteRows; ++r) {
        for (int c = 0; c < kPaletteColumns; ++c) {
            // Cells are indexed row first and from 0, while PaintPalette counts from 1: rows[1][2]
            // is drawn where it finds column 3, row 2.
            const PaletteCell& cell = palette.rows[r][c];
            // An empty cell and a code without a glyph both stay black.
            const Glyph* glyph = cell.code.empty() ? nullptr : FindGlyph(cell.code);
            if (!glyph)
                continue;
            // The state is saved for each cell, as the offsets and scales would otherwise add up.
            // The glyph becomes 30 px wide and is centred: 25 and 16.5 are half the cell, 15 is
            // half the glyph. In the second column the cell starts at x 55 and its glyph at 51 + 4
            // + 25 - 15 = 65.
            p.save();
            // Cell (c, r) spans 50 x 33 px from one pixel past its top-left band.
            p.translate(51 * c + 4 + 25 - 15, 34 * r + 4 + 16.5 - 15);
            // Comes after the translation, whose offsets are in picture pixels and must not be
            // scaled. Pen widths grow as well: 1.2 becomes 2.25.
            p.scale(30.0 / 16, 30.0 / 16);
            DrawGlyph(p, *glyph, cell.code, Qt::white);
            p.restore();
        }
    }
    return image;
}

}  // namespace

// Looks the picture up by number and draws it only the first time. Null images are kept too, so a
// number without a picture is searched for once. The cache is shared by all callers without a lock
// and nothing here empties it, so calls must not overlap on different threads.
QImage BridgePicture(std::int32_t resId) {
    static QHash<std::int32_t, QImage> cache;
    if (const auto found = cache.constFind(resId); found != cache.constEnd())
        return *found;
    // Numbers 90 to 99 go to the palettes alone; they are not tried as toolbar pictures when no
    // palette has them.
    QImage image =
        resId >= 90 && resId <= 99 ? DrawPalettePicture(resId) : DrawToolbarPicture(resId);
    cache.insert(resId, image);
    // QImage shares its pixels until one side writes, so the copy is cheap and a caller who paints
    // on it leaves the cached picture unchanged.
    return image;
}

// Works by colour and not by place: pure white inside a shape, such as the letters on a shield,
// becomes transparent along with the background. Edge pixels that antialiasing has blended with
// white are no longer pure white and stay opaque.
QPixmap MaskWhite(const QImage& image) {
    // A null image gives a null pixmap, so callers can pass on a failed lookup unchecked.
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return pixmap;
}

// Only the image is cached; the pixmap and its mask are made again on each call.
QPixmap ToolbarPixmap(std::int32_t resId) {
    return MaskWhite(BridgePicture(resId));
}

// A resource number takes precedence over PNG data when a tool has both; 0 stands for no number.
QPixmap SymbolToolPixmap(const SymbolTool& tool) {
    if (tool.pictureResource != 0)
        return ToolbarPixmap(tool.pictureResource);
    if (tool.picturePng.empty())
        return {};
    QImage image;
    // Data that cannot be read as PNG leaves the image null, and the result is then a null pixmap.
    image.loadFromData(tool.picturePng.data(), int(tool.picturePng.size()), "PNG");
    return MaskWhite(image);
}

}  // namespace welmar
