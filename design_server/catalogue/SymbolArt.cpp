#include "SymbolArt.h"

#include <array>
#include <string>

namespace brannoc {
namespace {

using Canvas = SymbolCanvas;

// Families share a colour each so that a toolbar reads at a glance: actives blue and green,
// optics teal, couplers purple, taps navy, powering red.
constexpr Ink kCableInks[8] = {Ink::Blue,    Ink::Aqua, Ink::Green, Ink::Yellow,
                               Ink::Fuchsia, Ink::Red,  Ink::Black, Ink::Grey};

std::string digit(int n) {
    return std::string(1, static_cast<char>('0' + n));
}

// A line running through the symbol from edge to edge, as equipment sits in a cable run.
void thru(Canvas& c, double y, Ink ink = Ink::Black) {
    c.Line({0, y}, {24, y}, 2, ink);
}

void amplifier(Canvas& c, int variant) {
    thru(c, 12);
    c.Polygon({{3, 2}, {3, 22}, {22, 12}}, Ink::Blue);
    if (variant > 0) {
        c.Text({8.5, 12}, digit(variant), Ink::White);
    }
}

void opticalNode(Canvas& c, int) {
    thru(c, 12, Ink::Teal);
    c.Disc({5, 12}, 4.5, Ink::Lime);
    c.Polygon({{9, 3}, {9, 21}, {23, 12}}, Ink::Teal);
}

void receiver(Canvas& c, int) {
    thru(c, 12, Ink::Teal);
    c.Fill({1, 5}, {23, 19}, Ink::Teal);
    c.Text({12, 12}, "RX", Ink::White);
}

// Line extenders: a smaller green triangle; the dual ones carry a second, the "2" models a
// figure.
void lineExtender(Canvas& c, int variant) {
    const bool dual = variant % 2 == 1;
    const bool second = variant >= 2;
    const double tip = second ? 16 : 21;
    if (dual) {
        c.Line({0, 6}, {tip, 6}, 2, Ink::Black);
        c.Line({0, 18}, {tip, 18}, 2, Ink::Black);
        c.Polygon({{2, 1}, {2, 11}, {tip, 6}}, Ink::Green);
        c.Polygon({{2, 13}, {2, 23}, {tip, 18}}, Ink::Green);
    } else {
        thru(c, 12);
        c.Polygon({{4, 5}, {4, 19}, {tip, 12}}, Ink::Green);
    }
    if (second) {
        c.Text({20.5, 12}, "2", Ink::Black);
    }
}

void splitter(Canvas& c, int variant) {
    c.Line({0, 12}, {9, 12}, 2, Ink::Black);
    c.Line({9, 12}, {23, 3}, 2, Ink::Purple);
    c.Line({9, 12}, {23, 21}, 2, Ink::Purple);
    if (variant == 1) {
        c.Line({9, 12}, {23, 12}, 2, Ink::Purple);
    }
    c.Disc({9, 12}, 3.5, Ink::Purple);
}

// A directional coupler: the thru line with the coupled leg leaving at an angle, upward for the
// ordinary symbol and downward for the "down" one.
void coupler(Canvas& c, bool down) {
    const double y = down ? 7 : 17;
    thru(c, y);
    c.Line({11, y}, {22, down ? 22.0 : 2.0}, 2, Ink::Purple);
    c.Fill({6, y - 4}, {16, y + 4}, Ink::Purple);
}

void directionalCoupler(Canvas& c, int) {
    coupler(c, false);
}

void directionalCouplerDown(Canvas& c, int) {
    coupler(c, true);
}

void equalizer(Canvas& c, int) {
    thru(c, 12);
    c.Fill({1, 5}, {23, 19}, Ink::White);
    c.Outline({1, 5}, {23, 19}, 2, Ink::Olive);
    c.Text({12, 12}, "EQ", Ink::Black);
}

void splice(Canvas& c, int) {
    thru(c, 12);
    c.Fill({7, 6}, {17, 18}, Ink::Grey);
    c.Outline({7, 6}, {17, 18}, 2, Ink::Black);
}

void bolt(Canvas& c, Ink ink) {
    c.Polygon({{14, 1}, {6, 13}, {11, 13}, {9, 23}, {18, 10}, {13, 10}, {16, 1}}, ink);
}

void powerInserter(Canvas& c, int) {
    thru(c, 12);
    bolt(c, Ink::Red);
}

void riser(Canvas& c, int) {
    c.Line({4, 22}, {20, 22}, 2, Ink::Black);
    c.Line({12, 22}, {12, 7}, 3, Ink::Maroon);
    c.Polygon({{5, 10}, {12, 1}, {19, 10}}, Ink::Maroon);
}

// Power supplies: a box with the mains wave; standby and non-standby models add an S or N.
void powerSupply(Canvas& c, const char* letter) {
    c.Fill({2, 2}, {22, 22}, Ink::White);
    c.Outline({2, 2}, {22, 22}, 2, Ink::Red);
    const double y = letter ? 8.5 : 12;
    c.Polyline({{4, y}, {6, y - 3}, {9, y - 3}, {12, y}, {15, y + 3}, {18, y + 3}, {20, y}}, 2,
               Ink::Red);
    if (letter) {
        c.Text({12, 16.5}, letter, Ink::Black);
    }
}

void standbySupply(Canvas& c, int) {
    powerSupply(c, "S");
}

void nonStandbySupply(Canvas& c, int) {
    powerSupply(c, "N");
}

void plainSupply(Canvas& c, int) {
    powerSupply(c, nullptr);
}

// Taps: a box on the line with its port count.
void tap(Canvas& c, int variant) {
    thru(c, 12);
    c.Fill({3, 4}, {21, 20}, Ink::Navy);
    c.Text({12, 12}, digit(2 << variant), Ink::White);
}

void user(Canvas& c, int variant) {
    c.Fill({1, 4}, {23, 20}, Ink::White);
    c.Outline({1, 4}, {23, 20}, 2, Ink::Grey);
    c.Text({12, 12}, "U" + digit(variant), Ink::Black);
}

void unknown(Canvas& c, int) {
    c.Fill({3, 1}, {21, 23}, Ink::White);
    c.Outline({3, 1}, {21, 23}, 2, Ink::Grey);
    c.Text({12, 12}, "?", Ink::Red);
}

void fusionSplice(Canvas& c, int) {
    thru(c, 12, Ink::Teal);
    c.Polygon({{12, 4}, {18, 12}, {12, 20}, {6, 12}}, Ink::Red);
}

void mechanicalSplice(Canvas& c, int) {
    thru(c, 12, Ink::Teal);
    c.Outline({6, 6}, {18, 18}, 2, Ink::Black);
    c.Line({10, 6}, {10, 18}, 2, Ink::Black);
    c.Line({14, 6}, {14, 18}, 2, Ink::Black);
}

void terminator(Canvas& c, int) {
    c.Line({0, 12}, {12, 12}, 2, Ink::Black);
    c.Fill({12, 6}, {19, 18}, Ink::Black);
    c.Line({22, 3}, {22, 21}, 2, Ink::Black);
}

void start(Canvas& c, int) {
    c.Line({6, 2}, {6, 23}, 2, Ink::Black);
    c.Polygon({{6, 2}, {22, 7.5}, {6, 13}}, Ink::Green);
}

void floating(Canvas& c, int) {
    c.Line({0, 12}, {12, 12}, 2, Ink::Black);
    c.Ring({17, 12}, 5, 2, Ink::Black);
}

void powerBlock(Canvas& c, int) {
    thru(c, 12);
    bolt(c, Ink::Olive);
    c.Ring({12, 12}, 10, 2, Ink::Red);
    c.Line({5, 5}, {19, 19}, 2, Ink::Red);
}

// Cables: the line in its colour; thicker for the wide (trunk) family, dashed for fibre, and a
// drop ends at a house.
void feederCable(Canvas& c, int colour) {
    c.Line({2, 12}, {22, 12}, 2, kCableInks[colour]);
}

void wideCable(Canvas& c, int colour) {
    c.Line({2, 12}, {22, 12}, 6, kCableInks[colour]);
}

void fiberCable(Canvas& c, int colour) {
    for (const double x : {1.0, 10.0, 19.0}) {
        c.Line({x, 12}, {x + 5, 12}, 3, kCableInks[colour], Canvas::Cap::Flat);
    }
}

void dropCable(Canvas& c, int colour) {
    c.Line({1, 16}, {13, 16}, 2, kCableInks[colour]);
    c.Polygon({{13, 11}, {18.5, 5}, {24, 11}, {24, 22}, {13, 22}}, kCableInks[colour]);
    c.Polyline({{13, 22}, {13, 11}, {18.5, 5}, {24, 11}, {24, 22}, {13, 22}}, 1, Ink::Black);
}

struct Drawing {
    int first;
    int last;
    void (*draw)(Canvas&, int variant);  // variant: the id's place in the range
};

// clang-format off
constexpr std::array kDrawings{
    Drawing{101, 102, splitter},
    Drawing{103, 103, directionalCoupler},
    Drawing{104, 104, equalizer},
    Drawing{105, 105, splice},
    Drawing{106, 106, powerInserter},
    Drawing{107, 107, riser},
    Drawing{108, 108, standbySupply},
    Drawing{109, 109, nonStandbySupply},
    Drawing{110, 110, plainSupply},
    Drawing{111, 113, tap},
    Drawing{114, 117, amplifier},
    Drawing{118, 118, opticalNode},
    Drawing{119, 119, receiver},
    Drawing{120, 123, lineExtender},
    Drawing{125, 134, user},
    Drawing{135, 135, unknown},
    Drawing{136, 136, fusionSplice},
    Drawing{137, 137, mechanicalSplice},
    Drawing{138, 138, terminator},
    Drawing{139, 139, start},
    Drawing{140, 140, floating},
    Drawing{141, 141, powerBlock},
    Drawing{142, 142, directionalCouplerDown},
    Drawing{150, 157, feederCable},
    Drawing{160, 167, wideCable},
    Drawing{170, 177, fiberCable},
    Drawing{180, 187, dropCable},
};
// clang-format on

const Drawing* find(int symbol) {
    for (const auto& drawing : kDrawings) {
        if (symbol >= drawing.first && symbol <= drawing.last) {
            return &drawing;
        }
    }
    return nullptr;
}

}  // namespace

bool SymbolArt::Has(int symbol) {
    return find(symbol) != nullptr;
}

bool SymbolArt::Draw(int symbol, SymbolCanvas& canvas) {
    const Drawing* drawing = find(symbol);
    if (drawing == nullptr) {
        return false;
    }
    drawing->draw(canvas, symbol - drawing->first);
    return true;
}

}  // namespace brannoc
