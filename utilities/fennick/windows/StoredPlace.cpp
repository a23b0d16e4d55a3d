#include "StoredPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>

#include "UtilitiesServer.h"

namespace fennick {

QPoint StoredPlace(int leftTwips, int topTwips) {
    const UtilitiesServer& server = UtilitiesServer::Instance();
    const int tx = server.ScreenTwipsX();
    const int ty = server.ScreenTwipsY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
    if (leftTwips > 0 && leftTwips < pixels.width() * tx && topTwips > 0 &&
        topTwips < pixels.height() * ty) {
        return {leftTwips / tx, topTwips / ty};
    }
    return {0, 0};
}

}  // namespace fennick
