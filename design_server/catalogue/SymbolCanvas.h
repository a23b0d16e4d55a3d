#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "PngWriter.h"

namespace brannoc {

// The sixteen colours the symbol pictures are drawn in, plus the clear background of icons.
enum class Ink : std::uint8_t {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
    Clear,
};

inline constexpr std::array<Rgba, 17> kInkPalette{{
    {0, 0, 0, 255},
    {128, 0, 0, 255},
    {0, 128, 0, 255},
    {128, 128, 0, 255},
    {0, 0, 128, 255},
    {128, 0, 128, 255},
    {0, 128, 128, 255},
    {192, 192, 192, 255},
    {128, 128, 128, 255},
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {255, 255, 0, 255},
    {0, 0, 255, 255},
    {255, 0, 255, 255},
    {0, 255, 255, 255},
    {255, 255, 255, 255},
    {0, 0, 0, 0},
}};

struct Point {
    double x, y;
};

// A small rasterizer for the symbol pictures. Shapes are given on a 24 by 24 design grid and
// drawn onto a square of any size without blending, since the pictures keep to sixteen colours.
// Strokes are snapped to the pixel grid so that thin lines stay one crisp pixel wide at 12
// pixels, and every stroke is at least one pixel wide.
class SymbolCanvas {
  public:
    static constexpr double kGrid = 24.0;

    SymbolCanvas(int size, Ink background);

    int Size() const { return size_; }
    // One palette index (an Ink) per pixel, row by row.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // Round caps join polylines seamlessly; flat ones keep the gaps of dashed lines open.
    enum class Cap { Round, Flat };
    void Line(Point a, Point b, double width, Ink ink, Cap cap = Cap::Round);
    void Polyline(std::initializer_list<Point> points, double width, Ink ink);
    void Outline(Point topLeft, Point bottomRight, double width, Ink ink);
    void Fill(Point topLeft, Point bottomRight, Ink ink);
    void Polygon(std::initializer_list<Point> points, Ink ink);
    void Disc(Point centre, double radius, Ink ink);
    void Ring(Point centre, double radius, double width, Ink ink);
    // Capitals, digits and "?" in a 3 by 5 pixel font, doubled on canvases of 24 pixels and up,
    // centred on `centre`.
    void Text(Point centre, std::string_view text, Ink ink);

  private:
    int strokePixels(double width) const;
    double snap(double design, int strokePixels) const;
    void plot(int x, int y, Ink ink);

    int size_;
    double scale_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace brannoc
