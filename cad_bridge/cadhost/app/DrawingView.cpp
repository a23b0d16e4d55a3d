/*
 * Paints one drawing from scratch on each paint event and hands left clicks to the host core.
 * Painting reads the core's current view, builds one transform from drawing units to pixels, draws
 * the drawing's own polylines, then each block reference through a second transform placed in
 * front of the first. Nothing is cached and nothing here asks for a repaint, so code that changes
 * the drawing or the view has to call update(). The core and the drawing are held by reference and
 * must outlive the widget.
 */
#include "DrawingView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace welmar::cadhost {

namespace {

QColor colorOf(int number) {
    // The seven named CAD colours; white draws dark on the light background.
    static const QColor colours[] = {Qt::black,       Qt::red,           QColor(200, 170, 0),
                                     Qt::darkGreen,   Qt::darkCyan,      Qt::blue,
                                     Qt::darkMagenta, QColor(30, 30, 30)};
    // Entry 0 only pads the table so that the number is the index: 5 gives blue, while 0 and 8
    // both give the grey.
    return number >= 1 && number <= 7 ? colours[number] : QColor(90, 90, 90);
}

}  // namespace

DrawingView::DrawingView(HostCore& core, const Drawing& drawing, Handle handle, QWidget* parent)
    : QWidget(parent), core_(core), drawing_(drawing), handle_(handle) {
    setObjectName("drawingView");
    // Qt then fills the widget with the palette's Window colour before paintEvent, which clears
    // nothing itself.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(250, 250, 245));
    setPalette(background);
    setMinimumSize(200, 150);
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        core_.Click(handle_, static_cast<int>(event->position().x()),
                    static_cast<int>(event->position().y()));
}

void DrawingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewTransform& view = core_.view();
    // Drawing units to pixels, y upwards.
    QTransform toPixels;
    // The call made last acts on a point first, so this gives x = (x - left) * zoom and y = (top -
    // y) * zoom. With left 10, top 100 and zoom 2, the point (15, 90) lands on pixel (10, 20).
    toPixels.translate(-view.left * view.zoom, view.top * view.zoom);
    toPixels.scale(view.zoom, -view.zoom);

    auto layerColour = [this](const std::string& layerName) {
        const Layer* layer = drawing_.FindLayer(layerName);
        return colorOf(layer ? layer->color : 7);
    };
    auto drawPolyline = [&](const Polyline& polyline, const QTransform& t, const QColor& colour) {
        // Written as i + 1 < size() because size() - 1 would wrap round for an empty polyline.
        for (std::size_t i = 0; i + 1 < polyline.vertices.size(); ++i) {
            const Vertex& a = polyline.vertices[i];
            const Vertex& b = polyline.vertices[i + 1];
            const double width = std::max(a.startWidth, a.endWidth);
            // A width of 0.5 at zoom 4 gives 2 pixels; a width of 0 still gives a visible 1-pixel
            // line.
            QPen pen(colour, std::max(1.0, width * view.zoom));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(t.map(QPointF(a.at.x, a.at.y)), t.map(QPointF(b.at.x, b.at.y)));
        }
    };
    for (const Polyline& polyline : drawing_.polylines)
        drawPolyline(polyline, toPixels, layerColour(polyline.layer));

    for (const Insert& insert : drawing_.inserts) {
        const Block* block = drawing_.FindBlock(insert.block);
        const QColor colour = layerColour(insert.layer);
        // Read from the last call up: the block's base moves to the origin, then comes scaling,
        // rotation and the move to the insertion point. With base (1, 1), scale 2, rotation 90 and
        // insertion at (10, 10), the block point (2, 1) ends at (10, 12).
        QTransform place;
        place.translate(insert.at.x, insert.at.y);
        place.rotate(insert.rotation);
        place.scale(insert.xScale, insert.yScale);
        if (block)
            place.translate(-block->base.x, -block->base.y);
        // In a QTransform product the left operand acts first, so the order cannot be swapped.
        const QTransform t = place * toPixels;
        if (block) {
            for (const Polyline& polyline : block->polylines)
                drawPolyline(polyline, t, colour);
            painter.setPen(QPen(colour, 1.5));
            painter.setBrush(Qt::NoBrush);
            for (const Circle& circle : block->circles) {
                QPainterPath path;
                path.addEllipse(QPointF(circle.centre.x, circle.centre.y), circle.radius,
                                circle.radius);
                // Mapping the path instead of the painter keeps the pen 1.5 pixels wide at any
                // zoom, and unequal scales still turn the circle into an ellipse.
                painter.drawPath(t.map(path));
            }
        }
        // Attribute values where their definitions stand.
        painter.setPen(colour.darker(130));
        QFont font = painter.font();
        for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
            if (insert.attributes[i].value.empty())
                continue;
            QPointF at(insert.at.x, insert.at.y);
            double height = 2;
            // Values pair with definitions by index. One without a definition is drawn at the
            // insertion point with height 2.
            if (block && i < block->attributes.size()) {
                at = QPointF(block->attributes[i].at.x, block->attributes[i].at.y);
                height = block->attributes[i].height;
                at = t.map(at);
            } else {
                at = toPixels.map(at);
            }
            // Height 2.5, yScale 1 and zoom 4 give 10 pixels. The floor of 7 also covers a
            // negative yScale, since setPixelSize needs a positive size.
            font.setPixelSize(std::max(7, static_cast<int>(height * insert.yScale * view.zoom)));
            painter.setFont(font);
            painter.drawText(at, QString::fromStdString(insert.attributes[i].value));
        }
    }
}

}  // namespace welmar::cadhost
