/*
 * Turns the project's count of items without a device into one message for the designer, worded
 * separately for a single item and for several.
 */
#include "MissingDevices.h"

namespace orvdesk {

std::string MissingDevicesWords(const brannoc::Project& project, const std::string& file) {
    const std::int32_t count = project.ItemsWithoutDevice();
    if (count <= 0)
        return {};
    // Only the part after the last slash is shown, so "/jobs/north.net" becomes "north.net"; a
    // name without a slash stays whole.
    const auto slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (count == 1)
        return "1 item of " + name +
               " names a device that the design's equipment lacks. It keeps its key-in code and "
               "device name, which a save writes back, and the calculation passes over it until "
               "the equipment has that device.";
    return std::to_string(count) + " items of " + name +
           " name devices that the design's equipment lacks. They keep their key-in codes and "
           "device names, which a save writes back, and the calculation passes over them until "
           "the equipment has those devices.";
}

}  // namespace orvdesk
