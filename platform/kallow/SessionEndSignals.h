#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace kallow {

// SIGTERM and SIGHUP, which the desktop sends at a log-out or shutdown, and SIGINT, which Ctrl+C
// sends from the terminal the program was started in, reach the event loop as a call of `ended`,
// so the program ends as Exit ends it instead of dying with its settings and the user's work
// unwritten. The handler only writes the signal's number to a pipe; everything else runs later,
// in the event loop. One instance at a time; the handlers in place before it come back when it
// goes, unless the program caught the signals from its first moment.
class SessionEndSignals : public QObject {
  public:
    explicit SessionEndSignals(std::function<void(int signal)> ended, QObject* parent = nullptr);
    ~SessionEndSignals() override;
    SessionEndSignals(const SessionEndSignals&) = delete;
    SessionEndSignals& operator=(const SessionEndSignals&) = delete;

    // Catches the three signals from now on for the rest of the process: the first thing `main`
    // does, before the application object (which takes a while on a busy desktop) exists. A
    // signal that comes before the event loop runs waits in the pipe, and the instance made
    // later hears it once events are handled; one that comes after the instance has gone, while
    // the program is ending anyway, changes nothing. Returns false when the pipe could not be
    // made; the signals then keep their old handling.
    static bool CatchFromNowOn();

    // Whether one of the signals has come, from the moment it came: work that lets no events
    // run for a long while (many calls to another program) looks here to stop early.
    static bool Arrived();

    // False when the pipe could not be made; the signals then keep their old handling.
    bool Installed() const { return notifier_ != nullptr; }

  private:
    void readPipe();

    std::function<void(int)> ended_;
    QSocketNotifier* notifier_ = nullptr;
    bool ending_ = false;
};

}  // namespace kallow
