#pragma once
// Registered fields. Every component type lists its fields once, in Reflect:
//
//   void Reflect(FieldVisitor& v) override {
//     v("ForwordSpeed", ForwordSpeed);
//     v("Player", Player);          // a Ref<PlayerMovement>
//     v("Levels", Levels);          // a std::vector of records that have their own Reflect
//     v("clip", clip);              // a named asset (an AudioClip, an animator controller)
//   }
//
// The same list serves loading content files, copying objects (Instantiate) and the inspector.

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/maths/enum_names.h"
#include "platform/maths/math.h"

namespace platform {

struct Color;
class AnimationCurve;
class Gradient;
class Template;
class GameObject;
class Component;
class FieldVisitor;

template <class T>
concept Record = requires(T& t, FieldVisitor& v) { t.Reflect(v); } && !std::is_base_of_v<Object, T>;

// A named asset: a handle to shared data that content names by text ("Click", "Bride") and that
// binds by looking the name up. Such a type gives its name (empty when it holds nothing) and binds
// to a name, saying why when nothing has that name:
//   std::string assetName() const;
//   bool loadAsset(const std::string& name, std::string& error);
template <class T>
concept NamedAsset = requires(T& t, const T& c, const std::string& name, std::string& error) {
  { c.assetName() } -> std::convertible_to<std::string>;
  { t.loadAsset(name, error) } -> std::same_as<bool>;
} && std::is_default_constructible_v<T>;

// A reference field seen without its target type.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual Object* get() const = 0;
  // False (and unchanged) when the target is not of the field's type.
  virtual bool set(Object* target) = 0;
  virtual bool wantsGameObject() const = 0;
};

class RecordSlot {
 public:
  virtual ~RecordSlot() = default;
  virtual void visit(FieldVisitor& v) = 0;
};

class AssetSlot {
 public:
  virtual ~AssetSlot() = default;
  virtual std::string name() const = 0;
  // Binds to the asset of that name (an empty name holds nothing); false, unchanged and with the
  // reason in `error`, when there is none.
  virtual bool bind(const std::string& name, std::string& error) = 0;
};

class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual size_t size() const = 0;
  virtual void resize(size_t n) = 0;
  virtual void element(FieldVisitor& v, size_t index) = 0;  // visits element `index` with an empty name
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, Vec2& value) = 0;
  virtual void field(std::string_view name, Vec3& value) = 0;
  virtual void field(std::string_view name, Vec4& value) = 0;
  virtual void field(std::string_view name, Quat& value) = 0;  // written as Euler angles in degrees
  virtual void field(std::string_view name, Color& value) = 0;
  virtual void field(std::string_view name, AnimationCurve& value) = 0;
  virtual void field(std::string_view name, Gradient& value) = 0;
  virtual void field(std::string_view name, Template& value) = 0;  // written as the template's path
  virtual void enumeration(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
  virtual void reference(std::string_view name, RefSlot& slot) = 0;
  virtual void record(std::string_view name, RecordSlot& slot) = 0;
  virtual void list(std::string_view name, ListSlot& slot) = 0;
  // A named asset goes through its name as a text field; a visitor that reports bad content
  // overrides this to refuse a name that binds to nothing.
  virtual void asset(std::string_view name, AssetSlot& slot) {
    std::string text = slot.name();
    const std::string before = text;
    field(name, text);
    std::string error;
    if (text != before && !slot.bind(text, error)) Log::Error(error);
  }

  template <class T>
  void operator()(std::string_view name, T& value);
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
  using Allocator = A;
};

template <class T>
class RefSlotOf final : public RefSlot {
 public:
  explicit RefSlotOf(Ref<T>& ref) : ref_(ref) {}
  Object* get() const override { return ref_.get(); }
  bool set(Object* target) override {
    if (!target) {
      ref_ = nullptr;
      return true;
    }
    // Mostly the target is of the field's type itself (a copy's counterpart of the original's
    // target, an object a file names): then it needs no cast through the hierarchy.
    if (typeid(*target) == typeid(T)) {
      ref_ = static_cast<T*>(target);
      return true;
    }
    if (T* typed = dynamic_cast<T*>(target)) {
      ref_ = typed;
      return true;
    }
    return false;
  }
  bool wantsGameObject() const override { return std::is_same_v<T, GameObject>; }

 private:
  Ref<T>& ref_;
};

template <class T>
class RecordSlotOf final : public RecordSlot {
 public:
  explicit RecordSlotOf(T& value) : value_(value) {}
  void visit(FieldVisitor& v) override { value_.Reflect(v); }

 private:
  T& value_;
};

template <class T>
class AssetSlotOf final : public AssetSlot {
 public:
  explicit AssetSlotOf(T& value) : value_(value) {}
  std::string name() const override { return value_.assetName(); }
  bool bind(const std::string& name, std::string& error) override {
    if (name.empty()) {
      value_ = T{};
      return true;
    }
    T bound;
    if (!bound.loadAsset(name, error)) return false;
    value_ = std::move(bound);
    return true;
  }

 private:
  T& value_;
};

template <class T, class Allocator>
class ListSlotOf final : public ListSlot {
 public:
  explicit ListSlotOf(std::vector<T, Allocator>& values) : values_(values) {}
  size_t size() const override { return values_.size(); }
  void resize(size_t n) override { values_.resize(n); }
  void element(FieldVisitor& v, size_t index) override;

 private:
  std::vector<T, Allocator>& values_;
};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
  if constexpr (detail::IsRef<T>::value) {
    detail::RefSlotOf<typename detail::IsRef<T>::Target> slot(value);
    reference(name, slot);
  } else if constexpr (detail::IsVector<T>::value) {
    static_assert(!std::is_same_v<T, std::vector<bool>>, "a list of flags is a std::vector<int>");
    detail::ListSlotOf<typename detail::IsVector<T>::Element, typename detail::IsVector<T>::Allocator> slot(value);
    list(name, slot);
  } else if constexpr (NamedEnum<T>) {
    int raw = static_cast<int>(value);
    enumeration(name, raw, EnumNames<T>::names);
    value = static_cast<T>(raw);
  } else if constexpr (NamedAsset<T>) {
    detail::AssetSlotOf<T> slot(value);
    asset(name, slot);
  } else if constexpr (Record<T>) {
    detail::RecordSlotOf<T> slot(value);
    record(name, slot);
  } else {
    field(name, value);
  }
}

template <class T, class Allocator>
void detail::ListSlotOf<T, Allocator>::element(FieldVisitor& v, size_t index) {
  v(std::string_view{}, values_[index]);
}

}  // namespace platform
