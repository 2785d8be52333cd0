#pragma once
// A scripted input file for the sim and the player: a JSON list of timed pointer events at screen positions and
// button presses by object name, e.g.
//   [{"t": 0.5, "down": [540, 400]}, {"t": 0.6, "move": [700, 400]}, {"t": 0.9, "up": [700, 400]},
//    {"t": 2.0, "press": "Canvas/MainMenu/PlayButton"}]
// Events are delivered at the first frame whose game time reaches their time, in file order.

#include <optional>
#include <string>
#include <vector>

#include "platform/maths/math.h"

namespace app {

struct InputEvent {
  enum class Kind { Down, Move, Up, Press };
  double time = 0;
  Kind kind = Kind::Down;
  platform::Vec2 position{0, 0};
  std::string button;
};

// nullopt and an error naming the entry when the text is not a valid script.
std::optional<std::vector<InputEvent>> ParseInputScript(const std::string& text, std::string& error);

// The script in `file`; nullopt and why ("cannot be read", or what is wrong in it) when it is no script.
std::optional<std::vector<InputEvent>> ReadInputScript(const std::string& file, std::string& error);

}  // namespace app
