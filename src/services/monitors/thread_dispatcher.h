#pragma once
// ThreadDispatcher: hands work from the ad and analytics SDKs' threads to the main thread.
//
// Enqueue may be called from any thread; the dispatcher runs every queued action on the main
// thread during its Update, in the order they were queued, so an action runs one frame after it
// was queued at the latest. An action that throws is logged ("Dispatcher : <message>") and reported
// to the progression analytics service, and the actions behind it still run.
//
// The queue's lock is held while the frame's actions run and is re-entrant: an action that queues
// more work takes it again without blocking, and that work runs in the same frame. Another thread
// that queues during the run waits until the frame's actions are done. So an action must not wait
// for a service's worker thread (ServiceScheduler::Advance, Settle or Cancel, a service
// destructor): the worker may itself be waiting to queue.
//
// The dispatcher object is made on first use of Instance() (main thread), survives scene loads,
// and a second dispatcher (one placed in a scene, say) destroys its object when it wakes.
//
// An action keeps its captures inside itself (platform::InlineAction), and the queue has room for
// many from the start, so queueing and serving one take no memory.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/inline_action.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "services/common/singleton_x.h"

namespace game {

// ThreadDispatcher::Instance() (main thread only) makes the dispatcher on an object named
// kObjectName when there is none.
class ThreadDispatcher : public SingletonX<ThreadDispatcher, SingletonLookup::MadeOnFirstUse> {
  AISLE_COMPONENT(ThreadDispatcher)

 public:
  static constexpr const char* kObjectName = "Thread Dispatcher";

  // Queues an action for the main thread; any thread. If queuing itself fails, the failure is
  // reported to the progression analytics service and thrown on to the caller.
  static void Enqueue(platform::InlineAction action);

  void Awake() override;
  void Update() override;

 private:
  // The action as a one-step sequence: it runs, and an error it throws ends the sequence logged.
  static platform::Sequence ActionWrapper(platform::InlineAction action);

  static constexpr size_t kRoomForActions = 64;

  // The actions waiting, from _executionHead on; the list is emptied (keeping its room) once every
  // action in it was taken, so queueing and serving take no memory once it has grown.
  static inline std::vector<platform::InlineAction> _executionQueue;
  static inline size_t _executionHead = 0;
  static inline std::recursive_mutex _queueLock;
  // Whether any action waits; set and cleared under the lock, read without it, so that a frame
  // with nothing queued takes no lock.
  static inline std::atomic<bool> _hasWork{false};
};

}  // namespace game
