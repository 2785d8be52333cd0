#include "platform/content/content.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/content/content_document.h"
#include "platform/content/json_scalars.h"
#include "platform/content/json_text.h"
#include "platform/maths/color.h"
#include "platform/maths/curves.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

// Content is read from documents of content values; fields are written (for the inspector and the
// sim) as nlohmann's json.
using Value = ContentValue;
using Json = nlohmann::json;

struct TemplateData {
  std::string path;
  std::string file;  // the path with its extension, as messages name the file
  std::shared_ptr<const ContentDocument> document;
  const Value& root() const { return document->root(); }
};

const std::string& Template::path() const {
  static const std::string none;
  return data_ ? data_->path : none;
}

std::string ContentError::text() const {
  std::string t = file;
  if (!objectPath.empty()) t += ": " + objectPath;
  if (!field.empty()) t += ": " + field;
  return t + ": " + message;
}

namespace {

struct Failure {
  ContentError error;
};

std::filesystem::path& assetsOverride() {
  static std::filesystem::path root;
  return root;
}

// How the references of one file find their targets.
struct Scope {
  explicit Scope(const std::string& label) : file(label) {}
  const std::string& file;                  // the file's label, which outlives the scope
  GameObject* base = nullptr;               // a template's root; null in a scene file
  std::vector<GameObject*> sceneRoots;      // the roots a scene file created
};

// Where an object stands in what is built: its name under its parent's place (none for a root of
// its file). The names are the document's own texts; the path ("Canvas/Panel/Button") is spelled
// out only for a message.
struct ObjectPlace {
  const ObjectPlace* parent = nullptr;
  std::string_view name;
};

std::string spelled(const ObjectPlace* place) {
  if (!place) return std::string();
  std::string outer = spelled(place->parent);
  return outer.empty() ? std::string(place->name) : outer + "/" + std::string(place->name);
}

std::string describe(const Value& j) { return JsonText::Describe(j.toJson()); }

// A relative path none of whose steps goes up a folder.
bool validAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

// The text of a file under the assets folder, and the file's stamp when it was read to `stamp`.
std::optional<std::string> readAssetText(const std::string& relative, const std::string& extension, ContentError& error,
                                         JsonText::FileStamp* stamp = nullptr) {
  error.file = relative;
  if (!validAssetPath(relative)) {
    error.message = "not a path inside the assets folder";
    return std::nullopt;
  }
  const std::string file = Content::AssetFile(relative + extension);
  std::string why;
  std::optional<std::string> text = JsonText::ReadFile(file, why, stamp);
  if (!text) {
    // Whether the file is missing is asked only of a file that could not be read.
    std::error_code ec;
    const bool missing = !std::filesystem::exists(file, ec);
    error.message = (missing ? "file not found" : why) + " (" + file + ")";
  }
  return text;
}

// The document of a content file's text; null with the error when it is not JSON.
std::shared_ptr<const ContentDocument> parseContent(std::string text, const std::string& fileLabel, ContentError& error) {
  std::string why;
  std::shared_ptr<const ContentDocument> document = ContentDocument::Parse(std::move(text), why);
  if (!document) error = ContentError{fileLabel, "", "", why};
  return document;
}

// The caches of parsed content live until the program ends and are not taken apart then: freeing
// every parsed document at exit costs more than a short run's loading.
std::map<std::string, std::shared_ptr<const TemplateData>>& templateCache() {
  static auto* cache = new std::map<std::string, std::shared_ptr<const TemplateData>>;
  return *cache;
}

Component* componentByType(GameObject& object, std::string_view type) {
  for (const auto& c : object.components()) {
    if (c->alive() && type == c->TypeName()) return c.get();
  }
  return nullptr;
}

// Reads registered fields from a JSON object (or, for a list element, from the element itself).
// The path of a field ("MeshRenderer.materials[0].color") is spelled out only for a message: a
// reader inside a record or a list knows the reader it sits in and its own step from there.
class JsonReader final : public FieldVisitor {
 public:
  // `object` (null for fields of no object) outlives the reader; `prefix` is the path of the fields
  // read (a component's type, "transform", or nothing).
  JsonReader(const Value& node, const Scope& scope, const ObjectPlace* object, std::string_view prefix, bool element)
      : node_(node), scope_(scope), object_(object), prefix_(prefix), element_(element) {
  }

  // A component's fields sit beside the "type" that names the component, so a component field
  // that is itself called "type" is keyed "$type". Its "type" and "enabled" (null when it has
  // none), members of the node read, are the component's own keys: they count as taken.
  void componentFields(const Value* type, const Value* enabled) {
    component_ = true;
    for (const Value* own : {type, enabled}) {
      if (own) markTaken(static_cast<size_t>(own - &node_[0]));
    }
  }

  void field(std::string_view name, bool& v) override {
    if (const Value* j = take(name)) v = read(JsonScalars::Bool(*j), JsonScalars::kTrueOrFalse, name, *j);
  }
  void field(std::string_view name, int& v) override {
    if (const Value* j = take(name)) v = read(JsonScalars::Int(*j), JsonScalars::kWholeNumber, name, *j);
  }
  void field(std::string_view name, float& v) override {
    if (const Value* j = take(name)) v = number(name, *j);
  }
  void field(std::string_view name, std::string& v) override {
    if (const Value* j = take(name)) v = read(JsonScalars::Text(*j), JsonScalars::kText, name, *j);
  }
  void field(std::string_view name, Vec2& v) override { readVector(name, &v.x, 2); }
  void field(std::string_view name, Vec3& v) override { readVector(name, &v.x, 3); }
  void field(std::string_view name, Vec4& v) override { readVector(name, &v.x, 4); }
  void field(std::string_view name, Quat& v) override {
    if (const Value* j = take(name)) {
      if (j->is_array() && j->size() == 4) {
        float q[4];
        readNumbers(name, *j, q, 4);
        v = Quat(q[3], q[0], q[1], q[2]);
      } else {
        Vec3 euler;
        readNumbers(name, *j, &euler.x, 3);
        v = math::Euler(euler);
      }
    }
  }
  void field(std::string_view name, Color& v) override {
    if (const Value* j = take(name)) v = readColor(name, *j);
  }
  void field(std::string_view name, AnimationCurve& v) override {
    const Value* j = take(name);
    if (!j) return;
    const Value* keys = j;
    if (j->is_object()) {
      if (!j->contains("keys") || j->size() != 1) bad(name, "expected {\"keys\": [[time, value], ...]}", *j);
      keys = j->find("keys");
    }
    if (!keys->is_array()) bad(name, "expected a list of keys", *j);
    AnimationCurve curve;
    for (size_t i = 0; i < keys->size(); ++i) {
      const Value& key = (*keys)[i];
      if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
        bad(name, "expected a key [time, value] or [time, value, inTangent, outTangent]", key);
      }
      float k[4] = {0, 0, 0, 0};
      readNumbers([&] { return path(name) + "[" + std::to_string(i) + "]"; }, key, k, key.size());
      curve.AddKey(Keyframe{k[0], k[1], k[2], k[3]});
    }
    v = std::move(curve);
  }
  void field(std::string_view name, Gradient& v) override {
    const Value* j = take(name);
    if (!j) return;
    if (!j->is_object()) bad(name, "expected {\"colors\": [...], \"alphas\": [...]}", *j);
    Gradient g;
    for (size_t m = 0; m < j->size(); ++m) {
      const std::string_view key = j->key(m);
      const Value& value = (*j)[m];
      if (key == "colors") {
        for (const Value& k : value) {
          if (!k.is_array() || k.size() != 2 || !k[0].is_number()) bad(name, "expected a colour key [time, colour]", k);
          g.colorKeys.push_back(GradientColorKey{readColor(name, k[1]), number(name, k[0])});
        }
      } else if (key == "alphas") {
        for (const Value& k : value) {
          if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            bad(name, "expected an alpha key [time, alpha]", k);
          }
          g.alphaKeys.push_back(GradientAlphaKey{number(name, k[1]), number(name, k[0])});
        }
      } else if (key == "mode") {
        if (value.is_string() && value.text() == "Blend") {
          g.mode = GradientMode::Blend;
        } else if (value.is_string() && value.text() == "Fixed") {
          g.mode = GradientMode::Fixed;
        } else {
          bad(name, "expected the mode \"Blend\" or \"Fixed\"", value);
        }
      } else {
        bad(name, "unknown gradient key '" + std::string(key) + "'", *j);
      }
    }
    v = std::move(g);
  }
  void field(std::string_view name, Template& v) override {
    const Value* j = take(name);
    if (!j) return;
    if (j->is_null()) {
      v = Template();
      return;
    }
    if (!j->is_string()) bad(name, "expected a template path", *j);
    ContentError error;
    Template t = Content::LoadTemplate(j->get<std::string>(), &error);
    if (!t) bad(name, "template '" + j->get<std::string>() + "' cannot be loaded (" + error.text() + ")", *j);
    v = std::move(t);
  }
  void asset(std::string_view name, AssetSlot& slot) override {
    const Value* j = take(name);
    if (!j) return;
    if (!j->is_null() && !j->is_string()) bad(name, "expected an asset name", *j);
    std::string asset = j->is_null() ? std::string() : j->get<std::string>();
    std::string error;
    if (!slot.bind(asset, error)) bad(name, error, *j);
  }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
    const Value* j = take(name);
    if (!j) return;
    const int index = j->is_string() ? EnumIndex(names, j->get<std::string>()) : -1;
    if (index < 0) bad(name, "expected one of " + EnumNamesList(names), *j);
    v = index;
  }
  void reference(std::string_view name, RefSlot& slot) override {
    const Value* j = take(name);
    if (!j) return;
    Object* target = resolve(name, *j, slot);
    if (!slot.set(target)) bad(name, "the reference names an object of another type", *j);
  }
  void record(std::string_view name, RecordSlot& slot) override {
    const Value* j = take(name);
    if (!j) return;
    if (!j->is_object()) bad(name, "expected an object of fields", *j);
    JsonReader inner(*this, name, kNoIndex, *j, false);
    slot.visit(inner);
    inner.finish();
  }
  void list(std::string_view name, ListSlot& slot) override {
    const Value* j = take(name);
    if (!j) return;
    if (!j->is_array()) bad(name, "expected a list", *j);
    slot.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
      JsonReader element(*this, name, i, (*j)[i], true);
      slot.element(element, i);
    }
  }

  // Every key of the object must be a registered field (or a component's own key).
  void finish() {
    if (element_ || !node_.is_object()) return;
    // A field may be visited twice: each value taken counts once.
    const size_t taken = static_cast<size_t>(std::popcount(takenFirst_)) +
                         static_cast<size_t>(std::count(takenLater_.begin(), takenLater_.end(), true));
    if (taken == node_.size()) return;
    for (size_t m = 0; m < node_.size(); ++m) {
      const std::string_view key = node_.key(m);
      if (!wasTaken(m)) throw Failure{{scope_.file, spelled(object_), path(key), "unknown field"}};
    }
  }

 private:
  static constexpr size_t kNoIndex = static_cast<size_t>(-1);

  // The reader of a record (index kNoIndex) or of a list's element, inside `outer`.
  JsonReader(const JsonReader& outer, std::string_view name, size_t index, const Value& node, bool element)
      : JsonReader(node, outer.scope_, outer.object_, {}, element) {
    outer_ = &outer;
    step_ = name;
    index_ = index;
  }

  // The path of this reader's fields.
  std::string prefix() const {
    if (!outer_) return std::string(prefix_);
    std::string p = outer_->path(step_);
    if (index_ != kNoIndex) p += "[" + std::to_string(index_) + "]";
    return p;
  }
  std::string path(std::string_view name) const {
    std::string p = prefix();
    if (name.empty()) return p;
    return p.empty() ? std::string(name) : p + "." + std::string(name);
  }

  const Value* take(std::string_view name) {
    if (name.empty()) return element_ ? &node_ : nullptr;
    if (!node_.is_object()) return nullptr;
    if (component_ && name == "type") name = "$type";
    const Value* found = node_.find(name);
    if (found) markTaken(static_cast<size_t>(found - &node_[0]));
    return found;
  }

  [[noreturn]] void bad(std::string_view name, std::string_view message, const Value& value) const {
    badAt(path(name), message, value);
  }
  [[noreturn]] void badAt(const std::string& fieldPath, std::string_view message, const Value& value) const {
    throw Failure{{scope_.file, spelled(object_), fieldPath, std::string(message) + ", got " + describe(value)}};
  }

  // Where a value stands, for a message: a field's name, or a function that spells out its path.
  std::string pathOf(std::string_view name) const { return path(name); }
  template <class PathFn>
    requires std::is_invocable_r_v<std::string, const PathFn&>
  static std::string pathOf(const PathFn& where) {
    return where();
  }

  template <class T, class Where>
  T read(std::optional<T> value, std::string_view expected, const Where& where, const Value& j) const {
    if (!value) badAt(pathOf(where), expected, j);
    return *value;
  }

  template <class Where>
  float number(const Where& where, const Value& j) const {
    return read(JsonScalars::Float(j), JsonScalars::kNumber, where, j);
  }

  template <class Where>
  void readNumbers(const Where& where, const Value& j, float* out, size_t n) const {
    if (!j.is_array() || j.size() != n) badAt(pathOf(where), "expected a list of " + std::to_string(n) + " numbers", j);
    for (size_t i = 0; i < n; ++i) {
      out[i] = number([&] { return pathOf(where) + "[" + std::to_string(i) + "]"; }, j[i]);
    }
  }

  void readVector(std::string_view name, float* out, size_t n) {
    if (const Value* j = take(name)) readNumbers(name, *j, out, n);
  }

  Color readColor(std::string_view name, const Value& j) const {
    if (j.is_string()) {
      if (auto c = Color::FromHex(j.get<std::string>())) return *c;
      bad(name, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) bad(name, "expected a colour [r, g, b] or [r, g, b, a]", j);
    float c[4] = {0, 0, 0, 1};
    readNumbers(name, j, c, j.size());
    return Color(c[0], c[1], c[2], c[3]);
  }

  GameObject* findPath(std::string_view name, const std::string& path, const Value& value) const {
    if (scope_.base) {
      if (path.empty() || path == ".") return scope_.base;
      std::string_view rest = path;
      if (rest.starts_with("./")) rest.remove_prefix(2);
      if (Transform* t = scope_.base->transform()->Find(rest)) return t->gameObject();
    } else {
      std::string_view first = std::string_view(path).substr(0, path.find('/'));
      for (GameObject* root : scope_.sceneRoots) {
        if (root->name() != first) continue;
        if (first.size() == path.size()) return root;
        if (Transform* t = root->transform()->Find(std::string_view(path).substr(first.size() + 1))) return t->gameObject();
      }
    }
    bad(name, "dangling reference: no object at '" + path + "'", value);
  }

  Object* resolve(std::string_view name, const Value& j, RefSlot& slot) const {
    if (j.is_null()) return nullptr;
    const Value* ref = j.find("ref");
    if (!j.is_object() || j.size() != 1 || !ref || !ref->is_string()) {
      bad(name, "expected a reference {\"ref\": \"Path\"} or {\"ref\": \"Path:Type\"} or null", j);
    }
    std::string text = ref->get<std::string>();
    std::string type;
    if (auto colon = text.rfind(':'); colon != std::string::npos) {
      type = text.substr(colon + 1);
      text.resize(colon);
    }
    GameObject* object = findPath(name, text, j);
    if (!type.empty()) {
      Component* c = componentByType(*object, type);
      if (!c) bad(name, "dangling reference: '" + text + "' has no " + type, j);
      return c;
    }
    if (slot.wantsGameObject()) return object;
    for (const auto& c : object->components()) {
      if (slot.set(c.get())) return c.get();
    }
    bad(name, "dangling reference: '" + text + "' has no component of the field's type", j);
  }

  const Value& node_;
  const Scope& scope_;
  const ObjectPlace* object_;
  std::string_view prefix_;
  const JsonReader* outer_ = nullptr;
  std::string_view step_;
  size_t index_ = kNoIndex;
  bool element_;
  bool component_ = false;
  // The members taken, by their place in the object, to find the unknown ones: the first 64 (all
  // of most objects) as bits of a word, any after them in a list.
  void markTaken(size_t member) {
    if (member < 64) {
      takenFirst_ |= std::uint64_t{1} << member;
      return;
    }
    if (takenLater_.empty()) takenLater_.resize(node_.size() - 64);
    takenLater_[member - 64] = true;
  }
  bool wasTaken(size_t member) const {
    if (member < 64) return (takenFirst_ >> member) & 1;
    return !takenLater_.empty() && takenLater_[member - 64];
  }
  std::uint64_t takenFirst_ = 0;
  std::vector<bool> takenLater_;
};

// Writes registered fields as JSON, rotations as Euler angles in degrees (what the inspector and
// the sim show). References go through the given encoder.
class JsonWriter final : public FieldVisitor {
 public:
  using RefEncoder = std::function<Json(Object*)>;
  JsonWriter(Json& out, const RefEncoder& refs) : out_(out), refs_(refs) {}

  void field(std::string_view name, bool& v) override { put(name, v); }
  void field(std::string_view name, int& v) override { put(name, v); }
  void field(std::string_view name, float& v) override { put(name, v); }
  void field(std::string_view name, std::string& v) override { put(name, v); }
  void field(std::string_view name, Vec2& v) override { put(name, Json::array({v.x, v.y})); }
  void field(std::string_view name, Vec3& v) override { put(name, Json::array({v.x, v.y, v.z})); }
  void field(std::string_view name, Vec4& v) override { put(name, Json::array({v.x, v.y, v.z, v.w})); }
  void field(std::string_view name, Quat& v) override {
    Vec3 e = math::EulerAngles(v);
    put(name, Json::array({e.x, e.y, e.z}));
  }
  void field(std::string_view name, Color& v) override { put(name, color(v)); }
  void field(std::string_view name, AnimationCurve& v) override {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys) keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    put(name, Json{{"keys", keys}});
  }
  void field(std::string_view name, Gradient& v) override {
    Json colors = Json::array(), alphas = Json::array();
    for (const auto& k : v.colorKeys) colors.push_back(Json::array({k.time, color(k.color)}));
    for (const auto& k : v.alphaKeys) alphas.push_back(Json::array({k.time, k.alpha}));
    put(name, Json{{"colors", colors}, {"alphas", alphas}, {"mode", v.mode == GradientMode::Fixed ? "Fixed" : "Blend"}});
  }
  void field(std::string_view name, Template& v) override {
    put(name, v ? Json(v.path()) : Json(nullptr));
  }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
    if (v >= 0 && static_cast<size_t>(v) < names.size()) {
      put(name, std::string(names[static_cast<size_t>(v)]));
    } else {
      put(name, v);
    }
  }
  void reference(std::string_view name, RefSlot& slot) override { put(name, refs_(slot.get())); }
  void record(std::string_view name, RecordSlot& slot) override {
    Json inner = Json::object();
    JsonWriter writer(inner, refs_);
    slot.visit(writer);
    put(name, std::move(inner));
  }
  void list(std::string_view name, ListSlot& slot) override {
    Json items = Json::array();
    for (size_t i = 0; i < slot.size(); ++i) {
      Json element;
      JsonWriter writer(element, refs_);
      slot.element(writer, i);
      items.push_back(std::move(element));
    }
    put(name, std::move(items));
  }

 private:
  static Json color(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  void put(std::string_view name, Json value) {
    if (name.empty()) {
      out_ = std::move(value);
    } else {
      out_[std::string(name)] = std::move(value);
    }
  }

  Json& out_;
  const RefEncoder& refs_;
};

// The values of an object's own keys, found in one pass over its members; null for a key it has not.
struct ObjectKeys {
  const Value* name = nullptr;
  const Value* tag = nullptr;
  const Value* layer = nullptr;
  const Value* active = nullptr;
  const Value* transform = nullptr;
  const Value* components = nullptr;
  const Value* children = nullptr;
  const Value* templatePath = nullptr;
  const Value* overrides = nullptr;

  // The place of the value of an object key; null for any other key.
  const Value** slot(std::string_view key) {
    switch (key.size()) {
      case 3:
        return key == "tag" ? &tag : nullptr;
      case 4:
        return key == "name" ? &name : nullptr;
      case 5:
        return key == "layer" ? &layer : nullptr;
      case 6:
        return key == "active" ? &active : nullptr;
      case 8:
        if (key == "children") return &children;
        if (key == "template") return &templatePath;
        if (key == "override") return &overrides;
        return nullptr;
      case 9:
        return key == "transform" ? &transform : nullptr;
      case 10:
        return key == "components" ? &components : nullptr;
      default:
        return nullptr;
    }
  }
};

// Builds object trees from JSON in two passes: first every object and component, then every field,
// so that references can point anywhere in what is being built. Nothing wakes until the caller
// finishes construction.
class Builder {
 public:
  explicit Builder(World& world) : world_(world) {}

  // `file` (the file's label) outlives the builder.
  Scope& newScope(const std::string& file) { return scopes_.emplace_back(file); }

  // `parentPlace` is the place of the object built under (null for a root of the scope's file).
  GameObject* build(const Value& node, Transform* parent, Scope& scope, const ObjectPlace* parentPlace,
                    bool templateRoot = false, int depth = 0) {
    if (depth > 32) {
      throw Failure{{scope.file, spelled(parentPlace), "", "templates nest too deeply (a template contains itself?)"}};
    }
    if (!node.is_object()) throw Failure{{scope.file, spelled(parentPlace), "", "expected an object, got " + describe(node)}};
    ObjectKeys keys;
    for (size_t m = 0; m < node.size(); ++m) {
      const std::string_view key = node.key(m);
      const Value** slot = keys.slot(key);
      if (!slot) throw Failure{{scope.file, pathOf(parentPlace, node), std::string(key), "unknown object key"}};
      *slot = &node[m];
    }
    if (keys.templatePath) return buildInstance(keys, parent, scope, parentPlace, depth);
    if (keys.overrides) throw Failure{{scope.file, pathOf(parentPlace, node), "override", "only a template instance has overrides"}};

    std::string name = nameOf(node, keys.name, scope, parentPlace);
    const ObjectPlace& place = places_.emplace_back(ObjectPlace{parentPlace, keys.name ? keys.name->text() : kUnnamed});
    GameObject* object = parent ? world_.CreateObject(std::move(name), parent) : world_.CreateUnderConstruction(std::move(name));
    if (!parent) roots_.push_back(object);
    if (templateRoot) scope.base = object;
    applyObjectKeys(keys, *object, scope, place, false);

    if (const Value* components = keys.components) {
      if (!components->is_array()) throw Failure{{scope.file, spelled(&place), "components", "expected a list"}};
      object->reserveComponents(1 + components->size());
      for (const Value& c : *components) {
        const Value* typeName = c.find("type");
        if (!c.is_object() || !typeName || !typeName->is_string()) {
          throw Failure{{scope.file, spelled(&place), "components", "expected {\"type\": \"Name\", ...}, got " + describe(c)}};
        }
        const std::string_view type = typeName->text();
        auto component = ComponentRegistry::Create(type);
        if (!component || type == Transform::kTypeName) {
          throw Failure{{scope.file, spelled(&place), std::string(type), "unknown component type '" + std::string(type) + "'"}};
        }
        Component* added = object->AddComponent(std::move(component));
        const Value* enabled = c.find("enabled");
        if (enabled) {
          added->setEnabled(objectKey(JsonScalars::Bool(*enabled), JsonScalars::kTrueOrFalse, scope, place,
                                      std::string(type) + ".enabled", *enabled));
        }
        pending_.push_back(Pending{added, &c, typeName, enabled, &scope, &place});
      }
    }
    buildChildren(keys, *object, scope, place, depth);
    return object;
  }

  void applyFields() {
    for (const Pending& p : pending_) {
      JsonReader reader(*p.fields, *p.scope, p.place, p.component->TypeName(), false);
      reader.componentFields(p.type, p.enabled);
      p.component->Reflect(reader);
      reader.finish();
    }
    pending_.clear();
  }

  void finish() {
    world_.FinishConstruction(roots_);
  }

  void abandon() {
    for (GameObject* root : roots_) world_.DestroyImmediate(root);
    roots_.clear();
  }

  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  struct Pending {
    Component* component;
    const Value* fields;
    const Value* type;     // the fields' "type" and "enabled", null when they have none
    const Value* enabled;
    const Scope* scope;
    const ObjectPlace* place;  // in places_
  };

  static constexpr std::string_view kUnnamed = "GameObject";

  // The place of an object under `parentPlace`, named by its "name" ("?" when it has no text there).
  static ObjectPlace placeNamed(const ObjectPlace* parentPlace, const Value* named) {
    return ObjectPlace{parentPlace, named && named->is_string() ? named->text() : "?"};
  }

  // The path of an object not placed yet, named as its node names it.
  static std::string pathOf(const ObjectPlace* parentPlace, const Value& node) {
    const ObjectPlace place = placeNamed(parentPlace, node.find("name"));
    return spelled(&place);
  }

  // An object's own key (name, tag, layer, active, a component's enabled), read as a field is.
  template <class T>
  static T objectKey(std::optional<T> value, std::string_view expected, const Scope& scope, const ObjectPlace& place,
                     std::string_view key, const Value& j) {
    if (!value) throw Failure{{scope.file, spelled(&place), std::string(key), std::string(expected) + ", got " + describe(j)}};
    return std::move(*value);
  }

  // The name an object is made with. The object's path is spelled out only for a message.
  std::string nameOf(const Value& node, const Value* value, const Scope& scope, const ObjectPlace* parentPlace) {
    if (!value) return std::string(kUnnamed);
    if (value->is_string()) return value->get<std::string>();
    throw Failure{{scope.file, pathOf(parentPlace, node), "name", std::string(JsonScalars::kText) + ", got " + describe(*value)}};
  }

  // The name only when asked: an object built from its own node was named when it was made.
  void applyObjectKeys(const ObjectKeys& keys, GameObject& object, const Scope& scope, const ObjectPlace& place,
                       bool withName) {
    if (const Value* it = keys.name; withName && it) {
      object.setName(objectKey(JsonScalars::Text(*it), JsonScalars::kText, scope, place, "name", *it));
    }
    if (const Value* it = keys.tag) {
      object.setTag(objectKey(JsonScalars::Text(*it), JsonScalars::kText, scope, place, "tag", *it));
    }
    if (const Value* it = keys.layer) {
      object.setLayer(objectKey(JsonScalars::Int(*it), JsonScalars::kWholeNumber, scope, place, "layer", *it));
    }
    if (const Value* it = keys.active) {
      object.SetActive(objectKey(JsonScalars::Bool(*it), JsonScalars::kTrueOrFalse, scope, place, "active", *it));
    }
    if (const Value* it = keys.transform) {
      if (!it->is_object()) throw Failure{{scope.file, spelled(&place), "transform", "expected an object of fields"}};
      JsonReader reader(*it, scope, &place, "transform", false);
      object.transform()->Reflect(reader);
      reader.finish();
    }
  }

  void buildChildren(const ObjectKeys& keys, GameObject& object, Scope& scope, const ObjectPlace& place, int depth) {
    const Value* children = keys.children;
    if (!children) return;
    if (!children->is_array()) throw Failure{{scope.file, spelled(&place), "children", "expected a list"}};
    object.reserveChildren(object.transform()->children().size() + children->size());
    for (const Value& child : *children) build(child, object.transform(), scope, &place, false, depth + 1);
  }

  GameObject* buildInstance(const ObjectKeys& keys, Transform* parent, Scope& scope,
                            const ObjectPlace* parentPlace, int depth) {
    const ObjectPlace& place = places_.emplace_back(placeNamed(parentPlace, keys.name));
    const Value& pathValue = *keys.templatePath;
    if (!pathValue.is_string()) throw Failure{{scope.file, spelled(&place), "template", "expected a template path"}};
    ContentError error;
    Template source = Content::LoadTemplate(pathValue.get<std::string>(), &error);
    if (!source) throw Failure{{scope.file, spelled(&place), "template", "template cannot be loaded: " + error.text()}};
    templates_.push_back(source);
    Scope& inner = newScope(source.data()->file);
    GameObject* object = build(source.data()->root(), parent, inner, nullptr, true, depth + 1);
    applyObjectKeys(keys, *object, scope, place, true);

    if (const Value* overrides = keys.overrides) {
      if (!overrides->is_object()) throw Failure{{scope.file, spelled(&place), "override", "expected {\"Type\": {fields}, ...}"}};
      for (size_t m = 0; m < overrides->size(); ++m) {
        const std::string key(overrides->key(m));
        const Value& fields = (*overrides)[m];
        std::string where = key;
        std::string type = key;
        GameObject* target = object;
        if (auto colon = key.rfind(':'); colon != std::string::npos) {
          where = key.substr(0, colon);
          type = key.substr(colon + 1);
          Transform* t = object->transform()->Find(where);
          if (!t) throw Failure{{scope.file, spelled(&place), "override." + key, "no child at '" + where + "'"}};
          target = t->gameObject();
        }
        Component* c = componentByType(*target, type);
        if (!c) throw Failure{{scope.file, spelled(&place), "override." + key, "no " + type + " to override"}};
        if (!fields.is_object()) throw Failure{{scope.file, spelled(&place), "override." + key, "expected an object of fields"}};
        pending_.push_back(Pending{c, &fields, fields.find("type"), fields.find("enabled"), &scope, &place});
      }
    }
    buildChildren(keys, *object, scope, place, depth);
    return object;
  }

  World& world_;
  std::deque<Scope> scopes_;
  std::vector<Pending> pending_;
  std::deque<ObjectPlace> places_;  // the place of every object built, for messages
  std::vector<GameObject*> roots_;
  std::vector<Template> templates_;  // keeps the document of every template in use alive while building
};

ContentError report(const ContentError& error) {
  Log::Error("content refused: " + error.text());
  return error;
}

}  // namespace

namespace Content {

const std::filesystem::path& AssetsRoot() {
  if (!assetsOverride().empty()) return assetsOverride();
  // An installed program keeps its assets in share/aisle beside its bin folder; looked for once.
  static const std::filesystem::path installed = [] {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) return std::filesystem::path();
    const std::filesystem::path folder = program.parent_path().parent_path() / "share" / "aisle";
    return std::filesystem::is_directory(folder, failure) ? folder : std::filesystem::path();
  }();
  if (!installed.empty()) return installed;
  if (const char* env = std::getenv("AISLE_ASSETS"); env && *env) {
    // Taken apart again only when the variable changes; each thread keeps its own.
    thread_local std::filesystem::path fromEnvironment;
    if (fromEnvironment.native() != env) fromEnvironment = env;
    return fromEnvironment;
  }
  static const std::filesystem::path source = AISLE_ASSETS_DIR;
  return source;
}

// Joins the folder's path with the file's path as text, without taking either apart into its steps.
std::string AssetFile(std::string_view relative) {
  const std::string& root = AssetsRoot().native();
  std::string file;
  file.reserve(root.size() + 1 + relative.size());
  file += root;
  if (!file.empty() && file.back() != '/') file += '/';
  file += relative;
  return file;
}

void SetAssetsRoot(std::filesystem::path root) {
  assetsOverride() = std::move(root);
  ClearTemplateCache();
}

namespace {

// Builds a scene file's objects; with `wake` they then wake as any loaded scene's do, without it
// they stay under construction (inert).
std::optional<ContentError> buildScene(World& world, const Value& document, const std::string& fileLabel,
                                       const std::function<void()>& beforeWake, bool wake) {
  Builder builder(world);
  try {
    const Value* objects = document.find("objects");
    if (!objects || !objects->is_array()) {
      throw Failure{{fileLabel, "", "objects", "expected {\"objects\": [...]}"}};
    }
    Scope& scope = builder.newScope(fileLabel);
    for (const Value& node : *objects) {
      GameObject* root = builder.build(node, nullptr, scope, nullptr);
      scope.sceneRoots.push_back(root);
    }
    builder.applyFields();
  } catch (const Failure& failure) {
    builder.abandon();
    return report(failure.error);
  }
  if (beforeWake) beforeWake();
  if (wake) builder.finish();
  return std::nullopt;
}

// A scene file's document as last parsed, by the file's place on disk, with the file's stamp when
// it was read. A scene is loaded again and again (every level reloads the gameplay scene, the
// catalogue reads it too): a file whose settled stamp is still the same is the same, without being
// read; any other is compared with the document's text, and read and parsed again only when it
// differs.
struct KeptScene {
  std::shared_ptr<const ContentDocument> document;
  JsonText::FileStamp stamp;
};

std::map<std::string, KeptScene>& sceneCache() {
  static auto* cache = new std::map<std::string, KeptScene>;  // kept to the end, as the templates are
  return *cache;
}

// A scene file's path under the assets folder, with its extension, as messages name it.
std::string sceneLabel(const std::string& path) { return path.ends_with(".json") ? path : path + ".json"; }

std::optional<ContentError> buildSceneFile(World& world, const std::string& path,
                                           const std::function<void()>& beforeWake, bool wake) {
  ContentError error;
  // The builder may load a scene under a callback (a component waking): keep this document alive.
  const std::shared_ptr<const ContentDocument> document = SceneDocument(path, error);
  if (!document) return report(error);
  return buildScene(world, document->root(), sceneLabel(path), beforeWake, wake);
}

}  // namespace

std::optional<ContentError> LoadSceneText(World& world, std::string_view text, const std::string& fileLabel,
                                          const std::function<void()>& beforeWake) {
  ContentError error;
  std::shared_ptr<const ContentDocument> document = parseContent(std::string(text), fileLabel, error);
  if (!document) return report(error);
  return buildScene(world, document->root(), fileLabel, beforeWake, true);
}

std::shared_ptr<const ContentDocument> SceneDocument(const std::string& path, ContentError& error) {
  const std::string label = sceneLabel(path);
  if (validAssetPath(label)) {
    const std::string file = Content::AssetFile(label);
    if (const auto kept = sceneCache().find(file); kept != sceneCache().end() && kept->second.document) {
      KeptScene& scene = kept->second;
      const std::optional<JsonText::FileStamp> now = JsonText::StampOf(file);
      if (now && scene.stamp.settled && scene.stamp.SameState(*now)) return scene.document;
      // The stamp was taken before the file is compared: a write after it changes the stamp.
      if (now && JsonText::FileHolds(file, scene.document->text())) {
        scene.stamp = *now;
        return scene.document;
      }
    }
  }
  JsonText::FileStamp stamp;
  std::optional<std::string> text = readAssetText(label.substr(0, label.size() - 5), ".json", error, &stamp);
  if (!text) return nullptr;
  KeptScene& kept = sceneCache()[Content::AssetFile(label)];
  kept.stamp = stamp;
  if (!kept.document || kept.document->text() != *text) {
    kept.document.reset();
    kept.document = parseContent(std::move(*text), label, error);
  }
  return kept.document;
}

std::optional<ContentError> LoadScene(World& world, const std::string& path, const std::function<void()>& beforeWake) {
  return buildSceneFile(world, path, beforeWake, true);
}

std::optional<ContentError> ReadScene(World& world, const std::string& path) {
  return buildSceneFile(world, path, nullptr, false);
}

namespace {

// The template of a file's text, which its document keeps.
Template templateOfText(std::string text, const std::string& path, ContentError* error) {
  ContentError failure;
  std::shared_ptr<const ContentDocument> document = parseContent(std::move(text), path + ".json", failure);
  if (!document) {
    if (error) *error = failure;
    return Template();
  }
  auto data = std::make_shared<TemplateData>();
  data->path = path;
  data->file = path + ".json";
  data->document = std::move(document);
  if (!data->root().is_object()) {
    if (error) *error = ContentError{path + ".json", "", "", "a template is one object"};
    return Template();
  }
  return Template(std::move(data));
}

}  // namespace

Template TemplateFromText(std::string_view text, const std::string& path, ContentError* error) {
  return templateOfText(std::string(text), path, error);
}

Template LoadTemplate(const std::string& path, ContentError* error) {
  auto& cache = templateCache();
  if (auto it = cache.find(path); it != cache.end()) return Template(it->second);
  ContentError failure;
  std::optional<std::string> text = readAssetText(path, ".json", failure);
  if (!text) {
    if (error) *error = failure;
    return Template();
  }
  Template loaded = templateOfText(std::move(*text), path, error);
  if (loaded) cache[path] = loaded.data();
  return loaded;
}

void ClearTemplateCache() { templateCache().clear(); }

std::optional<ContentError> ReadRecordText(std::string_view text, const std::string& fileLabel, RecordSlot& record) {
  ContentError error;
  std::shared_ptr<const ContentDocument> document = parseContent(std::string(text), fileLabel, error);
  if (!document) return error;
  if (!document->root().is_object()) {
    return ContentError{fileLabel, "", "", "expected an object of fields, got " + describe(document->root())};
  }
  const Scope scope(fileLabel);
  try {
    JsonReader reader(document->root(), scope, nullptr, "", false);
    record.visit(reader);
    reader.finish();
  } catch (const Failure& failure) {
    return failure.error;
  }
  return std::nullopt;
}

std::optional<ContentError> ReadRecordFile(const std::string& path, RecordSlot& record) {
  ContentError error;
  std::optional<std::string> text = readAssetText(path, ".json", error);
  if (!text) return error;
  return ReadRecordText(*text, path + ".json", record);
}

bool IsAssetPath(std::string_view path) { return validAssetPath(path); }

bool AssetFileExists(const std::string& path) {
  if (!validAssetPath(path)) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(AssetFile(path), error);
}

GameObject* Instantiate(World& world, const Template& source, Transform* parent) {
  if (!source) {
    Log::Error("cannot copy an empty template");
    return nullptr;
  }
  Builder builder(world);
  GameObject* root = nullptr;
  try {
    Scope& scope = builder.newScope(source.data()->file);
    root = builder.build(source.data()->root(), nullptr, scope, nullptr, true);
    builder.applyFields();
  } catch (const Failure& failure) {
    builder.abandon();
    report(failure.error);
    return nullptr;
  }
  root->setName(root->name() + "(Clone)");
  if (parent) root->transform()->SetParent(parent, false);
  builder.finish();
  return root;
}

std::string DescribeFields(Component& component) {
  Json fields = Json::object();
  JsonWriter::RefEncoder refs = [](Object* target) -> Json {
    if (!target) return nullptr;
    if (auto* object = dynamic_cast<GameObject*>(target)) return Json{{"ref", object->name()}};
    if (auto* c = dynamic_cast<Component*>(target)) return Json{{"ref", c->name() + ":" + c->TypeName()}};
    return nullptr;
  };
  JsonWriter writer(fields, refs);
  component.Reflect(writer);
  return fields.dump();
}

}  // namespace Content

GameObject* Instantiate(const Template& source, Transform* parent) {
  return Content::Instantiate(World::Current(), source, parent);
}

GameObject* Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* copy = Content::Instantiate(World::Current(), source, parent);
  if (copy) {
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
  }
  return copy;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!original || !original->alive()) {
    Log::Error("cannot copy a destroyed object");
    return nullptr;
  }
  return Content::Instantiate(World::Current(), *original, parent);
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* copy = Instantiate(original, parent);
  if (copy) {
    copy->transform()->setPosition(position);
    copy->transform()->setRotation(rotation);
  }
  return copy;
}

Component* InstantiateComponent(const Component* original, Transform* parent) {
  if (!original || !original->alive()) {
    Log::Error("cannot copy a destroyed component");
    return nullptr;
  }
  const GameObject& owner = *original->gameObject();
  size_t index = 0;
  while (index < owner.components().size() && owner.components()[index].get() != original) ++index;
  GameObject* copy = Instantiate(&owner, parent);
  if (!copy || index >= copy->components().size()) return nullptr;
  return copy->components()[index].get();
}

}  // namespace platform
