/*
 * Runs the calls a scene names as text, then the listeners added by code. Types register a plain
 * function under their type name and method name in one table. Invoke looks each call up there by
 * its target's type name and hands the function the target and the call, from which it takes its
 * argument.
 */
#include "platform/core/scene_event.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/log.h"

namespace platform {

int SceneEvent::AddListener(std::function<void()> listener) {
  int id = nextId_++;
  listeners_.push_back(Listener{id, std::move(listener)});
  return id;
}

void SceneEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void SceneEvent::RemoveAllListeners() { listeners_.clear(); }

void SceneEvent::Invoke() {
  // Copies: a call may change this event, or destroy the component that holds it.
  std::vector<SceneCall> sceneCalls = calls;
  std::vector<Listener> added = listeners_;
  for (const SceneCall& call : sceneCalls) {
    Component* target = call.target.get();
    // Asked at the call's own turn, since an earlier call in this loop may have destroyed the
    // target.
    if (!target) continue;
    SceneMethods::Call run = SceneMethods::Find(target->TypeName(), call.method);
    if (!run) {
      Log::Warning(std::string("scene call skipped: ") + target->TypeName() + " on " + target->name() +
                   " has no scene method '" + call.method + "'");
      continue;
    }
    run(*target, call);
  }
  for (const Listener& listener : added) {
    if (listener.call) listener.call();
  }
}

namespace SceneMethods {
namespace {
std::map<std::pair<std::string, std::string>, Call, std::less<>>& table() {
  // Made at first use, because registrations run while other files' statics are still being set
  // up.
  static std::map<std::pair<std::string, std::string>, Call, std::less<>> methods;
  return methods;
}
}  // namespace

bool Register(const char* typeName, const char* method, Call call) {
  // A second registration of the same pair replaces the first.
  table()[{typeName, method}] = call;
  return true;
}

Call Find(std::string_view typeName, std::string_view method) {
  auto it = table().find(std::pair<std::string, std::string>(typeName, method));
  return it == table().end() ? nullptr : it->second;
}
}  // namespace SceneMethods

}  // namespace platform
