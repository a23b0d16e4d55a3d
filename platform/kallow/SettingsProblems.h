#pragma once

namespace kallow {

// Shows the settings store's problems (a settings file that cannot be read or written) to the
// user in a message box, once each, from the event loop: the store may meet them anywhere, in
// the middle of a window's set-up or while a program ends.
void ShowSettingsProblems();

}  // namespace kallow
