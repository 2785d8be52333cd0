#pragma once
// An action to run later that keeps what it captured inside itself, in room of a fixed size: making,
// moving and running one takes no memory from the heap. A callable that does not fit, or that may
// throw while it is moved, is refused when the program is compiled. Move-only; an empty action
// (made by default or moved from) must not be run.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

class InlineAction {
 public:
  static constexpr std::size_t kRoom = 64;

  InlineAction() = default;

  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineAction> && std::is_invocable_r_v<void, std::decay_t<F>&>)
  InlineAction(F&& callable) {  // not explicit: a lambda is passed where an action is asked for
    using Callable = std::decay_t<F>;
    static_assert(sizeof(Callable) <= kRoom, "the callable's captures do not fit in an action");
    static_assert(alignof(Callable) <= alignof(std::max_align_t), "the callable is aligned more strictly than an action");
    static_assert(std::is_nothrow_move_constructible_v<Callable>, "the callable may throw while it is moved");
    new (room_) Callable(std::forward<F>(callable));
    kind_ = &kindOf<Callable>;
  }

  InlineAction(InlineAction&& other) noexcept { take(other); }
  InlineAction& operator=(InlineAction&& other) noexcept {
    if (this != &other) {
      reset();
      take(other);
    }
    return *this;
  }
  InlineAction(const InlineAction&) = delete;
  InlineAction& operator=(const InlineAction&) = delete;
  ~InlineAction() { reset(); }

  explicit operator bool() const { return kind_ != nullptr; }
  void operator()() { kind_->run(room_); }

 private:
  // What the stored callable's type does with it.
  struct Kind {
    void (*run)(void* callable);
    void (*moveTo)(void* from, void* to);  // moves it to `to`, ending it at `from`
    void (*end)(void* callable);
  };
  template <class Callable>
  static constexpr Kind kindOf{
      [](void* callable) { (*static_cast<Callable*>(callable))(); },
      [](void* from, void* to) {
        new (to) Callable(std::move(*static_cast<Callable*>(from)));
        static_cast<Callable*>(from)->~Callable();
      },
      [](void* callable) { static_cast<Callable*>(callable)->~Callable(); },
  };

  void take(InlineAction& other) noexcept {
    if (!other.kind_) return;
    other.kind_->moveTo(other.room_, room_);
    kind_ = other.kind_;
    other.kind_ = nullptr;
  }
  void reset() noexcept {
    if (!kind_) return;
    kind_->end(room_);
    kind_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char room_[kRoom];
  const Kind* kind_ = nullptr;
};

}  // namespace platform
