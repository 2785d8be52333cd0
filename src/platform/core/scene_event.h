#pragma once
// An event that a scene wires up: the calls set up in the content file (a method of a component, by
// name, with an optional argument) and listeners added by code. Buttons click through one; any
// component may hold one for its own events ("when the timer runs out").
//
// In a content file:
//   "onClick": {"calls": [{"target": {"ref": "Canvas/Fail:FailScreen"}, "method": "Retry"},
//                         {"target": {"ref": "Canvas/Chest:ChestBoxController"}, "method": "ChestClick",
//                          "intArgument": 3}]}
// A method is callable from a scene once its component type registers it, next to the component's
// own registration:
//   AISLE_SCENE_METHOD(FailScreen, Retry)              // void Retry()
//   AISLE_SCENE_METHOD_INT(ChestBoxController, ChestClick)  // void ChestClick(int)
//   AISLE_SCENE_METHOD_FLOAT(Type, Method), AISLE_SCENE_METHOD_TEXT(Type, Method)

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {

struct SceneCall {
  Ref<Component> target;
  std::string method;
  int intArgument = 0;
  float floatArgument = 0;
  std::string textArgument;

  void Reflect(FieldVisitor& v) {
    v("target", target);
    v("method", method);
    v("intArgument", intArgument);
    v("floatArgument", floatArgument);
    v("textArgument", textArgument);
  }
};

class SceneEvent {
 public:
  std::vector<SceneCall> calls;

  // Listeners added by code run after the scene's calls, in the order they were added. The number
  // returned removes the listener again.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  // Removes the listeners added by code; the scene's calls stay.
  void RemoveAllListeners();
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // Runs every call and listener once. A call whose target no longer exists is skipped; one naming
  // a method its target's type does not offer is skipped with a warning. Listeners added or removed
  // while the event runs take effect from the next Invoke.
  void Invoke();

  void Reflect(FieldVisitor& v) { v("calls", calls); }

 private:
  struct Listener {
    int id;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

namespace SceneMethods {
using Call = void (*)(Component& target, const SceneCall& call);
bool Register(const char* typeName, const char* method, Call call);
Call Find(std::string_view typeName, std::string_view method);
}  // namespace SceneMethods

#define AISLE_SCENE_METHOD_WITH(Type, Method, Argument)                                                  \
  namespace {                                                                                            \
  [[maybe_unused]] const bool sceneMethod##Type##Method = ::platform::SceneMethods::Register(            \
      Type::kTypeName, #Method, [](::platform::Component& target, const ::platform::SceneCall& call) {  \
        (void)call;                                                                                      \
        if (auto* typed = dynamic_cast<Type*>(&target)) typed->Method(Argument);                         \
      });                                                                                                \
  }
#define AISLE_SCENE_METHOD(Type, Method) AISLE_SCENE_METHOD_WITH(Type, Method, )
#define AISLE_SCENE_METHOD_INT(Type, Method) AISLE_SCENE_METHOD_WITH(Type, Method, call.intArgument)
#define AISLE_SCENE_METHOD_FLOAT(Type, Method) AISLE_SCENE_METHOD_WITH(Type, Method, call.floatArgument)
#define AISLE_SCENE_METHOD_TEXT(Type, Method) AISLE_SCENE_METHOD_WITH(Type, Method, call.textArgument)

}  // namespace platform
