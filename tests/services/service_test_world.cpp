/*
 * Extracts the parameter texts from the recorded metrics events, oldest first as recorded.
 */
#include "services/service_test_world.h"

#include <nlohmann/json.hpp>

namespace game::testing {

std::vector<std::string> ServiceTestWorld::metricTexts() {
  std::vector<std::string> texts;
  for (const SentEvent& e : events("metrics")) {
    // Throws if the payload is not valid JSON or "parameters" is missing or not a string.
    texts.push_back(nlohmann::json::parse(e.payload)["parameters"].get<std::string>());
  }
  return texts;
}

}  // namespace game::testing
