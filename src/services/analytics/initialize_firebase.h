#pragma once
// InitializeFirebase: switches the web analytics service on. A second after it starts, and then
// every 30 s of real time until it succeeds, it asks the service (when the device has internet)
// to check its dependencies; once they are available it logs "Enabling firebase Analytics" and
// enables analytics collection. The service answers on its own thread; the answer is handed to the
// main thread through the ThreadDispatcher.

#include "platform/outside/analytics_services.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace game {

class InitializeFirebase : public platform::Component {
  AISLE_COMPONENT(InitializeFirebase)

 public:
  bool firebaseInitialized = false;

  void Start() override;

 private:
  platform::Sequence Initialize();
  void OnDependencies(platform::DependencyStatus status);
};

}  // namespace game
