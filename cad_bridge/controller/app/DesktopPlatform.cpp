#include "DesktopPlatform.h"

#ifdef WELMAR_HAS_DBUS_PLATFORM
#include "platform/DBusPlatform.h"
#endif

namespace welmar {

std::unique_ptr<Platform> MakeDesktopPlatform() {
#ifdef WELMAR_HAS_DBUS_PLATFORM
    return std::make_unique<DBusPlatform>();
#else
    return nullptr;
#endif
}

}  // namespace welmar
