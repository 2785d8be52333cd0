#pragma once
// The plain values of JSON content, read one way for content files and stored records alike: an int
// field takes a whole number within int's range, written 3 or 3.0 (not 2.5, 3000000000 or "3"); a
// float field a number within float's range (not 1e39); a bool field true or false; a text field a
// text. Nothing is converted from another kind: "7" is not a number, nor is true.
//
// Each reader gives the value, or nothing when the JSON value does not fit the field; the caller
// then refuses the value with the reader's message (kWholeNumber, ...) and says where it stood.
// Vectors and colours are lists whose elements are read as float fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::JsonScalars {

inline constexpr std::string_view kWholeNumber = "expected a whole number from -2147483648 to 2147483647";
inline constexpr std::string_view kNumber = "expected a number from -3.4028235e+38 to 3.4028235e+38";
inline constexpr std::string_view kTrueOrFalse = "expected true or false";
inline constexpr std::string_view kText = "expected a text";

// The int a number stands for, when it is whole and within int's range.
std::optional<int> WholeNumber(std::int64_t n);
std::optional<int> WholeNumber(std::uint64_t n);
std::optional<int> WholeNumber(double n);
// The float nearest to a number within float's range.
std::optional<float> Number(double n);

// For nlohmann::json and nlohmann::ordered_json.
template <class Json>
std::optional<int> Int(const Json& j) {
  if (j.is_number_unsigned()) return WholeNumber(j.template get<std::uint64_t>());
  if (j.is_number_integer()) return WholeNumber(j.template get<std::int64_t>());
  if (j.is_number_float()) return WholeNumber(j.template get<double>());
  return std::nullopt;
}

template <class Json>
std::optional<float> Float(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  return Number(j.template get<double>());
}

template <class Json>
std::optional<bool> Bool(const Json& j) {
  if (!j.is_boolean()) return std::nullopt;
  return j.template get<bool>();
}

template <class Json>
std::optional<std::string> Text(const Json& j) {
  if (!j.is_string()) return std::nullopt;
  return j.template get<std::string>();
}

}  // namespace platform::JsonScalars
