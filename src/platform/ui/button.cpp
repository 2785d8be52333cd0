/*
 * Runs a button's click and finds a button by object name or path, both going by the same
 * clickable() test.
 */
#include "platform/ui/button.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace platform {

AISLE_REGISTER_COMPONENT(Button)

void Button::Reflect(FieldVisitor& v) {
  v("interactable", interactable);
  v("onClick", onClick);
}

bool Button::Press() {
  if (!clickable()) return false;
  onClick.Invoke();
  return true;
}

namespace {

// A query without a slash must equal the object's own name. Otherwise it must end the full path at
// a slash: "Panel/Play" matches "Menu/Panel/Play" but not "Menu/SidePanel/Play", where the
// character before the match is 'e'.
bool matches(const GameObject& object, std::string_view query) {
  if (query.find('/') == std::string_view::npos) return object.name() == query;
  std::string path = object.name();
  for (Transform* t = object.transform()->parent(); t; t = t->parent()) path = t->name() + "/" + path;
  if (path == query) return true;
  return path.size() > query.size() && path.ends_with(query) && path[path.size() - query.size() - 1] == '/';
}

}  // namespace

Button* FindClickableButton(World& world, std::string_view objectNameOrPath, std::string* problem) {
  bool found = false;
  for (Button* button : world.FindObjectsOfType<Button>()) {
    if (!matches(*button->gameObject(), objectNameOrPath)) continue;
    // Noted before the clickable test, so the problem text can tell a refusing button from an
    // unknown name. The search goes on, as a later namesake may be clickable.
    found = true;
    if (button->clickable()) return button;
  }
  if (problem) {
    std::string name(objectNameOrPath);
    *problem = found ? "button '" + name + "' is not interactable or not enabled" : "no active button '" + name + "'";
  }
  return nullptr;
}

}  // namespace platform
