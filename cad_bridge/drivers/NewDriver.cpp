#include "NewDriver.h"

#include "ORVAutoCADLT.h"
#include "ORVExtCAD.h"

namespace welmar {

std::unique_ptr<ICADProgram> NewDriver(std::int32_t cadInterface, const DriverServices& services) {
    switch (cadInterface) {
        case 1:
        case 3: {
            auto driver = std::make_unique<ORVExtCAD>(services);
            driver->SetInterface(cadInterface);
            return driver;
        }
        case 2:
            return std::make_unique<ORVAutoCADLT>(services);
        default:
            return nullptr;
    }
}

}  // namespace welmar
