#pragma once

#include <QIcon>

#include <cstdint>
#include <string_view>

namespace orvdesk::CommandPictures {

// The 16 x 16 picture of a command, drawn once per picture number. Numbers without a drawing
// of their own get a tile with the command's initial, so every button can still be told apart.
QIcon Picture(std::int32_t number, std::string_view toolName);

}  // namespace orvdesk::CommandPictures
