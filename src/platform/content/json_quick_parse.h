#pragma once
// The quick way through JSON text, for the content files that are most of what the game reads at
// start-up: one pass over the text that builds the very value nlohmann's parser builds from it (the
// same values of the same types: a whole number a 64-bit integer holds as one, unsigned unless
// negative, any other number as the double nearest to it; a key given twice holding its last value).
// It reads well-formed JSON nested at most JsonText::kMaxDepth deep and gives back nothing for
// anything else (malformed text, a number too big or too small for a double, a byte after the
// value), leaving the text to nlohmann's parser, which reads it or says what is wrong.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::JsonText {

// For nlohmann::json and nlohmann::ordered_json.
template <class Json>
std::optional<Json> QuickParse(std::string_view text);

}  // namespace platform::JsonText
