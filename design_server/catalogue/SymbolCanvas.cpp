/*
 * Draws shapes as palette indexes on a square pixel grid. Shapes arrive in design units, are
 * multiplied by scale_, and colour the pixels whose centres they cover; a later shape overwrites
 * an earlier one. Polyline and Outline come down to Line, and Fill to Polygon. After construction
 * plot is the only method that writes pixels, and it clips to the canvas.
 */
#include "SymbolCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brannoc {
namespace {

struct Glyph {
    char ch;
    std::array<std::uint8_t, 5> rows;  // three pixels per row, the leftmost in the high bit
};

// Text looks characters up here by exact match, so lower-case letters and capitals without an
// entry have no glyph.
constexpr std::array kFont{
    Glyph{'0', {0b111, 0b101, 0b101, 0b101, 0b111}},
    Glyph{'1', {0b010, 0b110, 0b010, 0b010, 0b111}},
    Glyph{'2', {0b111, 0b001, 0b111, 0b100, 0b111}},
    Glyph{'3', {0b111, 0b001, 0b111, 0b001, 0b111}},
    Glyph{'4', {0b101, 0b101, 0b111, 0b001, 0b001}},
    Glyph{'5', {0b111, 0b100, 0b111, 0b001, 0b111}},
    Glyph{'6', {0b111, 0b100, 0b111, 0b101, 0b111}},
    Glyph{'7', {0b111, 0b001, 0b001, 0b010, 0b010}},
    Glyph{'8', {0b111, 0b101, 0b111, 0b101, 0b111}},
    Glyph{'9', {0b111, 0b101, 0b111, 0b001, 0b111}},
    Glyph{'E', {0b111, 0b100, 0b110, 0b100, 0b111}},
    Glyph{'N', {0b110, 0b101, 0b101, 0b101, 0b101}},
    Glyph{'Q', {0b111, 0b101, 0b101, 0b110, 0b011}},
    Glyph{'R', {0b110, 0b101, 0b110, 0b101, 0b101}},
    Glyph{'S', {0b011, 0b100, 0b010, 0b001, 0b110}},
    Glyph{'U', {0b101, 0b101, 0b101, 0b101, 0b111}},
    Glyph{'X', {0b101, 0b101, 0b010, 0b101, 0b101}},
    Glyph{'?', {0b111, 0b001, 0b010, 0b000, 0b010}},
};

const Glyph* findGlyph(char ch) {
    for (const auto& glyph : kFont) {
        if (glyph.ch == ch) {
            return &glyph;
        }
    }
    return nullptr;
}

// t is where the pixel centre projects onto the segment, 0 at a and 1 at b. For a segment from (2,
// 5) to (8, 5) the point (9.5, 5) has t = 1.25: a round cap clamps it to b and gives 1.5, a flat
// cap rejects it. When both ends coincide t is 0 and the result is the distance to that point.
double distanceToSegment(double px, double py, Point a, Point b, bool flat) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared : 0;
    if (flat && (t < 0 || t > 1)) {
        // Larger than any stroke's reach, so Line leaves the pixel alone.
        return HUGE_VAL;
    }
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

}  // namespace

SymbolCanvas::SymbolCanvas(int size, Ink background)
    : size_(size),
      scale_(size / kGrid),
      pixels_(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(background)) {}

// A width of 2 becomes 1 pixel on a canvas of 12, 2 on 24 and 3 on 32 (2.67 rounded).
int SymbolCanvas::strokePixels(double width) const {
    return std::max(1, static_cast<int>(std::lround(width * scale_)));
}

// An odd stroke is centred on a pixel centre and an even one on a pixel edge, so that a
// straight stroke covers whole pixels instead of two half-covered rows.
double SymbolCanvas::snap(double design, int strokePixels) const {
    // Design position 12 on a canvas of 16 is 8; a one-pixel stroke moves to 8.5 and fills row 8.
    // On a canvas of 24 it is 12, and a two-pixel stroke stays there and fills rows 11 and 12.
    const double v = design * scale_;
    return strokePixels % 2 == 1 ? std::floor(v) + 0.5 : std::round(v);
}

// Text relies on this clipping, as it works out positions that may lie off the canvas; the other
// shapes visit only pixels on it.
void SymbolCanvas::plot(int x, int y, Ink ink) {
    if (x >= 0 && y >= 0 && x < size_ && y < size_) {
        pixels_[static_cast<std::size_t>(y) * size_ + x] = static_cast<std::uint8_t>(ink);
    }
}

void SymbolCanvas::Line(Point a, Point b, double width, Ink ink, Cap cap) {
    const int stroke = strokePixels(width);
    const Point p{snap(a.x, stroke), snap(a.y, stroke)};
    const Point q{snap(b.x, stroke), snap(b.y, stroke)};
    // The small tolerance keeps pixel centres exactly on the rim inside despite floating-point
    // rounding.
    const double reach = stroke / 2.0 + 1e-9;
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            if (distanceToSegment(x + 0.5, y + 0.5, p, q, cap == Cap::Flat) <= reach) {
                plot(x, y, ink);
            }
        }
    }
}

// Neighbouring segments snap their shared point with the same stroke, so they meet at one
// position. A single point draws nothing.
void SymbolCanvas::Polyline(std::initializer_list<Point> points, double width, Ink ink) {
    for (auto it = points.begin(); it + 1 < points.end(); ++it) {
        Line(*it, *(it + 1), width, ink);
    }
}

// The top left corner is repeated to close the frame. The stroke is centred on the edges, so about
// half of it lies outside the rectangle.
void SymbolCanvas::Outline(Point topLeft, Point bottomRight, double width, Ink ink) {
    const Point topRight{bottomRight.x, topLeft.y};
    const Point bottomLeft{topLeft.x, bottomRight.y};
    Polyline({topLeft, topRight, bottomRight, bottomLeft, topLeft}, width, ink);
}

// Corners are not snapped, unlike those of Outline. A centre exactly on the left or top edge
// counts as inside, one on the right or bottom edge does not: 3 to 21 on a canvas of 12 scales to
// 1.5 to 10.5 and fills pixels 1 to 9.
void SymbolCanvas::Fill(Point topLeft, Point bottomRight, Ink ink) {
    Polygon({topLeft, {bottomRight.x, topLeft.y}, bottomRight, {topLeft.x, bottomRight.y}}, ink);
}

// Even-odd rule, sampled at pixel centres.
void SymbolCanvas::Polygon(std::initializer_list<Point> points, Ink ink) {
    std::vector<Point> scaled;
    for (const Point& point : points) {
        scaled.push_back({point.x * scale_, point.y * scale_});
    }
    for (int y = 0; y < size_; ++y) {
        const double py = y + 0.5;
        for (int x = 0; x < size_; ++x) {
            const double px = x + 0.5;
            bool inside = false;
            // j trails i and starts at the last point, which supplies the closing edge.
            for (std::size_t i = 0, j = scaled.size() - 1; i < scaled.size(); j = i++) {
                const Point& a = scaled[i];
                const Point& b = scaled[j];
                // The first test finds edges that cross this pixel row. It skips horizontal edges,
                // so the division never meets a zero, and its strict comparison counts a shared
                // corner consistently. The second asks whether the crossing lies to the right of
                // the pixel.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            if (inside) {
                plot(x, y, ink);
            }
        }
    }
}

void SymbolCanvas::Disc(Point centre, double radius, Ink ink) {
    // The radius is kept to at least half a pixel so that tiny discs do not shrink away on small
    // canvases.
    const double r = std::max(radius * scale_, 0.5) + 1e-9;
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            if (std::hypot(x + 0.5 - centre.x * scale_, y + 0.5 - centre.y * scale_) <= r) {
                plot(x, y, ink);
            }
        }
    }
}

// The band straddles the radius: radius 5 and width 2 on a canvas of 24 colour centres 4 to 6
// pixels away.
void SymbolCanvas::Ring(Point centre, double radius, double width, Ink ink) {
    const double half = strokePixels(width) / 2.0 + 1e-9;
    const double r = radius * scale_;
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const double d = std::hypot(x + 0.5 - centre.x * scale_, y + 0.5 - centre.y * scale_);
            if (std::abs(d - r) <= half) {
                plot(x, y, ink);
            }
        }
    }
}

void SymbolCanvas::Text(Point centre, std::string_view text, Ink ink) {
    const int k = size_ >= 24 ? 2 : 1;
    // Each character takes three columns and a gap, with no gap after the last: two characters at
    // k = 2 are 2 * 8 - 2 = 14 pixels wide.
    const int width = static_cast<int>(text.size()) * 4 * k - k;
    const int height = 5 * k;
    const int left = static_cast<int>(std::lround(centre.x * scale_ - width / 2.0));
    const int top = static_cast<int>(std::lround(centre.y * scale_ - height / 2.0));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = findGlyph(text[i]);
        if (glyph == nullptr) {
            // A character without a glyph still takes up its cell, because positions follow from
            // i.
            continue;
        }
        const int glyphLeft = left + static_cast<int>(i) * 4 * k;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Column 0 is the leftmost pixel and reads bit 2.
                if ((glyph->rows[row] >> (2 - column)) & 1u) {
                    for (int dy = 0; dy < k; ++dy) {
                        for (int dx = 0; dx < k; ++dx) {
                            plot(glyphLeft + column * k + dx, top + row * k + dy, ink);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace brannoc
