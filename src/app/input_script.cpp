#include "app/input_script.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/content/json_scalars.h"
#include "platform/content/json_text.h"

namespace app {

std::optional<std::vector<InputEvent>> ParseInputScript(const std::string& text, std::string& error) {
  std::optional<nlohmann::json> parsed = platform::JsonText::Parse(text, error);
  if (!parsed) return std::nullopt;
  const nlohmann::json& document = *parsed;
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
        std::optional<float> x, y;
        if (value.is_array() && value.size() == 2) {
          x = platform::JsonScalars::Float(value[0]);
          y = platform::JsonScalars::Float(value[1]);
        }
        if (!x || !y) return fail("\"" + key + "\" takes a screen position [x, y]");
        event.kind = key == "down" ? InputEvent::Kind::Down : key == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
        event.position = platform::Vec2(*x, *y);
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
  std::optional<std::string> text = platform::JsonText::ReadFile(file, error);
  if (!text) return std::nullopt;
  return ParseInputScript(*text, error);
}

}  // namespace app
