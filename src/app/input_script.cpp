#include "app/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

std::optional<std::vector<InputEvent>> ParseInputScript(const std::string& text, std::string& error) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("malformed JSON: ") + e.what();
    return std::nullopt;
  }
  if (!document.is_array()) {
    error = "expected a list of events";
    return std::nullopt;
  }
  std::vector<InputEvent> events;
  for (size_t i = 0; i < document.size(); ++i) {
    const auto& entry = document[i];
    auto fail = [&](const std::string& why) {
      error = "event " + std::to_string(i) + ": " + why;
      return std::nullopt;
    };
    if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number() || entry["t"].get<double>() < 0) {
      return fail("expected {\"t\": seconds, ...} with a time of 0 or more");
    }
    InputEvent event;
    event.time = entry["t"].get<double>();
    int kinds = 0;
    for (const auto& [key, value] : entry.items()) {
      if (key == "t") continue;
      ++kinds;
      if (key == "press") {
        if (!value.is_string() || value.get<std::string>().empty()) return fail("\"press\" takes an object name");
        event.kind = InputEvent::Kind::Press;
        event.button = value.get<std::string>();
      } else if (key == "down" || key == "move" || key == "up") {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
          return fail("\"" + key + "\" takes a screen position [x, y]");
        }
        event.kind = key == "down" ? InputEvent::Kind::Down : key == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
        event.position = platform::Vec2(value[0].get<float>(), value[1].get<float>());
      } else {
        return fail("unknown key '" + key + "' (use down, move, up or press)");
      }
    }
    if (kinds != 1) return fail("each event is exactly one of down, move, up or press");
    events.push_back(event);
  }
  std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return events;
}

std::optional<std::vector<InputEvent>> ReadInputScript(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), error);
}

}  // namespace app
