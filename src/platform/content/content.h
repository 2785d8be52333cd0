#pragma once
// Content files: scenes and templates as JSON under the assets folder.
//
// A scene file is {"objects": [object, ...]}; a template file is one object. An object is
//   {"name": "Player", "tag": "Player", "layer": 3, "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}, ...],
//    "children": [object, ...]}
// or an instance of a template, whose own keys replace the template root's and whose "override"
// sets fields of its components by "Type" (on the root) or "Child/Path:Type":
//   {"template": "prefabs/gate", "name": "Gate1", "transform": {...},
//    "override": {"MathWall": {"XValue": 2}, "Left/Label:Text": {"text": "+50"}}}
// Fields are written by their registered names: numbers (whole ones for int fields, each within its
// type's range: see json_scalars.h), true/false, texts, [x, y, z] vectors, rotations as Euler
// angles in degrees, colours as [r, g, b(, a)] or "#RRGGBB(AA)", curves as
// {"keys": [[time, value(, inTangent, outTangent)], ...]}, gradients as
// {"colors": [[time, colour], ...], "alphas": [[time, alpha], ...], "mode": "Blend"|"Fixed"},
// enumerations by member name, lists as arrays, records as objects, templates by path, and
// references as {"ref": "Root/Child"} (an object) or {"ref": "Root/Child:Type"} (a component)
// or null. In a scene, paths start at a root object of the file; in a template, at the template's
// root ("." is the root itself).
//
// Bad content is refused whole: one error naming the file, the object path and the field, logged,
// and nothing of the file left in the world.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/maths/math.h"

namespace platform {

class World;
class GameObject;
class ContentDocument;
class Transform;
struct TemplateData;

// A template loaded from a content file (or an empty one). Fields of this type name a template by
// its path under the assets folder, without extension: "prefabs/gates/math_wall".
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  const std::string& path() const;
  const std::shared_ptr<const TemplateData>& data() const { return data_; }

 private:
  std::shared_ptr<const TemplateData> data_;
};

struct ContentError {
  std::string file;
  std::string objectPath;
  std::string field;
  std::string message;
  std::string text() const;  // "file: object path: field: message"
};

namespace Content {

// The assets folder: the one set here; else share/aisle beside the program's bin folder (an
// installed program); else $AISLE_ASSETS when set; else the source tree's assets folder. The
// path stays as it is until the assets folder is set again or $AISLE_ASSETS changes.
const std::filesystem::path& AssetsRoot();
// The place of a file under the assets folder (`relative` is relative to it), spelled as
// AssetsRoot() / relative spells it.
std::string AssetFile(std::string_view relative);
void SetAssetsRoot(std::filesystem::path root);

// Loads a scene file (path under the assets folder, e.g. "scenes/GamePlay.json") into the world's
// active scene and wakes its objects. Returns the error when the file is refused.
// beforeWake, when given, runs once the file is known to be good and before its objects wake (the
// scene manager removes the old scene there).
std::optional<ContentError> LoadScene(World& world, const std::string& path,
                                      const std::function<void()>& beforeWake = nullptr);
std::optional<ContentError> LoadSceneText(World& world, std::string_view text, const std::string& fileLabel,
                                          const std::function<void()>& beforeWake = nullptr);

// Reads a scene file's objects into the world without waking them, for reading what the scene
// holds (its fields, its references) without playing it: they stay inert, never Awake, OnEnable or
// Start, and are found only by searches that include inactive objects. Refused as LoadScene is.
std::optional<ContentError> ReadScene(World& world, const std::string& path);

// A scene file's document, parsed once for as long as its text stays the same: every load and read
// of the file shares it. Null with the error when the file is missing or not JSON.
std::shared_ptr<const ContentDocument> SceneDocument(const std::string& path, ContentError& error);

// Loads (and caches) a template by path, without extension. An empty template and the error when
// the file is missing or bad.
Template LoadTemplate(const std::string& path, ContentError* error = nullptr);
Template TemplateFromText(std::string_view text, const std::string& path, ContentError* error = nullptr);
void ClearTemplateCache();

// Reads a plain record (a type with Reflect) from a JSON object of its fields, by the same rules
// as a component's fields; references find nothing outside a scene. ReadRecordFile reads the file
// at that path under the assets folder (".json" added). The error is returned, not logged: the
// caller says what the record was for.
std::optional<ContentError> ReadRecordText(std::string_view text, const std::string& fileLabel, RecordSlot& record);
std::optional<ContentError> ReadRecordFile(const std::string& path, RecordSlot& record);
template <Record T>
std::optional<ContentError> ReadRecordText(std::string_view text, const std::string& fileLabel, T& record) {
  detail::RecordSlotOf<T> slot(record);
  return ReadRecordText(text, fileLabel, static_cast<RecordSlot&>(slot));
}
template <Record T>
std::optional<ContentError> ReadRecordFile(const std::string& path, T& record) {
  detail::RecordSlotOf<T> slot(record);
  return ReadRecordFile(path, static_cast<RecordSlot&>(slot));
}

// Whether a file (with its extension) exists at that path under the assets folder.
bool AssetFileExists(const std::string& path);
// Whether a path names a place inside the assets folder: relative, without a ".." step.
bool IsAssetPath(std::string_view path);

// A new object tree from a template, woken after all its fields are set; null (logged) when the
// template is empty or its content is bad.
GameObject* Instantiate(World& world, const Template& source, Transform* parent = nullptr);

// A deep copy of an object tree: every registered field copied, references into the copied tree
// pointing into the copy, others to the same targets as the original. It is made field by field,
// not through content text, and is what loading the original written as a file would give: the
// objects and their transforms first, then the components' fields, then the copy wakes. Named
// assets bind again by name. Null (logged) when a component type is not registered.
GameObject* Instantiate(World& world, const GameObject& original, Transform* parent = nullptr);

// Copies made one after the other, each the same as Instantiate(world, original, parent) would
// make at that moment. What a copy of an original is made from (its fields, how its components are
// made, its name) is taken down once for as long as nothing can change the original, that is while its
// copies stay asleep outside it; a copy that wakes or goes inside it has it taken down again for
// the next. For a pool filled with copies of one object.
class TreeCopies {
 public:
  explicit TreeCopies(World& world);
  ~TreeCopies();
  TreeCopies(const TreeCopies&) = delete;
  TreeCopies& operator=(const TreeCopies&) = delete;
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

 private:
  struct Copier;
  World& world_;
  std::unique_ptr<Copier> copier_;
};

// The registered fields of a component as JSON text (for the inspector and the sim).
std::string DescribeFields(Component& component);

}  // namespace Content

// Copies for game code, in the current world.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
GameObject* Instantiate(const Template& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);

// Copies the object a component belongs to and gives the copy's component of the same place.
Component* InstantiateComponent(const Component* original, Transform* parent);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
  return static_cast<T*>(InstantiateComponent(original, parent));
}

}  // namespace platform
