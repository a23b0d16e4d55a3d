#pragma once

#include <QApplication>

#include <memory>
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

    static constexpr const char* kSource = "Orvdesk.OrvdeskApplication.Notify";

  private:
    AppClass* controller_ = nullptr;
    std::unique_ptr<LostWindows> lostWindows_;
    // The number of running event loops when each event being handled on the program's thread
    // came in, outermost first.
    std::vector<int> loopsAtHandling_;
};

}  // namespace orvdesk
