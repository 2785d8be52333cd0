#pragma once
// The inspector (F1): every object of the loaded scenes as a tree, with each component's
// registered fields as the content files would hold them. For reading; it changes nothing.

namespace platform {
class World;
}

namespace app::front_end {

// Draws the inspector window; between ImGui::NewFrame and ImGui::Render.
void DrawInspector(platform::World& world, bool* open);

}  // namespace app::front_end
