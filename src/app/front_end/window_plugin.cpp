// The window plugin's entry, which the executable looks up by name when it opens a window.
#include "app/front_end/play.h"

extern "C" int aisle_play_in_window(const app::PlayOptions& options, std::ostream& errors, std::string& why) {
  return app::PlayInWindow(options, errors, why);
}
