#pragma once

#include <QApplication>

namespace orvdesk {

class AppClass;

// The program's application object. An exception that leaves an event handler reaches the event
// loop here; while the crash filter is installed it is reported through the controller's error
// prompt as the crash code (the red light) and the event loop goes on.
class OrvdeskApplication : public QApplication {
  public:
    OrvdeskApplication(int& argc, char** argv);

    void SetController(AppClass* controller) { controller_ = controller; }
    bool notify(QObject* receiver, QEvent* event) override;

    static constexpr const char* kSource = "Orvdesk.OrvdeskApplication.Notify";

  private:
    AppClass* controller_ = nullptr;
};

}  // namespace orvdesk
