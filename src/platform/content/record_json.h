#pragma once
// Plain records as JSON text: a record (a type with Reflect, see fields.h) is written as a JSON
// object whose keys are its registered field names, in the order Reflect lists them, and read back
// from such an object. This is how the game keeps small settings records in the key-value store
// and reads them from remote configuration.
//
// Written as: true/false, whole numbers, numbers (a float as the shortest text that reads back as
// the same float: 0.1f gives 0.1), texts, enumerations by member name, records as objects, lists as
// arrays, vectors and quaternions as [x, y, z(, w)], colours as [r, g, b, a]. References, curves,
// gradients and templates belong to scenes, not plain records: they are written as null and refused
// on reading.
//
// Reading fills the fields present in the object and leaves the others as they are; keys that name
// no field are ignored (a newer record may carry more). Text that is not a JSON object, or a field of
// the wrong kind or out of its type's range (see json_scalars.h), is refused with a message naming
// the field, and the record is left unchanged.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/fields.h"

namespace platform::RecordJson {

std::string Write(RecordSlot& record);
// The error message, or nullopt when the text was read. The slot may be partly filled on error;
// FromJson below keeps the record unchanged.
std::optional<std::string> Read(std::string_view text, RecordSlot& record);

template <Record T>
std::string ToJson(T& record) {
  detail::RecordSlotOf<T> slot(record);
  return Write(slot);
}

template <Record T>
std::optional<std::string> FromJson(std::string_view text, T& record) {
  T copy = record;
  detail::RecordSlotOf<T> slot(copy);
  if (auto error = Read(text, slot)) return error;
  record = std::move(copy);
  return std::nullopt;
}

}  // namespace platform::RecordJson
