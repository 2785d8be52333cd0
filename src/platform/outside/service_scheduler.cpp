#include "platform/outside/service_scheduler.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

// Sums of frame times drift by a few ulps; a task due within this of the target counts as due.
constexpr double kDueTolerance = 1e-9;

// A due answer usually takes the worker a few microseconds. The waiting thread watches for it this
// long before it goes to sleep, which saves it a wake-up by the scheduler of the system.
constexpr auto kWatchBeforeSleeping = std::chrono::microseconds(50);

}  // namespace

const char* ServiceConditionName(ServiceCondition condition) {
  switch (condition) {
    case ServiceCondition::Online: return "online";
    case ServiceCondition::Offline: return "offline";
    case ServiceCondition::Failing: return "failing";
  }
  return "online";
}

ServiceScheduler::ServiceScheduler() {
  // The nodes of the task list are made now and kept: a task posted takes one, a task run gives it back.
  spare_.reserve(kRoomForTasks);
  for (std::uint64_t i = 0; i < kRoomForTasks; ++i) {
    tasks_.emplace(Key{0.0, i}, Task{nullptr, {}});
    spare_.push_back(tasks_.extract(tasks_.begin()));
  }
}

ServiceScheduler::~ServiceScheduler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

double ServiceScheduler::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ServiceScheduler::Post(const void* owner, double delaySeconds, std::function<void()> task) {
  bool due = false;
  {
    std::lock_guard lock(mutex_);
    const Key key{now_ + std::max(0.0, delaySeconds), nextSequence_++};
    due = key.first <= target_ + kDueTolerance;
    if (due) startWorkerLocked();
    if (spare_.empty()) {
      tasks_.emplace(key, Task{owner, std::move(task)});
    } else {
      TaskList::node_type node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = key;
      node.mapped() = Task{owner, std::move(task)};
      tasks_.insert(std::move(node));
    }
  }
  // A task due later waits for the Advance that reaches its time, which wakes the worker then.
  if (due) wake_.notify_all();
}

void ServiceScheduler::Advance(double seconds) {
  std::unique_lock lock(mutex_);
  target_ += std::max(0.0, seconds);
  if (!running_ && !dueLocked()) {
    // Nothing for the worker to do: the clock moves here, without a round trip to the worker.
    now_ = std::max(now_, target_);
    return;
  }
  idleSeen_.store(false, std::memory_order_relaxed);
  startWorkerLocked();
  wake_.notify_all();
  if (OnWorkerThread()) return;
  lock.unlock();
  const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleeping;
  while (!idleSeen_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until) {
  }
  lock.lock();
  idle_.wait(lock, [this] { return idleLocked(); });
}

void ServiceScheduler::Settle() { Advance(0.0); }

void ServiceScheduler::Cancel(const void* owner) {
  std::unique_lock lock(mutex_);
  std::erase_if(tasks_, [owner](const auto& entry) { return entry.second.owner == owner; });
  if (OnWorkerThread()) return;
  idle_.wait(lock, [this, owner] { return !(running_ && runningOwner_ == owner); });
}

std::size_t ServiceScheduler::PendingTasks() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

std::thread::id ServiceScheduler::WorkerId() const { return workerId_.load(std::memory_order_acquire); }

bool ServiceScheduler::OnWorkerThread() const { return std::this_thread::get_id() == WorkerId(); }

bool ServiceScheduler::dueLocked() const {
  return !tasks_.empty() && tasks_.begin()->first.first <= target_ + kDueTolerance;
}

bool ServiceScheduler::idleLocked() const { return !running_ && !dueLocked() && now_ >= target_; }

void ServiceScheduler::startWorkerLocked() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { workerLoop(); });
  workerId_.store(worker_.get_id(), std::memory_order_release);
}

void ServiceScheduler::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || dueLocked() || now_ < target_; });
    if (stopping_) return;
    if (dueLocked()) {
      auto node = tasks_.extract(tasks_.begin());
      now_ = std::max(now_, node.key().first);
      running_ = true;
      runningOwner_ = node.mapped().owner;
      lock.unlock();
      try {
        node.mapped().run();
      } catch (const std::exception& error) {
        Log::Error(std::string("Service task failed: ") + error.what());
      } catch (...) {
        Log::Error("Service task failed");
      }
      node.mapped() = Task{};  // whatever the task captured dies here, outside the lock
      lock.lock();
      spare_.push_back(std::move(node));
      running_ = false;
      runningOwner_ = nullptr;
      idleSeen_.store(idleLocked(), std::memory_order_release);
      idle_.notify_all();
      continue;
    }
    now_ = target_;
    idleSeen_.store(true, std::memory_order_release);
    idle_.notify_all();
  }
}

}  // namespace platform
