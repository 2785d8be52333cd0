#pragma once
// Draws the world's 3D scene through its main camera with OpenGL 3.3 core on the desktop and
// OpenGL ES 3.0 (WebGL2) in the browser, from the same shaders: every visible renderer's primitive
// in its first material's colour, lit by one sun and the ambient light, the track's texture as a
// pattern keyed by its name, and the render settings' fog.

#include <array>
#include <string>

#include "platform/maths/color.h"
#include "platform/maths/math.h"

namespace platform {
class World;
class Camera;
}  // namespace platform

namespace app::front_end {

// A flat colour and a pattern for a texture the game names but does not ship as a picture:
// "road_pink" is a pink road with pale stripes across it.
struct TexturePattern {
  platform::Color base = platform::Color::White();
  platform::Color accent = platform::Color::White();
  int kind = 0;  // 0 plain, 1 stripes across the run, 2 checks
};
TexturePattern PatternForTexture(const std::string& textureName);

// The camera's view and projection in the engine's own convention (looking along +z, x to the
// right of the screen, y up), as one matrix to clip space; `shake` moves the picture by that much
// of the screen (normalised device units).
platform::Mat4 ViewProjection(const platform::Camera& camera, float aspect, platform::Vec2 shake = {0, 0});

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears to the camera's background and draws the scene at the viewport's size.
  void Draw(platform::World& world, int width, int height, platform::Vec2 shake);

 private:
  struct Mesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    int count = 0;
  };
  void buildMeshes();
  unsigned program_ = 0;
  std::array<Mesh, 7> meshes_{};  // by PrimitiveType
};

}  // namespace app::front_end
