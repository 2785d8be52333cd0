#pragma once
// The game in a portrait window, the mouse as the finger: the window plugin's player.

#include <iosfwd>
#include <string>

#include "app/play.h"

namespace app {

// Opens the window and plays in it until the player quits (or the screenshot is taken), returning
// the exit status; when no window is to be had it plays nothing and sets `why`.
int PlayInWindow(const PlayOptions& options, std::ostream& errors, std::string& why);

}  // namespace app
