#pragma once

#include <QApplication>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvdesk {

class AppClass;
class LostWindows;

// The program's application object. An exception that leaves an event handler reaches the event
// loop here; while the crash filter is installed it is reported through the controller's error
// prompt as the crash code (the red light) and the event loop goes on.
class OrvdeskApplication : public QApplication {
  public:
    OrvdeskApplication(int& argc, char** argv);
    ~OrvdeskApplication() override;

    void SetController(AppClass* controller) { controller_ = controller; }
    bool notify(QObject* receiver, QEvent* event) override;

    // Whether the event being handled now came straight from the program's own event loop, with
    // no other handling below it: only there may a handler end windows. Below a dialog's or a
    // box's loop lies the work that opened it, which goes on once it returns and may still be
    // using a window (the toolkit's own delivery of a click whose focus change brought a box
    // holds the clicked control, to send it the context menu event next); nor may it end them
    // from events that some code lets run amid its own work (a window that paints as it shows,
    // DoEvents while a design loads).
    bool HandledStraightFromTheProgramsLoop() const;

    // A session manager's die ends the session whatever came before it: a log-out that allowed
    // no questions, one whose questions were answered, one the manager gave up waiting on while a
    // question is up, or one it ends at once. Its quit runs `end` instead of closing the windows,
    // which would ask about a changed design with nobody there to answer. Any other quit closes
    // the windows as ever.
    void EndSessionOnDie(std::function<void()> end) { endOnDie_ = std::move(end); }

    static constexpr const char* kSource = "Orvdesk.OrvdeskApplication.Notify";

  protected:
    bool event(QEvent* event) override;

  private:
    // Whether `event` for `receiver` is a message of the session manager arriving.
    static bool fromSessionManager(const QObject* receiver, const QEvent* event);

    AppClass* controller_ = nullptr;
    std::function<void()> endOnDie_;
    std::unique_ptr<LostWindows> lostWindows_;
    // The number of running event loops when each event being handled on the program's thread
    // came in, outermost first.
    std::vector<int> loopsAtHandling_;
    // The places in `loopsAtHandling_` of the session manager's messages being handled.
    std::vector<std::size_t> managerMessages_;
};

}  // namespace orvdesk
