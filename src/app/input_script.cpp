/*
 * Turns JSON text into a list of timed input events, optionally with the state a recorded run
 * began from, and turns such a script back into text. A top-level array is a bare list of events;
 * a top-level object is a recording, whose header is checked first and whose "events" member then
 * goes through the same event parser. Parsing stops at the first problem, leaving a message in the
 * caller's error string and returning no script. Keys it does not know are refused, so a misspelt
 * one is not silently ignored.
 */
#include "app/input_script.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/content/json_scalars.h"
#include "platform/content/json_text.h"

namespace app {

namespace {

// Largest width or height a recording may give, itself included.
constexpr int kMaxScreen = 8192;

// Reads the whole list or nothing: one bad entry discards the events before it. An empty list is
// valid and gives an empty script.
std::optional<std::vector<InputEvent>> parseEvents(const nlohmann::json& document, std::string& error) {
  if (!document.is_array()) {
    error = "expected a list of events";
    return std::nullopt;
  }
  std::vector<InputEvent> events;
  for (size_t i = 0; i < document.size(); ++i) {
    const auto& entry = document[i];
    // Names the entry by its zero-based place in the file, which still holds because sorting comes
    // after the loop.
    auto fail = [&](const std::string& why) {
      error = "event " + std::to_string(i) + ": " + why;
      return std::nullopt;
    };
    if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number() || entry["t"].get<double>() < 0) {
      return fail("expected {\"t\": seconds, ...} with a time of 0 or more");
    }
    InputEvent event;
    event.time = entry["t"].get<double>();
    // Counts the keys besides "t". An entry with both "down" and "up" overwrites its kind in the
    // loop but reaches 2, and one with only "t" stays at 0; both are refused below.
    int kinds = 0;
    for (const auto& [key, value] : entry.items()) {
      if (key == "t") continue;
      ++kinds;
      if (key == "press") {
        if (!value.is_string() || value.get<std::string>().empty()) return fail("\"press\" takes an object name");
        event.kind = InputEvent::Kind::Press;
        event.button = value.get<std::string>();
      } else if (key == "closeAd") {
        if (!value.is_number() || value.get<double>() < 0) {
          return fail("\"closeAd\" takes the seconds the ad has shown, 0 or more");
        }
        event.kind = InputEvent::Kind::CloseAd;
        event.adSeconds = value.get<double>();
      } else if (key == "down" || key == "move" || key == "up") {
        // Both stay empty unless the value is an array of exactly two, so one test below covers a
        // wrong shape and an unreadable coordinate.
        std::optional<float> x, y;
        if (value.is_array() && value.size() == 2) {
          x = platform::JsonScalars::Float(value[0]);
          y = platform::JsonScalars::Float(value[1]);
        }
        if (!x || !y) return fail("\"" + key + "\" takes a screen position [x, y]");
        event.kind = key == "down" ? InputEvent::Kind::Down : key == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
        event.position = platform::Vec2(*x, *y);
      } else {
        return fail("unknown key '" + key + "' (use down, move, up, press or closeAd)");
      }
    }
    if (kinds != 1) return fail("each event is exactly one of down, move, up, press or closeAd");
    events.push_back(event);
  }
  // Entries may be written in any order. The stable sort keeps file order for equal times, so a
  // "down" and an "up" both at 1.5 are not swapped.
  std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return events;
}

// A whole number from `low` to `high` under `key` of a recording.
bool wholeNumber(const nlohmann::json& document, const char* key, long long low, long long high, long long& out,
                 std::string& error) {
  // A number written as 3.0 is a float to the JSON library and is refused. `out` is written only
  // on success.
  const auto it = document.find(key);
  if (it == document.end() || !it->is_number_integer() || it->get<long long>() < low || it->get<long long>() > high) {
    error = std::string("a recording needs \"") + key + "\": a whole number from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
  }
  out = it->get<long long>();
  return true;
}

// Checks the header of a recording. Seed, screen and the three level numbers are required;
// "PrivacyPolicy" and "scene" may be left out and then keep the defaults of RecordedStart.
// "events" is let through here and checked by ParseInputScript.
std::optional<RecordedStart> parseStart(const nlohmann::json& document, std::string& error) {
  for (const auto& [key, value] : document.items()) {
    if (key != "seed" && key != "screen" && key != "LevelNo" && key != "SubLevelNo" && key != "VisibleLevelId" &&
        key != "PrivacyPolicy" && key != "scene" && key != "events") {
      error = "unknown key '" + key + "' in a recording";
      return std::nullopt;
    }
  }
  RecordedStart start;
  const auto seed = document.find("seed");
  // Read apart from wholeNumber because a seed may use all 64 unsigned bits, more than a long long
  // holds.
  if (seed == document.end() || !seed->is_number_unsigned()) {
    error = "a recording needs \"seed\": a whole number, 0 or more";
    return std::nullopt;
  }
  start.seed = seed->get<std::uint64_t>();
  const auto screen = document.find("screen");
  // The tests run from left to right: the array and its size are settled before its elements are
  // read, and the range before they are narrowed to int.
  if (screen == document.end() || !screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
      !(*screen)[1].is_number_integer() || (*screen)[0].get<long long>() < 1 || (*screen)[1].get<long long>() < 1 ||
      (*screen)[0].get<long long>() > kMaxScreen || (*screen)[1].get<long long>() > kMaxScreen) {
    error = "a recording needs \"screen\": [width, height] in pixels, each from 1 to " + std::to_string(kMaxScreen);
    return std::nullopt;
  }
  start.width = (*screen)[0].get<int>();
  start.height = (*screen)[1].get<int>();
  // The upper limit is that of int, so the casts below lose nothing.
  constexpr long long kMaxLevel = std::numeric_limits<int>::max();
  long long levelNo = 0, subLevelNo = 0, visibleLevelId = 0;
  if (!wholeNumber(document, "LevelNo", 0, kMaxLevel, levelNo, error) ||
      !wholeNumber(document, "SubLevelNo", 0, kMaxLevel, subLevelNo, error) ||
      !wholeNumber(document, "VisibleLevelId", 0, kMaxLevel, visibleLevelId, error)) {
    return std::nullopt;
  }
  start.levelNo = static_cast<int>(levelNo);
  start.subLevelNo = static_cast<int>(subLevelNo);
  start.visibleLevelId = static_cast<int>(visibleLevelId);
  if (document.contains("PrivacyPolicy")) {
    long long accepted = 0;
    if (!wholeNumber(document, "PrivacyPolicy", 0, 1, accepted, error)) return std::nullopt;
    start.privacyPolicy = static_cast<int>(accepted);
  }
  if (const auto scene = document.find("scene"); scene != document.end()) {
    // The length is counted in bytes: 64 pass, 65 do not.
    if (!scene->is_string() || scene->get<std::string>().empty() || scene->get<std::string>().size() > 64) {
      error = "a recording's \"scene\" is the name of the scene it started in";
      return std::nullopt;
    }
    start.scene = scene->get<std::string>();
  }
  return start;
}

}  // namespace

std::optional<InputScript> ParseInputScript(const std::string& text, std::string& error) {
  std::optional<nlohmann::json> parsed = platform::JsonText::Parse(text, error);
  if (!parsed) return std::nullopt;
  const nlohmann::json& document = *parsed;
  InputScript script;
  // Points into `parsed`, which outlives its use, so the event list is not copied.
  const nlohmann::json* events = &document;
  if (document.is_object()) {
    // Set only for an object; InputScriptText later uses its presence to choose between a
    // recording and a bare list.
    script.start = parseStart(document, error);
    if (!script.start) return std::nullopt;
    const auto it = document.find("events");
    if (it == document.end()) {
      error = "a recording needs \"events\": a list of events";
      return std::nullopt;
    }
    events = &*it;
  }
  std::optional<std::vector<InputEvent>> parsedEvents = parseEvents(*events, error);
  if (!parsedEvents) return std::nullopt;
  script.events = std::move(*parsedEvents);
  return script;
}

std::optional<InputScript> ReadInputScript(const std::string& file, std::string& error) {
  std::optional<std::string> text = platform::JsonText::ReadFile(file, error);
  if (!text) return std::nullopt;
  return ParseInputScript(*text, error);
}

// Writes the layout ParseInputScript reads: a bare list without a start, otherwise an object with
// the header on the first line.
std::string InputScriptText(const InputScript& script) {
  // One event a line, so that a recording reads (and edits) as a script written by hand.
  std::string events = "[";
  for (size_t i = 0; i < script.events.size(); ++i) {
    const InputEvent& event = script.events[i];
    nlohmann::json entry = {{"t", event.time}};
    // Two numbers in braces become a JSON array, while the pair led by a string above becomes an
    // object member.
    const nlohmann::json at = {event.position.x, event.position.y};
    switch (event.kind) {
      case InputEvent::Kind::Down: entry["down"] = at; break;
      case InputEvent::Kind::Move: entry["move"] = at; break;
      case InputEvent::Kind::Up: entry["up"] = at; break;
      case InputEvent::Kind::Press: entry["press"] = event.button; break;
      case InputEvent::Kind::CloseAd: entry["closeAd"] = event.adSeconds; break;
    }
    // Indent -1 keeps each entry on one line. The replace handler puts a substitute character for
    // invalid UTF-8 in a button name, where the default would throw.
    events += (i == 0 ? "\n  " : ",\n  ") + entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  events += script.events.empty() ? "]" : "\n]";
  if (!script.start) return events;
  const RecordedStart& start = *script.start;
  const nlohmann::json header = {{"seed", start.seed},
                                 {"screen", {start.width, start.height}},
                                 {"LevelNo", start.levelNo},
                                 {"SubLevelNo", start.subLevelNo},
                                 {"VisibleLevelId", start.visibleLevelId},
                                 {"PrivacyPolicy", start.privacyPolicy},
                                 {"scene", start.scene}};
  std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text.pop_back();  // the closing brace: the events follow
  // The header always has members, so the comma is valid JSON. Joining text keeps the line breaks
  // between events, which dumping one whole document compactly would lose.
  return text + ",\n\"events\": " + events + "}";
}

}  // namespace app
