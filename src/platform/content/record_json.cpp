/*
 * Turns a record's fields into JSON text on one line and reads such text back, both by walking the
 * record with a field visitor. For writing, each visited field goes into an ordered object that is
 * dumped at the end; for reading, the parsed object is searched for each field the record visits.
 * Nested records and list elements get a visitor of their own over the inner JSON value. A value
 * that does not fit throws out of the walk and comes back as a message, nothing returned meaning
 * success. Fields visited before a refusal keep their new values.
 */
#include "platform/content/record_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/content/json_scalars.h"
#include "platform/content/json_text.h"
#include "platform/maths/color.h"

namespace platform::RecordJson {
namespace {

using Json = nlohmann::ordered_json;

// The replace handler writes U+FFFD for bytes that are not UTF-8, where the default one would
// throw.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The double nearest to the float's shortest decimal text, so 0.1f is written as 0.1.
Json floatJson(float value) {
  // JSON has no NaN or infinity. The null written instead reads back as an absent field.
  if (!std::isfinite(value)) return nullptr;
  // Widening 0.1f directly would print as 0.10000000149011612. The shortest text of a float fits
  // easily in 32 characters, which leaves room for the terminator that strtod needs and to_chars
  // does not write.
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return static_cast<double>(value);
  *end = '\0';
  return std::strtod(text, nullptr);
}

class Writer final : public FieldVisitor {
 public:
  explicit Writer(Json& out) : out_(out) {}

  void field(std::string_view name, bool& v) override { put(name, v); }
  void field(std::string_view name, int& v) override { put(name, v); }
  void field(std::string_view name, float& v) override { put(name, floatJson(v)); }
  void field(std::string_view name, std::string& v) override { put(name, v); }
  void field(std::string_view name, Vec2& v) override { put(name, numbers({v.x, v.y})); }
  void field(std::string_view name, Vec3& v) override { put(name, numbers({v.x, v.y, v.z})); }
  void field(std::string_view name, Vec4& v) override { put(name, numbers({v.x, v.y, v.z, v.w})); }
  void field(std::string_view name, Quat& v) override { put(name, numbers({v.x, v.y, v.z, v.w})); }
  void field(std::string_view name, Color& v) override { put(name, numbers({v.r, v.g, v.b, v.a})); }
  // Scene content is written as null: the key still shows, and Reader passes over a null instead
  // of refusing it.
  void field(std::string_view name, AnimationCurve&) override { put(name, nullptr); }
  void field(std::string_view name, Gradient&) override { put(name, nullptr); }
  void field(std::string_view name, Template&) override { put(name, nullptr); }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
    // With three names, 1 is written as the second name, while 3 or -1 has no name and is written
    // as the bare number.
    if (v >= 0 && static_cast<size_t>(v) < names.size()) {
      put(name, std::string(names[static_cast<size_t>(v)]));
    } else {
      put(name, v);
    }
  }
  void reference(std::string_view name, RefSlot&) override { put(name, nullptr); }
  void record(std::string_view name, RecordSlot& slot) override {
    Json inner = Json::object();
    Writer writer(inner);
    slot.visit(writer);
    put(name, std::move(inner));
  }
  void list(std::string_view name, ListSlot& slot) override {
    Json items = Json::array();
    for (size_t i = 0; i < slot.size(); ++i) {
      // Starts as null: an unnamed value replaces it whole, and a first named field turns it into
      // an object.
      Json element;
      Writer writer(element);
      slot.element(writer, i);
      items.push_back(std::move(element));
    }
    put(name, std::move(items));
  }

 private:
  static Json numbers(std::initializer_list<float> values) {
    Json list = Json::array();
    for (float v : values) list.push_back(floatJson(v));
    return list;
  }
  // An empty name stands for the whole value, as when a list element is a plain number.
  void put(std::string_view name, Json value) {
    if (name.empty()) {
      out_ = std::move(value);
    } else {
      out_[std::string(name)] = std::move(value);
    }
  }

  Json& out_;
};

// Thrown from inside the record's own visit, through any nested readers, and caught only in Read.
struct Refused {
  std::string message;
};

// Reads the fields present in a JSON object (or, for a list element, the element itself). A null
// value leaves its field as it is.
class Reader final : public FieldVisitor {
 public:
  Reader(const Json& node, std::string prefix, bool element)
      : node_(node), prefix_(std::move(prefix)), element_(element) {}

  void field(std::string_view name, bool& v) override {
    if (const Json* j = take(name)) v = read(JsonScalars::Bool(*j), JsonScalars::kTrueOrFalse, path(name), *j);
  }
  void field(std::string_view name, int& v) override {
    if (const Json* j = take(name)) v = read(JsonScalars::Int(*j), JsonScalars::kWholeNumber, path(name), *j);
  }
  void field(std::string_view name, float& v) override {
    if (const Json* j = take(name)) v = read(JsonScalars::Float(*j), JsonScalars::kNumber, path(name), *j);
  }
  void field(std::string_view name, std::string& v) override {
    if (const Json* j = take(name)) v = read(JsonScalars::Text(*j), JsonScalars::kText, path(name), *j);
  }
  // The components are filled through a pointer to x, so x and those after it must stay adjacent
  // floats in that order.
  void field(std::string_view name, Vec2& v) override { readNumbers(name, &v.x, 2); }
  void field(std::string_view name, Vec3& v) override { readNumbers(name, &v.x, 3); }
  void field(std::string_view name, Vec4& v) override { readNumbers(name, &v.x, 4); }
  void field(std::string_view name, Quat& v) override {
    float q[4];
    // The list holds x, y, z, w but the constructor is given w first: [0, 0, 0, 1] becomes Quat(1,
    // 0, 0, 0).
    if (readNumbers(name, q, 4)) v = Quat(q[3], q[0], q[1], q[2]);
  }
  void field(std::string_view name, Color& v) override {
    float c[4];
    if (readNumbers(name, c, 4)) v = Color(c[0], c[1], c[2], c[3]);
  }
  void field(std::string_view name, AnimationCurve&) override { refuse(name); }
  void field(std::string_view name, Gradient&) override { refuse(name); }
  void field(std::string_view name, Template&) override { refuse(name); }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
    const Json* j = take(name);
    if (!j) return;
    const int index = j->is_string() ? EnumIndex(names, j->get<std::string>()) : -1;
    // A number is refused even when it is a valid index; bad() does not return, so v only ever
    // takes an index that was found.
    if (index < 0) bad(name, "expected one of " + EnumNamesList(names), *j);
    v = index;
  }
  void reference(std::string_view name, RefSlot&) override { refuse(name); }
  void record(std::string_view name, RecordSlot& slot) override {
    const Json* j = take(name);
    if (!j) return;
    if (!j->is_object()) bad(name, "expected an object of fields", *j);
    Reader inner(*j, path(name), false);
    slot.visit(inner);
  }
  void list(std::string_view name, ListSlot& slot) override {
    const Json* j = take(name);
    if (!j) return;
    if (!j->is_array()) bad(name, "expected a list", *j);
    // The list takes the length of the JSON array before its elements are read in place; a null
    // element stays as the resize left it.
    slot.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      Reader element((*j)[i], path(name) + "[" + std::to_string(i) + "]", true);
      slot.element(element, i);
    }
  }

 private:
  // The place shown in messages: prefix "items[2]" with name "x" gives "items[2].x", and an
  // unnamed element gives the prefix alone.
  std::string path(std::string_view name) const {
    if (name.empty()) return prefix_;
    return prefix_.empty() ? std::string(name) : prefix_ + "." + std::string(name);
  }

  // The value for a field, or null when it is absent or JSON null. Lookup runs from the record's
  // fields to the keys, so a key that no field asks for is ignored without a message.
  const Json* take(std::string_view name) const {
    const Json* found = nullptr;
    if (name.empty()) {
      if (element_) found = &node_;
    } else if (node_.is_object()) {
      auto it = node_.find(name);
      if (it != node_.end()) found = &*it;
    }
    return found && !found->is_null() ? found : nullptr;
  }

  [[noreturn]] void bad(std::string_view name, std::string_view message, const Json& value) const {
    badAt(path(name), message, value);
  }
  [[noreturn]] static void badAt(const std::string& fieldPath, std::string_view message, const Json& value) {
    throw Refused{fieldPath + ": " + std::string(message) + ", got " + JsonText::Describe(value, 80)};
  }

  // The converted value, or a refusal when the conversion gave nothing; j serves only to be quoted
  // in the message.
  template <class T>
  static T read(std::optional<T> value, std::string_view expected, const std::string& fieldPath, const Json& j) {
    if (!value) badAt(fieldPath, expected, j);
    return *value;
  }

  // Only a value that is present and not null is refused, so the nulls Writer puts for these
  // fields read back without complaint.
  void refuse(std::string_view name) const {
    if (const Json* j = take(name)) bad(name, "a plain record holds no scene content", *j);
  }

  // Reads n numbers into out; false when the field is absent.
  bool readNumbers(std::string_view name, float* out, size_t n) const {
    const Json* j = take(name);
    if (!j) return false;
    // The length must match exactly; a Vec3 given two or four numbers is refused before any
    // component is touched.
    if (!j->is_array() || j->size() != n) bad(name, "expected a list of " + std::to_string(n) + " numbers", *j);
    for (size_t i = 0; i < n; ++i) {
      const Json& element = (*j)[i];
      out[i] = read(JsonScalars::Float(element), JsonScalars::kNumber, path(name) + "[" + std::to_string(i) + "]", element);
    }
    return true;
  }

  const Json& node_;
  std::string prefix_;
  bool element_;
};

}  // namespace

std::string Write(RecordSlot& record) {
  // Starting as an object makes a record without fields come out as {} and not as null.
  Json out = Json::object();
  Writer writer(out);
  record.visit(writer);
  return dump(out);
}

std::optional<std::string> Read(std::string_view text, RecordSlot& record) {
  std::string error;
  std::optional<Json> document = JsonText::ParseOrdered(text, error);
  if (!document) {
    // Only the first 80 bytes are quoted, as a JSON string. The cut may split a UTF-8 character,
    // which Describe shows as U+FFFD. Other parse errors, such as too deep a nesting, are returned
    // as they stand.
    if (error.starts_with("malformed JSON")) return "not valid JSON: " + JsonText::Describe(Json(text.substr(0, 80)), 90);
    return error;
  }
  const Json& parsed = *document;
  if (!parsed.is_object()) return "expected a JSON object of fields, got " + JsonText::Describe(parsed, 80);
  try {
    Reader reader(parsed, "", false);
    record.visit(reader);
  } catch (const Refused& refused) {
    return refused.message;
  }
  return std::nullopt;
}

}  // namespace platform::RecordJson
