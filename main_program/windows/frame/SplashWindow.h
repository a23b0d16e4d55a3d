#pragma once

#include <QPixmap>
#include <QWidget>

namespace orvdesk {

// The splash window: a 400 x 150 band with rounded ends, no border, no task-bar entry, centred
// on the screen. One per process; start-up shows it and the main window's first activation
// closes it.
class SplashWindow : public QWidget {
  public:
    // Shows the splash (making it when needed) and paints it at once, since no events run
    // before the main window shows. An owner keeps it above that window.
    static SplashWindow* ShowSplash(QWidget* owner = nullptr);
    static SplashWindow* Current();
    static void UnloadSplash();

    // The band's outline, in window pixels: two ellipses and the rectangle joining them.
    static QRegion Shape();
    // The picture inside the band.
    static QPixmap Picture();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SplashWindow();

    QPixmap picture_;
};

}  // namespace orvdesk
