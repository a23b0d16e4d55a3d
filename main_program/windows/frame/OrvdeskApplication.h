#pragma once

#include <QApplication>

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

    // Whether the event being handled now came straight from an event loop, the program's own
    // or a dialog's, rather than from events that some code lets run amid its own work (a window
    // that paints as it shows, DoEvents while a design loads): only from a loop may a handler
    // end windows that the code below it may still be using.
    bool HandledStraightFromALoop() const;

    // A session manager that asked for the data to be kept and allowed no questions is ending
    // the session: the quit it sends next (its die) runs `end` instead of closing the windows,
    // which would ask about a changed design with nobody there to answer.
    void EndSessionOnQuit(std::function<void()> end) { endOnQuit_ = std::move(end); }

    static constexpr const char* kSource = "Orvdesk.OrvdeskApplication.Notify";

  protected:
    bool event(QEvent* event) override;

  private:
    AppClass* controller_ = nullptr;
    std::function<void()> endOnQuit_;
    std::unique_ptr<LostWindows> lostWindows_;
    // The number of running event loops when each event being handled on the program's thread
    // came in, outermost first.
    std::vector<int> loopsAtHandling_;
};

}  // namespace orvdesk
