#include "platform/core/sequence.h"

#include <algorithm>
#include <exception>

#include "platform/core/block_pool.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {

// Never destroyed: frames of sequences still alive at exit go back to it after static destructors ran.
BlockPool& framePool() {
  static BlockPool* pool = new BlockPool(BlockPool::Shape{.grain = 64, .largest = 16384, .pieceBytes = 65536});
  return *pool;
}

BlockPool& taskPool() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return framePool().take(size); }

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept { framePool().give(frame, size); }

size_t SequenceFrames::reserved() { return framePool().reserved(); }

void* SequenceTask::operator new(std::size_t size) { return taskPool().take(size); }

void SequenceTask::operator delete(void* task, std::size_t size) noexcept { taskPool().give(task, size); }

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  SequenceTask* task = promise.task;
  if (promise.continuation && task && !task->stopped) {
    task->current = promise.continuation;
    return promise.continuation;
  }
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("sequence stopped by an exception");
  }
  if (task) task->stopped = true;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle outer) noexcept {
  SequenceTask* task = outer.promise().task;
  promise_type& inner = handle_.promise();
  inner.task = task;
  inner.continuation = outer;
  if (task) task->current = handle_;
  return handle_;
}

namespace {

constexpr double kTimeTolerance = 1e-5;

SequenceTask& taskOf(Sequence::Handle h) { return *h.promise().task; }

void beginWait(Sequence::Handle h, SequenceWait::Kind kind, double until, std::function<bool()> pred) {
  SequenceTask& task = taskOf(h);
  task.scheduler->beginWait(task, kind, until, std::move(pred));
}

}  // namespace

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
  const Clock& clock = taskOf(h).scheduler->clock();
  beginWait(h, SequenceWait::Kind::GameTime, clock.time + seconds, nullptr);
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
  const Clock& clock = taskOf(h).scheduler->clock();
  beginWait(h, SequenceWait::Kind::RealTime, clock.unscaledTime + seconds, nullptr);
}

void NextFrame::await_suspend(Sequence::Handle h) const { beginWait(h, SequenceWait::Kind::NextFrame, 0, nullptr); }

void EndOfFrame::await_suspend(Sequence::Handle h) const { beginWait(h, SequenceWait::Kind::EndOfFrame, 0, nullptr); }

void WaitUntil::await_suspend(Sequence::Handle h) { beginWait(h, SequenceWait::Kind::Until, 0, std::move(pred)); }

void WaitWhile::await_suspend(Sequence::Handle h) {
  beginWait(h, SequenceWait::Kind::Until, 0, [p = std::move(pred)] { return !p(); });
}

SequenceScheduler::SequenceScheduler(const Clock& clock) : clock_(clock) {
  tasks_.reserve(kRoomForSequences);
  spare_.reserve(kRoomForSequences);
}

SequenceScheduler::~SequenceScheduler() { clear(); }

void SequenceScheduler::clear() {
  for (auto& task : tasks_) {
    if (task->root) task->root.destroy();
  }
  tasks_.clear();
  endOfFrameWaits_ = 0;
  stoppedSinceCollect_ = false;
}

SequenceHandle SequenceScheduler::start(Component* owner, std::string name, Sequence sequence, bool isInvoke) {
  if (!sequence.valid()) return {};
  std::unique_ptr<SequenceTask> task;
  if (spare_.empty()) {
    task = std::make_unique<SequenceTask>();
  } else {
    task = std::move(spare_.back());
    spare_.pop_back();
  }
  task->id = nextId_++;
  task->owner = owner;
  task->name = std::move(name);
  task->isInvoke = isInvoke;
  task->scheduler = this;
  task->root = sequence.release();
  task->root.promise().task = task.get();
  task->current = task->root;
  task->wait = SequenceWait{};
  task->running = false;
  task->stopped = false;
  task->counted = owner != nullptr;
  if (owner) ++owner->liveSequences_;
  SequenceTask& started = *task;
  tasks_.push_back(std::move(task));
  SequenceHandle handle{started.id};
  resume(started);
  return handle;
}

void SequenceScheduler::beginWait(SequenceTask& task, SequenceWait::Kind kind, double until,
                                  std::function<bool()> pred) {
  // Only a running sequence suspends, and resuming it ended its last wait.
  if (kind == SequenceWait::Kind::EndOfFrame) ++endOfFrameWaits_;
  task.wait.kind = kind;
  task.wait.until = until;
  if (pred) task.wait.pred = std::move(pred);
  task.wait.frame = clock_.frameCount;
}

void SequenceScheduler::endWait(SequenceTask& task) {
  if (task.wait.kind == SequenceWait::Kind::EndOfFrame) --endOfFrameWaits_;
  task.wait.kind = SequenceWait::Kind::None;
  if (task.wait.pred) task.wait.pred = nullptr;  // lets go of what a wait-until holds
}

void SequenceScheduler::resume(SequenceTask& task) {
  endWait(task);
  task.running = true;
  ++resumeDepth_;
  task.current.resume();
  --resumeDepth_;
  task.running = false;
  if (task.root.done() || task.stopped) markStopped(task);  // (an exception stops it too)
  if (task.stopped) stoppedSinceCollect_ = true;
  if (resumeDepth_ == 0) collect();
}

void SequenceScheduler::markStopped(SequenceTask& task) {
  task.stopped = true;
  // A task still counted belongs to a live, active owner: one switched off or destroyed had its
  // tasks stopped there and then.
  if (task.counted) {
    task.counted = false;
    --task.owner->liveSequences_;
  }
}

void SequenceScheduler::stopTask(SequenceTask& task) {
  markStopped(task);
  stoppedSinceCollect_ = true;
}

void SequenceScheduler::collect() {
  // Only a stop or an ending leaves a task to collect.
  if (!stoppedSinceCollect_) return;
  stoppedSinceCollect_ = false;
  // One pass: each ended task lets go of its coroutine and goes to the spares, in the order of the
  // list, and the others close up behind them.
  size_t kept = 0;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    SequenceTask& task = *tasks_[i];
    if (task.stopped && !task.running) {
      if (task.root) {
        task.root.destroy();
        task.root = {};
      }
      endWait(task);
      spare_.push_back(std::move(tasks_[i]));
    } else {
      if (kept != i) tasks_[kept] = std::move(tasks_[i]);
      ++kept;
    }
  }
  tasks_.resize(kept);
}

void SequenceScheduler::stop(SequenceHandle handle) {
  for (auto& task : tasks_) {
    if (task->id == handle.id) stopTask(*task);
  }
  if (resumeDepth_ == 0) collect();
}

void SequenceScheduler::stopNamed(const Component* owner, std::string_view name, bool isInvoke) {
  for (auto& task : tasks_) {
    if (task->owner == owner && task->isInvoke == isInvoke && task->name == name) stopTask(*task);
  }
  if (resumeDepth_ == 0) collect();
}

void SequenceScheduler::stopAll(const Component* owner, bool includeInvokes) {
  // An owner with no live sequence or delayed call has nothing to look for.
  if (!owner || owner->liveSequences_ > 0) {
    for (auto& task : tasks_) {
      if (task->owner == owner && (includeInvokes || !task->isInvoke)) stopTask(*task);
    }
  }
  if (resumeDepth_ == 0) collect();
}

void SequenceScheduler::stopInvokes(const Component* owner) {
  for (auto& task : tasks_) {
    if (task->owner == owner && task->isInvoke) stopTask(*task);
  }
  if (resumeDepth_ == 0) collect();
}

bool SequenceScheduler::isRunning(SequenceHandle handle) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const auto& t) { return t->id == handle.id && !t->stopped; });
}

bool SequenceScheduler::hasNamed(const Component* owner, std::string_view name, bool isInvoke) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
    return t->owner == owner && t->isInvoke == isInvoke && t->name == name && !t->stopped;
  });
}

size_t SequenceScheduler::count() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

// Asked of every task twice a frame: kept within the two loops that ask.
inline bool SequenceScheduler::ready(const SequenceTask& task, bool endOfFrame) const {
  if (task.stopped || task.running) return false;
  const SequenceWait& wait = task.wait;
  if (endOfFrame) return wait.kind == SequenceWait::Kind::EndOfFrame;
  if (wait.frame >= clock_.frameCount) return false;
  // Durations arrive as floats: a wait due within a few microseconds of now is due now. The waits
  // met most (game time, as a falling note's, and the next frame, as a growing one's) are told
  // first, without a jump through the table of every kind.
  if (wait.kind == SequenceWait::Kind::GameTime) return clock_.time + kTimeTolerance >= wait.until;
  if (wait.kind == SequenceWait::Kind::NextFrame) return true;
  switch (wait.kind) {
    case SequenceWait::Kind::RealTime: return clock_.unscaledTime + kTimeTolerance >= wait.until;
    case SequenceWait::Kind::Until: return wait.pred && wait.pred();
    case SequenceWait::Kind::NextFrame:
    case SequenceWait::Kind::GameTime:
    case SequenceWait::Kind::None:
    case SequenceWait::Kind::EndOfFrame: return false;
  }
  return false;
}

void SequenceScheduler::resumeFrameWaits() {
  // Sequences started during this phase are not resumed by it: their waits began this frame.
  ++resumeDepth_;
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    SequenceTask& task = *tasks_[i];
    if (ready(task, false)) resume(task);
  }
  --resumeDepth_;
  collect();
}

void SequenceScheduler::resumeEndOfFrame() {
  if (endOfFrameWaits_ == 0) return;
  ++resumeDepth_;
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    SequenceTask& task = *tasks_[i];
    if (ready(task, true)) resume(task);
  }
  --resumeDepth_;
  collect();
}

}  // namespace platform
