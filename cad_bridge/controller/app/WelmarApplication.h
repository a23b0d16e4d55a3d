#pragma once

#include <QApplication>

namespace welmar {

// The bridge's application object. A session manager's die ends the session as a log-out's
// signal does: every event loop ends, a box that is up is left with its cancel, and from then on
// the session counts as ending, so that the start of a CAD program that the box held back does
// not follow. Any other quit (the controller's end, no client left) ends the program as ever.
class WelmarApplication : public QApplication {
  public:
    WelmarApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether a session manager has told the program to die.
    static bool SessionManagerSaidDie();

  protected:
    bool event(QEvent* event) override;

  private:
    // Whether `event` for `receiver` is a message of the session manager arriving.
    static bool fromSessionManager(const QObject* receiver, const QEvent* event);

    // How many of the session manager's messages are being handled now.
    int managerMessages_ = 0;
};

}  // namespace welmar
