#pragma once
// A scripted input file for the sim and the player: a JSON list of timed pointer events at screen
// positions, button presses by object name and closes of the full-screen ad showing, e.g.
//   [{"t": 0.5, "down": [540, 400]}, {"t": 0.6, "move": [700, 400]}, {"t": 0.9, "up": [700, 400]},
//    {"t": 2.0, "press": "Canvas/MainMenu/PlayButton"}, {"t": 9.5, "closeAd": 2.5}]
// Events are delivered at the first frame whose game time reaches their time, in file order. Game
// time stands still behind a full-screen ad, so a close says how many real seconds the ad had
// shown: it waits for that (the events after it wait with it); with no ad showing it does nothing.
//
// A recording of a run (`aisle play --record`) is the same list inside an object that also says
// how the run started, so that a replay can start the same way:
//   {"seed": 1, "screen": [450, 800], "LevelNo": 0, "SubLevelNo": 0, "VisibleLevelId": 0,
//    "events": [...]}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/maths/math.h"

namespace app {

struct InputEvent {
  enum class Kind { Down, Move, Up, Press, CloseAd };
  double time = 0;
  Kind kind = Kind::Down;
  platform::Vec2 position{0, 0};
  std::string button;
  double adSeconds = 0;  // a close: how long the ad had shown
};

// How a recorded run started: its seed, the screen it was played on (the events' pixels are
// that screen's) and the saved level numbers.
struct RecordedStart {
  std::uint64_t seed = 1;
  int width = 0;
  int height = 0;
  int levelNo = 0;
  int subLevelNo = 0;
  int visibleLevelId = 0;
  int privacyPolicy = 0;  // whether the save had the policy accepted
  std::string scene;      // the scene the run started in; empty: the command's own first scene
};

struct InputScript {
  std::vector<InputEvent> events;
  std::optional<RecordedStart> start;  // set for a recording
};

// nullopt and an error naming the entry when the text is not a valid script.
std::optional<InputScript> ParseInputScript(const std::string& text, std::string& error);

// The script in `file`; nullopt and why ("cannot be read", or what is wrong in it) when it is no script.
std::optional<InputScript> ReadInputScript(const std::string& file, std::string& error);

// The text of a script (a recording when it has its start), as ParseInputScript reads it back.
std::string InputScriptText(const InputScript& script);

}  // namespace app
