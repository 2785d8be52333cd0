#pragma once
// Timed sequences: coroutines owned by a component and resumed by the world's frame loop.
//
//   Sequence Blink(float period) {
//     while (true) {
//       renderer->enabled = !renderer->enabled;
//       co_await WaitForSeconds(period);
//     }
//   }
//   StartSequence("Blink", Blink(0.5f));
//
// A sequence runs at once until its first wait. Waits of game time, real time, one frame and
// wait-until resume after the frame's Update; end-of-frame waits resume after LateUpdate. A wait
// never resumes in the frame it began, except the end-of-frame wait. Awaiting another Sequence runs
// it to its end as part of this one. A sequence stops when its owner is disabled, deactivated or
// destroyed. Write sequences as member functions or free functions taking their inputs by value; a
// capturing lambda dies before its coroutine does.
//
// Sequences run on the main thread only. Their coroutine frames come from SequenceFrames.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
struct Clock;
struct SequenceTask;
class SequenceScheduler;

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    SequenceTask* task = nullptr;
    std::coroutine_handle<> continuation;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;
  };

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  // Awaiting a sequence inside another runs it as part of the outer one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle outer) noexcept;
  void await_resume() const noexcept {}

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// The memory of coroutine frames: a frame that ends is kept, by size class, for the next sequence
// of its class, so that once a run has seen its sequences, starting one takes nothing from the
// heap. The kept frames are never given back. Main thread only, like the sequences themselves.
namespace SequenceFrames {
// How many frames were taken from the heap so far, in use or kept.
size_t reserved();
}  // namespace SequenceFrames

// What a suspended sequence waits for.
struct SequenceWait {
  enum class Kind { None, NextFrame, GameTime, RealTime, Until, EndOfFrame };
  Kind kind = Kind::None;
  double until = 0;            // GameTime / RealTime: resume once the clock reaches this
  std::function<bool()> pred;  // Until: resume once this holds
  uint64_t frame = 0;          // the frame in which the wait began
};

// The waits have constructors so that Wait(s) compiles everywhere: parenthesised aggregate
// initialisation is C++20 that not every compiler takes yet.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> pred;
  bool await_ready() const { return !pred(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// A handle to a started sequence; empty when it could not start.
struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

struct SequenceTask {
  // From a pool of their own, like the coroutine frames: a world made later reuses the tasks of
  // worlds gone before.
  static void* operator new(std::size_t size);
  static void operator delete(void* task, std::size_t size) noexcept;

  uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;
  bool isInvoke = false;  // delayed calls are cancelled by CancelInvoke, not by StopSequence
  SequenceScheduler* scheduler = nullptr;
  Sequence::Handle root;
  std::coroutine_handle<> current;
  SequenceWait wait;
  bool running = false;
  bool stopped = false;
  bool counted = false;  // among its owner's live sequences
};

// Runs the sequences of one world.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Clock& clock);
  ~SequenceScheduler();
  void clear();  // drops every sequence without resuming it
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  SequenceHandle start(Component* owner, std::string name, Sequence sequence, bool isInvoke);
  void stop(SequenceHandle handle);
  void stopNamed(const Component* owner, std::string_view name, bool isInvoke);
  void stopAll(const Component* owner, bool includeInvokes);
  void stopInvokes(const Component* owner);
  bool isRunning(SequenceHandle handle) const;
  bool hasNamed(const Component* owner, std::string_view name, bool isInvoke) const;
  size_t count() const;

  // Frame phases.
  void resumeFrameWaits();  // next frame, game time, real time, wait-until
  void resumeEndOfFrame();

  const Clock& clock() const { return clock_; }
  // A task's sequence suspends on a wait; the wait ends when the task resumes or is collected.
  void beginWait(SequenceTask& task, SequenceWait::Kind kind, double until, std::function<bool()> pred);

 private:
  void endWait(SequenceTask& task);
  void resume(SequenceTask& task);
  void markStopped(SequenceTask& task);
  void stopTask(SequenceTask& task);
  void collect();
  bool ready(const SequenceTask& task, bool endOfFrame) const;

  // Room kept from the start for this many sequences at once, so that the first sequences of a run
  // do not grow the lists frame after frame.
  static constexpr size_t kRoomForSequences = 64;

  const Clock& clock_;
  std::vector<std::unique_ptr<SequenceTask>> tasks_;
  std::vector<std::unique_ptr<SequenceTask>> spare_;  // tasks of ended sequences, reused by start
  uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
  int endOfFrameWaits_ = 0;            // tasks whose wait is EndOfFrame
  bool stoppedSinceCollect_ = false;  // a task stopped or ended since the last collection
};

}  // namespace platform
