#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CadController.h"

namespace welmar {

// The bridge's public class: one CAD controller per object, started when the object is made.
// The object may outlive its controller; asked again after the controller has ended, it starts
// a new one with the project it was lent, so the main program's CAD command keeps working.
class CADTools {
  public:
    // Makes the CAD controller; its failure (a missing command file) fails the creation.
    explicit CADTools(CadController::Services services);
    ~CADTools();
    CADTools(const CADTools&) = delete;
    CADTools& operator=(const CADTools&) = delete;

    std::string Version() const;
    // The lender's project, handed to the controller by reference and kept for a restart.
    void SetProject(std::shared_ptr<ProjectSource> project);
    // Answers that the server still runs; after the controller has ended it starts a new one.
    void ShowInterface();

    // Raised when the controller has ended, after it was released.
    std::function<void()> OnTerminate;

    CadController* Cad() const { return cad_.get(); }

  private:
    void start();
    void controllerEnded();

    CadController::Services services_;
    std::unique_ptr<CadController> cad_;
    std::shared_ptr<ProjectSource> lentProject_;
    // Expires with this object; a deferred release checks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace welmar
