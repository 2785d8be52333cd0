#pragma once
// The clock and the worker thread behind the simulated outside services (ad networks, analytics,
// remote configuration).
//
// Every answer a simulated service gives (an SDK that finished starting, an ad that loaded, a
// fetch that completed) is a task posted here with a delay in seconds. One worker thread, owned by
// the scheduler, runs the tasks, so service callbacks never arrive on the thread that made the
// request, and the worker holds none of the scheduler's locks while a task runs.
//
// Time is not read from the wall clock: the service clock only moves when someone calls
// Advance(seconds). The game loop advances it once per frame by the real (unscaled) frame time;
// a test advances it by exactly the seconds it wants. Advance returns once every task due by the
// new time has run on the worker (tasks that those tasks post and that are also due included), in
// the order of their due times and, for equal times, in the order they were posted. When no task
// runs and none is due by the new time, Advance moves the clock itself without waking the worker,
// so a frame in which no service answers costs no thread switch; nor does posting a task that is due
// later, which waits for the Advance that reaches it. While a task runs, Now() reads
// its due time, so a task that posts another measures the delay from the moment it was meant to
// run. A task posted with a delay of 0 is due at once and runs on the worker
// without waiting for an Advance; Settle() waits for such tasks.
//
// Rules for callers: do not call Advance or Settle from inside a task (it would wait for itself;
// from the worker they only move the target time and return), and do not call them while holding
// a lock that a service callback takes (for example while draining the main-thread queue that the
// callbacks feed).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

// How an outside service behaves towards the requests it is sent.
enum class ServiceCondition { Online, Offline, Failing };
const char* ServiceConditionName(ServiceCondition condition);  // "online", "offline", "failing"

class ServiceScheduler {
 public:
  ServiceScheduler();
  ~ServiceScheduler();  // stops the worker; tasks still pending are dropped
  ServiceScheduler(const ServiceScheduler&) = delete;
  ServiceScheduler& operator=(const ServiceScheduler&) = delete;

  // Seconds on the service clock since the scheduler was made.
  double Now() const;

  // Runs `task` on the worker `delaySeconds` after Now() (negative counts as 0). `owner` tags the
  // task so that Cancel(owner) can drop it; it is never dereferenced.
  void Post(const void* owner, double delaySeconds, std::function<void()> task);

  // Moves the service clock forward and waits until every task due by then has run.
  void Advance(double seconds);
  // Waits until every task already due has run (Advance(0)).
  void Settle();

  // Drops the owner's pending tasks and, unless called from the worker, waits for a task of that
  // owner that is running. Services call it from their destructors.
  void Cancel(const void* owner);

  std::size_t PendingTasks() const;
  std::thread::id WorkerId() const;
  bool OnWorkerThread() const;

 private:
  struct Task {
    const void* owner;
    std::function<void()> run;
  };
  using Key = std::pair<double, std::uint64_t>;  // due time, post order

  // The worker starts when it is first given something to do: a run whose services never answer
  // before it ends has no thread to start.
  void startWorkerLocked();
  void workerLoop();
  bool dueLocked() const;   // a task is due by the target time
  bool idleLocked() const;  // nothing runs, nothing is due and the clock stands at the target

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits on it
  std::condition_variable idle_;  // Advance, Settle and Cancel wait on it
  using TaskList = std::map<Key, Task>;
  // Room for this many tasks waiting at once, made when the scheduler is: posting one then takes
  // no memory beyond what its function holds.
  static constexpr std::size_t kRoomForTasks = 32;

  TaskList tasks_;
  std::vector<TaskList::node_type> spare_;  // nodes of tasks that ran, for the next ones
  double now_ = 0.0;
  double target_ = 0.0;
  std::uint64_t nextSequence_ = 0;
  const void* runningOwner_ = nullptr;
  bool running_ = false;
  bool stopping_ = false;
  // Set by the worker when it leaves nothing due (a hint for Advance's short watch; the state under
  // the mutex decides).
  std::atomic<bool> idleSeen_{false};
  std::thread worker_;  // started under the mutex
  // The worker's id, asked on any thread without the mutex: none until the worker starts.
  std::atomic<std::thread::id> workerId_{};
};

}  // namespace platform
