/*
 * Repeats a dependency check until web analytics can be switched on. Initialize asks, the answer
 * travels through the dispatcher's queue, and OnDependencies sets the flag that ends the loop.
 */
#include "services/analytics/initialize_firebase.h"

#include "platform/outside/device.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/outside/outside_services.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {

AISLE_REGISTER_COMPONENT(InitializeFirebase)

void InitializeFirebase::Start() { StartSequence("Initialize", Initialize()); }

platform::Sequence InitializeFirebase::Initialize() {
  co_await platform::WaitForSeconds{1};
  while (!firebaseInitialized) {
    if (platform::Devices::Current().InternetReachability() != platform::Reachability::NotReachable) {
      ThreadDispatcher::Instance();  // the answer comes back through its queue
      // The component may be destroyed before the answer arrives, so the callbacks hold a Ref
      // instead of a bare this, and it is tested inside the queued call, on the main thread.
      platform::Ref<InitializeFirebase> self(this);
      platform::Services::Web().CheckDependencies([self](platform::DependencyStatus status) {
        ThreadDispatcher::Enqueue([self, status] {
          if (self) self->OnDependencies(status);
        });
      });
    }
    // Waits whether or not a check was sent, so an offline device simply tries again next round.
    // An answer slower than this wait leaves two checks under way at once.
    co_await platform::WaitForSecondsRealtime{30};
  }
}

void InitializeFirebase::OnDependencies(platform::DependencyStatus status) {
  if (firebaseInitialized) return;  // an earlier check already answered
  if (status != platform::DependencyStatus::Available) {
    platform::Log::Warning("Web analytics dependencies unavailable, checking again later");
    return;
  }
  platform::Log::Info("Enabling firebase Analytics");
  platform::Services::Web().SetCollectionEnabled(true);
  firebaseInitialized = true;
}

}  // namespace game
