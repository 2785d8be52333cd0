#pragma once
// Names of enumeration members, for content files, stored records and reports:
//
//   enum class Ease { Linear, InSine, ... };
//   AISLE_ENUM_NAMES(platform::Ease, "Linear", "InSine", ...)   // at namespace scope
//   EnumIndex(EnumNames<Ease>::names, "InSine") == 1
//
// A type declared this way reads and writes by member name wherever a field of it stands.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Enumerations are stored by member name. Declare the names of an enumeration whose members run
// from 0 upwards with AISLE_ENUM_NAMES(Type, "First", "Second", ...) at namespace scope.
template <class E>
struct EnumNames;

#define AISLE_ENUM_NAMES(Type, ...)                                  \
  template <>                                                        \
  struct platform::EnumNames<Type> {                                 \
    static constexpr std::string_view names[] = {__VA_ARGS__};       \
  };

// The member of an enumeration by name (-1 when none has it), and the names listed for a message.
inline int EnumIndex(std::span<const std::string_view> names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}
inline std::string EnumNamesList(std::span<const std::string_view> names) {
  std::string known;
  for (std::string_view n : names) known += (known.empty() ? "" : ", ") + std::string(n);
  return known;
}

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

}  // namespace platform
