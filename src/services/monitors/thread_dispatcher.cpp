/*
 * Collects actions from any thread in one static list and starts each as a sequence from Update,
 * under the same lock. A head index walks the list, which is emptied only when all of it was
 * served, and an atomic flag lets idle frames skip the lock.
 */
#include "services/monitors/thread_dispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/outside/outside_services.h"
#include "platform/core/world.h"

namespace game {

AISLE_REGISTER_COMPONENT(ThreadDispatcher)

namespace {

void reportActionError(const std::string& message) {
  platform::Log::Error("Dispatcher : " + message);
  platform::Services::Progression().ErrorEvent(platform::ErrorSeverity::Critical,
                                               "Dispatcher ActionWrapper: " + message);
}

}  // namespace

void ThreadDispatcher::Enqueue(platform::InlineAction action) {
  try {
    std::lock_guard lock(_queueLock);
    _executionQueue.push_back(std::move(action));
    // Raised under the lock, after the push, so that Update cannot clear the flag for an action it
    // has not seen.
    _hasWork.store(true, std::memory_order_release);
  } catch (const std::exception& e) {
    platform::Services::Progression().ErrorEvent(platform::ErrorSeverity::Critical,
                                                 std::string("Dispatcher Enqueue: ") + e.what());
    throw;
  }
}

void ThreadDispatcher::Awake() {
  becomeProgramWideInstance();
  std::lock_guard lock(_queueLock);
  _executionQueue.reserve(kRoomForActions);
}

void ThreadDispatcher::Update() {
  if (!isInstance()) return;  // a duplicate on its way out
  if (!_hasWork.load(std::memory_order_acquire)) return;
  std::lock_guard lock(_queueLock);
  // An action may queue more work (served in this loop) or switch the dispatcher off (the rest
  // waits for the next frame it runs).
  while (_executionHead < _executionQueue.size() && isActiveAndEnabled()) {
    // Moved out, with the head already past it, before it runs: an action that queues more may
    // make the vector grow and move its elements.
    platform::InlineAction action = std::move(_executionQueue[_executionHead++]);
    StartSequence(ActionWrapper(std::move(action)));
  }
  if (_executionHead == _executionQueue.size()) {
    _executionQueue.clear();
    _executionHead = 0;
    _hasWork.store(false, std::memory_order_relaxed);
  }
}

platform::Sequence ThreadDispatcher::ActionWrapper(platform::InlineAction action) {
  try {
    action();
  } catch (const std::exception& e) {
    reportActionError(e.what());
  } catch (...) {
    reportActionError("unknown error");
  }
  // Makes the function a coroutine; the body itself never suspends.
  co_return;
}

}  // namespace game
