/*
 * Keeps one splash window for the process and paints a fixed picture in it. The window is made on
 * the first ShowSplash, cut to the band's outline and centred; its picture is drawn once in the
 * constructor, so a paint event just copies pixels. ShowSplash, Current and UnloadSplash share a
 * single guarded pointer, which decides whether a window is made, reused or released.
 */
#include "windows/frame/SplashWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace orvdesk {

namespace {

// A QPointer turns null by itself when its widget is destroyed, so a splash deleted along with its
// owner window leaves no dangling pointer here, and the next ShowSplash makes a new one.
QPointer<SplashWindow>& instance() {
    static QPointer<SplashWindow> splash;
    return splash;
}

constexpr int kSplashWidth = 400;
constexpr int kSplashHeight = 150;

}  // namespace

SplashWindow::SplashWindow() {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::WaitCursor);
    setFixedSize(kSplashWidth, kSplashHeight);
    setMask(Shape());
    picture_ = Picture();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With an available area of 1920 x 1080 at the origin the centres are (959, 539) and (199,
        // 74), so the window goes to (760, 465).
        move(area.center() - rect().center());
    }
}

SplashWindow* SplashWindow::ShowSplash(QWidget* owner) {
    auto& splash = instance();
    if (!splash)
        splash = new SplashWindow;
    if (splash->parentWidget() != owner) {
        // setParent hides the widget and moves it to (0, 0) in its new parent, so the place is
        // saved and put back, and show() has to follow. The flags are passed again because
        // setParent without them would drop the splash's window type.
        const QPoint place = splash->pos();
        splash->setParent(owner, splash->windowFlags());
        splash->move(place);
    }
    splash->show();
    splash->raise();
    splash->repaint();
    return splash;
}

SplashWindow* SplashWindow::Current() {
    return instance();
}

void SplashWindow::UnloadSplash() {
    if (auto& splash = instance()) {
        splash->hide();
        // The window system may still be activating the splash when the main window unloads it
        // from its own activation; deleting it there pulls it from under that call.
        splash->deleteLater();
        // Cleared at once, since the deferred deletion would leave the old window in the pointer
        // for a while: Current() gives null from here on, and ShowSplash makes a fresh window.
        splash.clear();
    }
}

QRegion SplashWindow::Shape() {
    return QRegion(0, 0, 200, 150, QRegion::Ellipse)
        .united(QRegion(200, 0, 200, 150, QRegion::Ellipse))
        .united(QRegion(100, 0, 200, 150));
}

QPixmap SplashWindow::Picture() {
    QPixmap picture(kSplashWidth, kSplashHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, kSplashHeight);
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(6, 22, 44));
    painter.fillRect(picture.rect(), sky);

    // A trunk line with taps dropping off it: the kind of plant the program designs.
    painter.setPen(QPen(QColor(230, 160, 40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(60, 112, 340, 112);
    painter.setPen(QPen(QColor(230, 160, 40), 2));
    for (int x = 100; x <= 300; x += 50) {
        painter.setBrush(QColor(40, 90, 150));
        // Each box spans y 107 to 117, centred on the trunk at 112, and its tap starts at the
        // box's lower edge. The boxes stand at x 100, 150, 200, 250 and 300.
        painter.drawRect(x - 5, 107, 10, 10);
        painter.drawLine(x, 117, x, 128);
    }
    painter.setBrush(QColor(230, 160, 40));
    QPainterPath amplifier;
    amplifier.moveTo(48, 102);
    amplifier.lineTo(68, 112);
    amplifier.lineTo(48, 122);
    amplifier.closeSubpath();
    painter.drawPath(amplifier);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 22, kSplashWidth, 52), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Orvane"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(14);
    painter.setFont(subtitle);
    painter.setPen(QColor(190, 210, 235));
    painter.drawText(QRect(0, 72, kSplashWidth, 22), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Cable Network Design"));
    return picture;
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, picture_);
}

}  // namespace orvdesk
