#pragma once
// SingletonX<T>: the program-wide instance of a component type T that derives from it,
//   class AdsManager : public SingletonX<AdsManager> { AISLE_COMPONENT(AdsManager) ... };
//   SingletonX<AdsManager>::Instance()->ShowBanner();
// found in the loaded scenes (active objects only) whenever the stored one no longer exists.
// Main thread only.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

template <class T>
class SingletonX : public platform::Component {
 public:
  // The stored instance, or the first one in the loaded scenes; null when there is none.
  static T* Instance() {
    if (!m_Instance && platform::World::HasCurrent()) m_Instance = platform::FindObjectOfType<T>();
    return m_Instance.get();
  }

 protected:
  static inline platform::Ref<T> m_Instance;
};

}  // namespace game
