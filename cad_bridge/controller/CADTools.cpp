/*
 * Owns one CAD controller and outlives it: when the controller reports its end it is released from
 * a later timer event, and ShowInterface can then start another with the remembered project.
 */
#include "CADTools.h"

#include "CadVersion.h"

namespace welmar {

CADTools::CADTools(CadController::Services services) : services_(std::move(services)) {
    start();
}

CADTools::~CADTools() {
    *alive_ = false;
}

void CADTools::start() {
    cad_ = std::make_unique<CadController>(services_);
    cad_->OnTerminate = [this] { controllerEnded(); };
}

std::string CADTools::Version() const {
    const BuildVersion version = ProgramVersion();
    return VersionText(version.major, version.minor, version.revision);
}

void CADTools::SetProject(std::shared_ptr<ProjectSource> project) {
    // Kept even while no controller runs, so that the next start receives it.
    lentProject_ = project;
    if (cad_)
        cad_->SetProject(std::move(project));
}

void CADTools::ShowInterface() {
    if (cad_) {
        cad_->ShowToolbar();
        return;
    }
    start();
    if (lentProject_)
        cad_->SetProject(lentProject_);
}

void CADTools::controllerEnded() {
    // The controller is still inside its own timer event: release it from the next turn of the
    // message loop.
    std::shared_ptr<CadController> ended(std::move(cad_));
    std::weak_ptr<bool> alive = alive_;
    // The callback holds the ended controller until it runs, while `cad_` is already null. It
    // touches this object only if `alive` has not expired.
    services_.platform->StartTimer(0, [this, ended, alive]() mutable {
        ended.reset();
        if (alive.lock() && OnTerminate)
            OnTerminate();
    });
}

}  // namespace welmar
