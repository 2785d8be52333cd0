// Copies of live object trees (Instantiate of an object or a component), made field by field.
//
// A transform takes its placement straight from the original's, and so does each component whose
// type copies its plain fields directly (Component::fieldCopy). Every other component's Reflect is
// walked twice: once on the original, taking down every value in the order Reflect gives them, and
// once on the fresh copy, handing the same values back in the same order. The copy is built in the
// order the loader builds a file: every object with its transform and its (still empty) components
// first, then every component's fields, then the tree wakes. So a copy is what loading the
// original, written as a file, would give, without the text in between. Many copies of one original
// (a pool's) take its values down once, for as long as nothing can have changed it.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/maths/color.h"
#include "platform/maths/curves.h"

namespace platform {
namespace {

// The values of a run of fields, in the order Reflect visited them. Values, not addresses: a
// Reflect may hand over a local (a value it computes, an enumeration as its number). Texts, curves,
// gradients and templates are kept in lists of their own, the entry holding the place in its list;
// a tape is cleared and filled again copy after copy, so its texts keep their room.
class FieldTape {
 public:
  enum class Kind { Bool, Int, Float, Text, Vec2, Vec3, Vec4, Quat, Color, Curve, Gradient, Template, Enum, Reference,
                    Record, List, Asset };
  using Value = std::variant<bool, int, float, Vec2, Vec3, Vec4, Quat, Color, Object*, size_t>;

  void clear() {
    entries_.clear();
    textsUsed_ = 0;
    curves_.clear();
    gradients_.clear();
    templates_.clear();
    next_ = 0;
  }
  // Back to the first value, for another copy from the same values.
  void rewind() { next_ = 0; }

  template <class T>
  void put(Kind kind, T value) {
    entries_.push_back(Entry{kind, Value(std::in_place_type<T>, value)});
  }
  void putText(Kind kind, const std::string& text) {
    if (textsUsed_ < texts_.size()) {
      texts_[textsUsed_] = text;
    } else {
      texts_.push_back(text);
    }
    put(kind, textsUsed_++);
  }
  void put(const AnimationCurve& curve) { putIn(curves_, Kind::Curve, curve); }
  void put(const Gradient& gradient) { putIn(gradients_, Kind::Gradient, gradient); }
  void put(const Template& value) { putIn(templates_, Kind::Template, value); }

  // The next value, which must be of that kind; null when the fields do not line up.
  template <class T>
  T* take(Kind kind) {
    if (next_ >= entries_.size() || entries_[next_].kind != kind) return nullptr;
    return std::get_if<T>(&entries_[next_++].value);
  }
  const std::string* takeText(Kind kind) { return takeFrom(texts_, kind); }
  AnimationCurve* takeCurve() { return takeFrom(curves_, Kind::Curve); }
  Gradient* takeGradient() { return takeFrom(gradients_, Kind::Gradient); }
  Template* takeTemplate() { return takeFrom(templates_, Kind::Template); }

 private:
  struct Entry {
    Kind kind;
    Value value;
  };

  template <class T>
  void putIn(std::vector<T>& values, Kind kind, const T& value) {
    values.push_back(value);
    put(kind, values.size() - 1);
  }
  template <class T>
  T* takeFrom(std::vector<T>& values, Kind kind) {
    const size_t* at = take<size_t>(kind);
    return at ? &values[*at] : nullptr;
  }

  std::vector<Entry> entries_;
  std::vector<std::string> texts_;  // the first textsUsed_ are this copy's
  size_t textsUsed_ = 0;
  std::vector<AnimationCurve> curves_;
  std::vector<Gradient> gradients_;
  std::vector<Template> templates_;
  size_t next_ = 0;
};

using Kind = FieldTape::Kind;

// Takes down the original's fields.
class FieldRecorder final : public FieldVisitor {
 public:
  explicit FieldRecorder(FieldTape& tape) : tape_(tape) {}

  void field(std::string_view, bool& v) override { tape_.put(Kind::Bool, v); }
  void field(std::string_view, int& v) override { tape_.put(Kind::Int, v); }
  void field(std::string_view, float& v) override { tape_.put(Kind::Float, v); }
  void field(std::string_view, std::string& v) override { tape_.putText(Kind::Text, v); }
  void field(std::string_view, Vec2& v) override { tape_.put(Kind::Vec2, v); }
  void field(std::string_view, Vec3& v) override { tape_.put(Kind::Vec3, v); }
  void field(std::string_view, Vec4& v) override { tape_.put(Kind::Vec4, v); }
  void field(std::string_view, Quat& v) override { tape_.put(Kind::Quat, v); }
  void field(std::string_view, Color& v) override { tape_.put(Kind::Color, v); }
  void field(std::string_view, AnimationCurve& v) override { tape_.put(v); }
  void field(std::string_view, Gradient& v) override { tape_.put(v); }
  void field(std::string_view, Template& v) override { tape_.put(v); }
  void enumeration(std::string_view, int& v, std::span<const std::string_view>) override { tape_.put(Kind::Enum, v); }
  void reference(std::string_view, RefSlot& slot) override { tape_.put(Kind::Reference, slot.get()); }
  void record(std::string_view, RecordSlot& slot) override {
    tape_.put(Kind::Record, size_t{0});
    slot.visit(*this);
  }
  void list(std::string_view, ListSlot& slot) override {
    tape_.put(Kind::List, slot.size());
    for (size_t i = 0; i < slot.size(); ++i) slot.element(*this, i);
  }
  // A named asset is taken down by its name and bound again by it, as a file names it.
  void asset(std::string_view, AssetSlot& slot) override { tape_.putText(Kind::Asset, slot.name()); }

 private:
  FieldTape& tape_;
};

struct CopyFailure {
  std::string field;
  std::string message;
};

// The original objects and components of the copied tree, each beside its copy. A small tree's
// (a note, a coin) are looked through in the order they were made; a bigger tree's are sorted by
// the original for look-up.
class Counterparts {
 public:
  void clear() {
    pairs_.clear();
    sorted_ = false;
  }
  void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
  void seal() {
    sorted_ = pairs_.size() > kLookedThrough;
    if (sorted_) std::sort(pairs_.begin(), pairs_.end());
  }
  // The copy of a target inside the copied tree; any other target as it is.
  Object* map(Object* target) const {
    if (!target) return nullptr;
    if (!sorted_) {
      for (const auto& [original, copy] : pairs_) {
        if (original == target) return copy;
      }
      return target;
    }
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const Object*, Object*>(target, nullptr));
    return it != pairs_.end() && it->first == target ? it->second : target;
  }

 private:
  static constexpr size_t kLookedThrough = 16;
  std::vector<std::pair<const Object*, Object*>> pairs_;
  bool sorted_ = false;
};

// Hands the original's values to the copy's fields, references into the copied tree turned to
// the copy's own objects.
class FieldPlayer final : public FieldVisitor {
 public:
  FieldPlayer(FieldTape& tape, const Counterparts& counterparts) : tape_(tape), counterparts_(counterparts) {}

  void field(std::string_view name, bool& v) override { v = next<bool>(name, Kind::Bool); }
  void field(std::string_view name, int& v) override { v = next<int>(name, Kind::Int); }
  void field(std::string_view name, float& v) override { v = next<float>(name, Kind::Float); }
  void field(std::string_view name, std::string& v) override { v = found(name, tape_.takeText(Kind::Text)); }
  void field(std::string_view name, Vec2& v) override { v = next<Vec2>(name, Kind::Vec2); }
  void field(std::string_view name, Vec3& v) override { v = next<Vec3>(name, Kind::Vec3); }
  void field(std::string_view name, Vec4& v) override { v = next<Vec4>(name, Kind::Vec4); }
  void field(std::string_view name, Quat& v) override { v = next<Quat>(name, Kind::Quat); }
  void field(std::string_view name, Color& v) override { v = next<Color>(name, Kind::Color); }
  void field(std::string_view name, AnimationCurve& v) override { v = found(name, tape_.takeCurve()); }
  void field(std::string_view name, Gradient& v) override { v = found(name, tape_.takeGradient()); }
  void field(std::string_view name, Template& v) override { v = found(name, tape_.takeTemplate()); }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view>) override {
    v = next<int>(name, Kind::Enum);
  }
  void reference(std::string_view name, RefSlot& slot) override {
    Object* target = counterparts_.map(next<Object*>(name, Kind::Reference));
    if (!slot.set(target)) throw CopyFailure{std::string(name), "the reference names an object of another type"};
  }
  void record(std::string_view name, RecordSlot& slot) override {
    next<size_t>(name, Kind::Record);
    slot.visit(*this);
  }
  void list(std::string_view name, ListSlot& slot) override {
    slot.resize(next<size_t>(name, Kind::List));
    for (size_t i = 0; i < slot.size(); ++i) slot.element(*this, i);
  }
  void asset(std::string_view name, AssetSlot& slot) override {
    std::string error;
    if (!slot.bind(found(name, tape_.takeText(Kind::Asset)), error)) throw CopyFailure{std::string(name), error};
  }

 private:
  template <class T>
  T next(std::string_view name, Kind kind) {
    return found(name, tape_.take<T>(kind));
  }
  template <class T>
  static T& found(std::string_view name, T* value) {
    if (!value) throw CopyFailure{std::string(name), "the copy's fields do not line up with the original's"};
    return *value;
  }

  FieldTape& tape_;
  const Counterparts& counterparts_;
};

// What a copy works in, kept from one copy to the next so that a pool of copies reuses the room
// the first one made.
struct CopyBuffers {
  FieldTape fields;
  Counterparts counterparts;
  // The copy's components beside their originals, their fields still to be handed over: directly
  // when the type copies itself, else from the tape.
  struct Pending {
    Component* original;
    Component* copy;
    Component::FieldCopy copyFields;
  };
  std::vector<Pending> pending;
  // How each component of the original (but its transforms) is made again, in the order the tree
  // is built: the factory of its type (null when the type is not registered), its field copy, and
  // the kind of what the factory makes, known once it made one.
  struct Making {
    ComponentRegistry::Factory factory;
    Component::FieldCopy copyFields;
    const ComponentTypes::Kind* kind = nullptr;
  };
  std::vector<Making> makings;
  // The factories of the types copied so far, by the address of the type's name (each type has
  // one): the copies of a pool ask for the same few types again and again.
  std::vector<std::pair<const char*, ComponentRegistry::Factory>> factories;
  bool inUse = false;
};

class TreeCopier {
 public:
  explicit TreeCopier(World& world) : world_(world), buffers_(takeBuffers()) {}
  ~TreeCopier() { buffers_.inUse = false; }
  TreeCopier(const TreeCopier&) = delete;
  TreeCopier& operator=(const TreeCopier&) = delete;

  // Takes down what a copy of the original is made from: its fields and how its components are
  // made. Copies made from it are the original's as it was then.
  void takeDown(const GameObject& original) {
    buffers_.fields.clear();
    buffers_.makings.clear();
    record(original);
  }

  // A copy of the original taken down last, its root named `name` and under `parent` (when given),
  // not yet woken; throws CopyFailure.
  GameObject* copy(const GameObject& original, const std::string& name, Transform* parent) {
    buffers_.fields.rewind();
    buffers_.counterparts.clear();
    buffers_.pending.clear();
    root_ = nullptr;
    failedAt_.clear();
    nextMaking_ = 0;
    rootName_ = &original.name();
    GameObject* root = build(original, parent, &name);
    buffers_.counterparts.seal();
    FieldPlayer fields(buffers_.fields, buffers_.counterparts);
    for (const CopyBuffers::Pending& p : buffers_.pending) {
      if (p.copyFields) {
        p.copyFields(*p.original, *p.copy);
        continue;
      }
      try {
        p.copy->Reflect(fields);
      } catch (CopyFailure& failure) {
        failure.field = std::string(p.copy->TypeName()) + (failure.field.empty() ? "" : "." + failure.field);
        failedAt_ = pathOf(*p.copy->gameObject());
        throw;
      }
    }
    return root;
  }

  // What was built of a copy that failed, and the path of the object where it failed.
  GameObject* partial() const { return root_; }
  const std::string& failedAt() const { return failedAt_; }

 private:
  // A copy made while another is under way (a Reflect that copies) has buffers of its own.
  CopyBuffers& takeBuffers() {
    thread_local CopyBuffers kept;
    if (kept.inUse) {
      own_ = std::make_unique<CopyBuffers>();
      return *own_;
    }
    kept.inUse = true;
    return kept;
  }

  ComponentRegistry::Factory factoryOf(const char* typeName) {
    for (const auto& [name, factory] : buffers_.factories) {
      if (name == typeName) return factory;
    }
    ComponentRegistry::Factory factory = ComponentRegistry::Find(typeName);
    if (factory) buffers_.factories.emplace_back(typeName, factory);
    return factory;
  }

  static bool copied(const GameObject& object, const Component& c) { return &c != object.transform() && c.alive(); }

  // The path of an object of the copy from its root, as the original's names it.
  std::string pathOf(const GameObject& object) const {
    if (&object == root_) return *rootName_;
    return pathOf(*object.transform()->parent()->gameObject()) + "/" + object.name();
  }

  // How the original's components are made, and the values of those that do not copy themselves,
  // object by object as the tree is walked: its components, then its children.
  void record(const GameObject& object) {
    FieldRecorder fields(buffers_.fields);
    for (const auto& c : object.components()) {
      if (!copied(object, *c)) continue;
      const Component::FieldCopy copyFields = c->fieldCopy();
      buffers_.makings.push_back(CopyBuffers::Making{factoryOf(c->TypeName()), copyFields, nullptr});
      if (!copyFields) c->Reflect(fields);
    }
    for (Transform* child : object.transform()->children()) record(*child->gameObject());
  }

  // The root (given its name) is made under construction; the objects under it are plain ones.
  GameObject* build(const GameObject& original, Transform* parent, const std::string* rootName) {
    const bool root = rootName != nullptr;
    GameObject* object = root ? world_.CreateUnderConstruction(*rootName, parent)
                              : world_.CreateObject(original.name(), parent);
    object->reserveComponents(original.components().size());
    object->reserveChildren(original.transform()->children().size());
    if (root) root_ = object;
    buffers_.counterparts.add(&original, object);
    buffers_.counterparts.add(original.transform(), object->transform());
    if (original.tag() != object->tag()) object->setTag(original.tag());  // most keep the tag they are made with
    object->setLayer(original.layer());
    object->SetActiveUnderConstruction(original.activeSelf());
    object->transform()->CopyPlacement(*original.transform());
    for (const auto& c : original.components()) {
      if (!copied(original, *c)) continue;
      CopyBuffers::Making& making = buffers_.makings[nextMaking_++];
      std::unique_ptr<Component> made = making.factory ? making.factory() : nullptr;
      if (!made) {
        failedAt_ = pathOf(*object);
        throw CopyFailure{c->TypeName(), "unknown component type '" + std::string(c->TypeName()) + "'"};
      }
      Component* added =
          making.kind ? object->AddComponent(std::move(made), *making.kind) : object->AddComponent(std::move(made));
      making.kind = added->kind();
      if (!c->enabled()) added->setEnabled(false);
      buffers_.counterparts.add(c.get(), added);
      buffers_.pending.push_back(CopyBuffers::Pending{c.get(), added, making.copyFields});
    }
    for (Transform* child : original.transform()->children()) build(*child->gameObject(), object->transform(), nullptr);
    return object;
  }

  World& world_;
  std::unique_ptr<CopyBuffers> own_;
  CopyBuffers& buffers_;
  GameObject* root_ = nullptr;
  const std::string* rootName_ = nullptr;  // the original's name, which the paths of a failed copy start with
  std::string failedAt_;
  size_t nextMaking_ = 0;
};

// The name of a copy's root: the original's, marked as a copy.
std::string cloneName(const GameObject& original) { return original.name() + "(Clone)"; }

// One copy with the copier, the original taken down already, its root named `name`; null (logged)
// when it failed.
// `originalMayChange` tells whether the original may have changed since it was taken down: the copy
// was put inside it, or finishing the copy went over its components, whose callbacks may change
// anything.
GameObject* copyTree(TreeCopier& copier, World& world, const GameObject& original, const std::string& name, Transform* parent,
                     bool& originalMayChange) {
  originalMayChange = false;
  GameObject* root = nullptr;
  // The copy is made in its place, except inside the tree it copies: there it is put once made, so
  // that it does not copy itself.
  const bool inside = parent && parent->IsChildOf(*original.transform());
  try {
    root = copier.copy(original, name, inside ? nullptr : parent);
  } catch (const CopyFailure& failure) {
    if (copier.partial()) world.DestroyImmediate(copier.partial());
    Log::Error("content refused: " + ContentError{"copy of " + original.name(), copier.failedAt(), failure.field,
                                                   failure.message}.text());
    return nullptr;
  }
  if (inside) {
    root->transform()->SetParent(parent, false);
    originalMayChange = true;  // the original now holds the copy
  } else if (!parent) {
    root->transform()->setPosition(original.transform()->position());
    root->transform()->setRotation(original.transform()->rotation());
  }
  if (world.FinishConstruction(root)) originalMayChange = true;
  return root;
}

}  // namespace

GameObject* Content::Instantiate(World& world, const GameObject& original, Transform* parent) {
  TreeCopier copier(world);
  copier.takeDown(original);
  bool originalMayChange = false;
  return copyTree(copier, world, original, cloneName(original), parent, originalMayChange);
}

struct Content::TreeCopies::Copier {
  explicit Copier(World& world) : copier(world) {}
  TreeCopier copier;
  Ref<const GameObject> takenDown;  // the original taken down, while nothing changed it since
  std::string name;                 // the name of its copies' roots, made as it was taken down
};

Content::TreeCopies::TreeCopies(World& world) : world_(world), copier_(std::make_unique<Copier>(world)) {}

Content::TreeCopies::~TreeCopies() = default;

GameObject* Content::TreeCopies::Instantiate(const GameObject& original, Transform* parent) {
  if (copier_->takenDown.get() != &original) {
    copier_->copier.takeDown(original);
    copier_->takenDown = &original;
    copier_->name = cloneName(original);
  }
  bool originalMayChange = false;
  GameObject* copy = copyTree(copier_->copier, world_, original, copier_->name, parent, originalMayChange);
  if (originalMayChange) copier_->takenDown = nullptr;
  return copy;
}

}  // namespace platform
