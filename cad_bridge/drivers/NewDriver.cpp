/*
 * Maps an interface value to a newly made driver that the caller owns.
 */
#include "NewDriver.h"

#include "AutoCadDriver.h"
#include "AutoCadLtDriver.h"

namespace welmar {

std::unique_ptr<ICADProgram> NewDriver(std::int32_t cadInterface, const DriverServices& services) {
    switch (cadInterface) {
        case 1:
        case 3: {
            auto driver = std::make_unique<AutoCadDriver>(services);
            // Values 1 and 3 share one class, so the driver is told which of them it serves.
            driver->SetInterface(cadInterface);
            return driver;
        }
        case 2:
            return std::make_unique<AutoCadLtDriver>(services);
        default:
            return nullptr;
    }
}

}  // namespace welmar
