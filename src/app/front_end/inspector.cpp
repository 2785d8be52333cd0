/*
 * Draws an ImGui window that walks the world's objects afresh on every call and keeps no state of
 * its own. DrawInspector picks the living roots, and objectNode recurses from each through the
 * transforms, going no further down than the nodes that are open. ImGui remembers which those are,
 * under the pushed IDs.
 */
#include "app/front_end/inspector.h"

#include <imgui.h>

#include <string>

#include "platform/core/component.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace app::front_end {

using namespace platform;

namespace {

void objectNode(GameObject& object) {
  // Every node has the same label "object", so the address is what keeps their open states apart.
  ImGui::PushID(&object);
  const bool active = object.activeInHierarchy();
  if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1.0f));
  const bool open = ImGui::TreeNode("object", "%s", object.name().c_str());
  // Popped before the children are drawn, as each chooses its own colour.
  if (!active) ImGui::PopStyleColor();
  if (open) {
    for (const auto& component : object.components()) {
      if (!component->alive()) continue;
      ImGui::PushID(component.get());
      if (ImGui::TreeNode("component", "[%s]", component->TypeName())) {
        std::string fields = Content::DescribeFields(*component);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(fields.c_str());
        ImGui::PopTextWrapPos();
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
    for (Transform* child : object.transform()->children()) objectNode(*child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

void DrawInspector(World& world, bool* open) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(ImGui::GetIO().DisplaySize.x - 16, ImGui::GetIO().DisplaySize.y * 0.6f),
                           ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.88f);
  if (ImGui::Begin("Inspector (F1)", open)) {
    for (const auto& object : world.objects()) {
      // Children are passed over here because objectNode reaches them through their parent.
      if (!object->alive() || object->transform()->parent() != nullptr) continue;
      objectNode(*object);
    }
  }
  // ImGui wants End after every Begin, even one that returned false.
  ImGui::End();
}

}  // namespace app::front_end
