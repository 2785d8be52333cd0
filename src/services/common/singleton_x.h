#pragma once
// SingletonX<T>: the one instance of a component type T that derives from it, the way every
// manager of the game is reached:
//   class AdsManager : public SingletonX<AdsManager> { AISLE_COMPONENT(AdsManager) ... };
//   void AdsManager::Awake() { if (!becomeProgramWideInstance()) return; ... }
//   AdsManager::Instance()->ShowBanner();
//
// How Instance() answers once the stored one no longer exists (or none was ever stored) is the
// type's lookup, the second argument:
//   SearchScenes    the first T on an active object of the loaded scenes, stored (null if none)
//   StoredOnly      null: only a T that claimed the place when it woke counts
//   MadeOnFirstUse  a new object named T::kObjectName with a T on it, made then and there
// Claiming the place is the component's own business, in its Awake:
//   becomeInstance()             the first one keeps it; a later one stays, unused
//   becomeProgramWideInstance()  the first one keeps it and survives scene loads; a later one
//                                destroys its object (at the end of the frame)
// Main thread only.

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

enum class SingletonLookup { SearchScenes, StoredOnly, MadeOnFirstUse };

template <class T, SingletonLookup Lookup = SingletonLookup::SearchScenes>
class SingletonX : public platform::Component {
 public:
  static T* Instance() {
    if (!m_Instance) {
      if constexpr (Lookup == SingletonLookup::SearchScenes) {
        searchScenes();
      } else if constexpr (Lookup == SingletonLookup::MadeOnFirstUse) {
        // The new component wakes at once and claims the place.
        platform::CreateObject(T::kObjectName)->template AddComponent<T>();
      }
    }
    return m_Instance.get();
  }

 protected:
  // Stores the first T on an active object of the loaded scenes when none is stored.
  static void searchScenes() {
    if (!m_Instance && platform::World::HasCurrent()) m_Instance = platform::FindObjectOfType<T>();
  }

  // Takes the place unless another live T holds it; true when this one holds it.
  bool becomeInstance() {
    if (m_Instance && m_Instance.get() != self()) return false;
    m_Instance = self();
    return true;
  }

  // As becomeInstance, for a manager that lives for the whole program: the one holding the place
  // survives scene loads, a duplicate destroys its object. True when this one holds the place.
  bool becomeProgramWideInstance() {
    if (!becomeInstance()) {
      world().Destroy(gameObject());
      return false;
    }
    world().DontDestroyOnLoad(gameObject());
    return true;
  }

  // False for a duplicate on its way out.
  bool isInstance() const { return m_Instance.get() == self(); }

 private:
  T* self() { return static_cast<T*>(this); }
  const T* self() const { return static_cast<const T*>(this); }

  static inline platform::Ref<T> m_Instance;
};

}  // namespace game
