/*
 * Renders the world's primitives with one shader program and seven meshes that are generated once,
 * in the constructor. Each Draw clears the frame, collects the enabled renderers into short-lived
 * draw items with a model matrix, colour and pattern, and splits them by alpha. Opaque items go
 * first with depth writes on, then transparent ones from far to near with depth writes off.
 * Textures are not sampled: a texture's name is turned into a colour and a pattern number that the
 * fragment shader evaluates in world space. Construction, drawing and destruction need a current
 * GL context.
 */
#include "app/front_end/scene_renderer.h"

#include "app/front_end/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/scene/render_settings.h"
#include "platform/scene/renderer.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace app::front_end {

using namespace platform;

namespace {

// The same body serves "#version 330 core" and "#version 300 es".
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// Patterns follow world coordinates, so they do not stretch with an object's scale. Stripes repeat
// every 4 units of z and fill the last 0.72 of them (z from 3.28 to 4); checks are 2 units wide.
// The accent multiplies uColor, so an accent above 1 brightens. With linear fog from 20 to 60, a
// point at distance 30 keeps (60 - 30) / 40 = 0.75 of its lit colour; the 0.0001 prevents a
// division by zero when start and end are equal. Fog leaves alpha alone.
constexpr const char* kFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec4 uAccent;
uniform int uPattern;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;       // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogRange;  // start, end, density
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 base = uColor.rgb;
  if (uPattern == 1) {
    float stripe = step(0.82, fract(vWorld.z * 0.25));
    base = mix(base, uAccent.rgb * uColor.rgb, stripe);
  } else if (uPattern == 2) {
    float check = mod(floor(vWorld.x * 0.5) + floor(vWorld.z * 0.5), 2.0);
    base = mix(base, uAccent.rgb * uColor.rgb, check);
  }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uSun), 0.0);
  vec3 lit = base * (uAmbient + vec3(0.75) * diffuse);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.15;
  lit += vec3(rim);
  float d = length(vWorld - uCameraPosition);
  float visibility = 1.0;
  if (uFog == 1) visibility = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
  else if (uFog == 2) visibility = clamp(exp(-uFogRange.z * d), 0.0, 1.0);
  else if (uFog == 3) visibility = clamp(exp(-(uFogRange.z * d) * (uFogRange.z * d)), 0.0, 1.0);
  fragColor = vec4(mix(uFogColor, lit, visibility), uColor.a);
}
)";

// Uploaded to the GPU byte for byte: buildMeshes gives the normal an offset of sizeof(Vec3), so a
// change of fields or their order must be made there too.
struct Vertex {
  Vec3 position;
  Vec3 normal;
};

// Splits the quad along a-c into two triangles. The corners must go round the edge in order, or
// the triangles would overlap; the shared normal makes the face flat.
void addQuad(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  for (Vec3 p : {a, b, c, a, c, d}) out.push_back({p, n});
}

// A unit cube centred on the origin, built as two faces for each axis. For axis 0 and s = 1 the
// centre is (0.5, 0, 0), u runs along y, w along z, and the first corner is (0.5, -0.5, -0.5).
// Opposite faces wind the same way along the axis, so one of each pair is wound inwards; Draw
// therefore keeps face culling off.
std::vector<Vertex> boxMesh() {
  std::vector<Vertex> v;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), w(0);
      n[axis] = s;
      u[(axis + 1) % 3] = h;
      w[(axis + 2) % 3] = h;
      Vec3 c = n * h;
      addQuad(v, c - u - w, c + u - w, c + u + w, c - u + w, n);
    }
  }
  return v;
}

// A surface of revolution about y: profile(t) gives (radius, height, normal radial part, normal y)
// for t from 0 (bottom) to 1 (top).
std::vector<Vertex> revolve(int rings, const std::function<Vec4(float)>& profile) {
  // Each ring contributes 24 quads of 6 vertices. Neighbouring rings evaluate the profile at the
  // same t, so they meet without gaps, and a radius of 0 merely collapses one triangle of each
  // quad.
  std::vector<Vertex> v;
  const int segments = 24;
  for (int r = 0; r < rings; ++r) {
    Vec4 p0 = profile(static_cast<float>(r) / rings), p1 = profile(static_cast<float>(r + 1) / rings);
    for (int s = 0; s < segments; ++s) {
      float a0 = 2 * math::kPi * s / segments, a1 = 2 * math::kPi * (s + 1) / segments;
      auto at = [](Vec4 p, float a) { return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a)); };
      // Normalised here, so a profile may give its normal at any length.
      auto normal = [](Vec4 p, float a) { return glm::normalize(Vec3(p.z * std::cos(a), p.w, p.z * std::sin(a))); };
      Vertex q[4] = {{at(p0, a0), normal(p0, a0)}, {at(p0, a1), normal(p0, a1)}, {at(p1, a1), normal(p1, a1)},
                     {at(p1, a0), normal(p1, a0)}};
      for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(q[i]);
    }
  }
  return v;
}

// The angle runs from the south pole at -90 degrees to the north pole at 90. For a sphere about
// the origin the normal is the position's direction, hence the same terms without the 0.5.
std::vector<Vertex> sphereMesh() {
  return revolve(16, [](float t) {
    float phi = -math::kPi / 2 + t * math::kPi;
    return Vec4(0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
  });
}

// Radius 0.5 and height 2, from y = -1 to 1. One ring is enough because the side is straight.
std::vector<Vertex> cylinderMesh() {
  std::vector<Vertex> v = revolve(1, [](float t) { return Vec4(0.5f, -1.0f + 2.0f * t, 1.0f, 0.0f); });
  // Must equal the segment count in revolve, or the caps' rims would not meet the side.
  const int segments = 24;
  // The caps have rim vertices of their own, because at the edge the cap's normal points along y
  // and the side's points outwards.
  for (float y : {-1.0f, 1.0f}) {
    for (int s = 0; s < segments; ++s) {
      float a0 = 2 * math::kPi * s / segments, a1 = 2 * math::kPi * (s + 1) / segments;
      Vec3 n(0, y, 0);
      v.push_back({Vec3(0, y, 0), n});
      v.push_back({Vec3(0.5f * std::cos(a0), y, 0.5f * std::sin(a0)), n});
      v.push_back({Vec3(0.5f * std::cos(a1), y, 0.5f * std::sin(a1)), n});
    }
  }
  return v;
}

std::vector<Vertex> capsuleMesh() {
  // Half spheres of radius 0.5 at the ends of a body 1 high: 2 high in all.
  return revolve(24, [](float t) {
    // The 24 rings split into 6, 12 and 6 at t = 0.25 and 0.75, which fall exactly on ring
    // borders. At both joins the radius is 0.5 and the normal is horizontal on either side, so the
    // shading shows no seam.
    if (t < 0.25f) {
      float phi = -math::kPi / 2 + (t / 0.25f) * math::kPi / 2;
      return Vec4(0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
    }
    if (t > 0.75f) {
      float phi = ((t - 0.75f) / 0.25f) * math::kPi / 2;
      return Vec4(0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
    }
    return Vec4(0.5f, -0.5f + (t - 0.25f) * 2.0f, 1.0f, 0.0f);
  });
}

std::vector<Vertex> coneMesh() {
  // The side slopes from a radius of 0.5 at y = -1 to the tip at y = 1; its normal leans up by
  // the slope (rise 2 over run 0.5).
  std::vector<Vertex> v = revolve(1, [](float t) { return Vec4(0.5f * (1.0f - t), -1.0f + 2.0f * t, 2.0f, 0.5f); });
  const int segments = 24;
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * math::kPi * s / segments, a1 = 2 * math::kPi * (s + 1) / segments;
    Vec3 n(0, -1, 0);
    v.push_back({Vec3(0, -1, 0), n});
    v.push_back({Vec3(0.5f * std::cos(a0), -1, 0.5f * std::sin(a0)), n});
    v.push_back({Vec3(0.5f * std::cos(a1), -1, 0.5f * std::sin(a1)), n});
  }
  return v;
}

// Faces -z, towards a camera that looks along +z. Sprites use it too, scaled from this 1 by 1
// size.
std::vector<Vertex> quadMesh() {
  std::vector<Vertex> v;
  addQuad(v, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return v;
}

// 10 by 10 units in the ground plane, so a transform's scale of 1 already covers 10 units.
std::vector<Vertex> planeMesh() {
  std::vector<Vertex> v;
  addQuad(v, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
  return v;
}

// Looks for each word anywhere in the name, with case mattering. The table's order decides, not
// the position in the name: "sky_blue" gives blue, because "blue" is listed before "sky". `found`
// is written on both ways out, so white as a fallback can be told from a match.
Color named(const std::string& name, bool& found) {
  struct Named {
    const char* word;
    Color color;
  };
  static const Named kColors[] = {
      {"lilac", {0.78f, 0.64f, 0.92f}}, {"pink", {0.98f, 0.62f, 0.76f}},  {"white", {0.95f, 0.95f, 0.97f}},
      {"blue", {0.45f, 0.65f, 0.95f}},  {"gold", {0.95f, 0.80f, 0.35f}},  {"green", {0.50f, 0.82f, 0.50f}},
      {"red", {0.92f, 0.35f, 0.35f}},   {"grey", {0.6f, 0.6f, 0.62f}},    {"gray", {0.6f, 0.6f, 0.62f}},
      {"black", {0.15f, 0.15f, 0.18f}}, {"yellow", {0.98f, 0.90f, 0.40f}}, {"purple", {0.62f, 0.42f, 0.85f}},
      {"orange", {0.98f, 0.62f, 0.30f}}, {"sky", {0.62f, 0.80f, 0.98f}},  {"wood", {0.62f, 0.44f, 0.28f}},
  };
  for (const Named& n : kColors) {
    if (name.find(n.word) != std::string::npos) {
      found = true;
      return n.color;
    }
  }
  found = false;
  return Color::White();
}

}  // namespace

// Colour and pattern are chosen independently from the same name. "tile_blue" gives the base
// (0.45, 0.65, 0.95) with checks, whose darker squares are 0.8 times that.
TexturePattern PatternForTexture(const std::string& textureName) {
  TexturePattern pattern;
  // The default is plain white, which leaves the material's colour unchanged when multiplied.
  if (textureName.empty()) return pattern;
  bool found = false;
  pattern.base = named(textureName, found);
  if (!found) {
    // An unknown name still gets a steady colour of its own, light enough to be tinted.
    size_t h = std::hash<std::string>{}(textureName);
    // Three bytes of the hash each give a channel between 0.6 and 1: a byte of 128 gives about
    // 0.8. std::hash is only sure to repeat within one run of the program, so do not store these
    // colours.
    pattern.base = Color(0.6f + 0.4f * ((h & 0xff) / 255.0f), 0.6f + 0.4f * (((h >> 8) & 0xff) / 255.0f),
                         0.6f + 0.4f * (((h >> 16) & 0xff) / 255.0f));
  }
  // Tested before the checks, so a name with both "track" and "tile" gets stripes.
  if (textureName.find("road") != std::string::npos || textureName.find("track") != std::string::npos) {
    pattern.kind = 1;
    pattern.accent = Color(1.15f, 1.15f, 1.15f);
  } else if (textureName.find("check") != std::string::npos || textureName.find("tile") != std::string::npos) {
    pattern.kind = 2;
    pattern.accent = Color(0.8f, 0.8f, 0.8f);
  }
  return pattern;
}

// The view undoes the camera's position first and its rotation second; the transform's scale is
// left out. glm matrices are indexed [column][row], so projection[2][3] is the term that feeds z
// into w.
Mat4 ViewProjection(const Camera& camera, float aspect, Vec2 shake) {
  const Transform& t = *camera.transform();
  Mat4 view = glm::mat4_cast(math::Inverse(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
  const float n = camera.nearClipPlane, f = camera.farClipPlane;
  Mat4 projection(0.0f);
  if (camera.orthographic) {
    // orthographicSize is half the visible height: with size 5 and aspect 2, x = 10 reaches the
    // right edge at 1.
    projection[0][0] = 1.0f / (camera.orthographicSize * aspect);
    projection[1][1] = 1.0f / camera.orthographicSize;
    projection[2][2] = 2.0f / (f - n);
    projection[3][2] = -(f + n) / (f - n);
    projection[3][3] = 1.0f;
  } else {
    // Depth ahead of the camera is +z: w takes z, and z from near to far maps to -1..1.
    float focal = 1.0f / std::tan(camera.fieldOfView * 0.5f * math::kDeg2Rad);
    projection[0][0] = focal / aspect;
    projection[1][1] = focal;
    // With near 1 and far 3 these are 2 and -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 -
    // 3) / 3 = 1.
    projection[2][2] = (f + n) / (f - n);
    projection[3][2] = -2.0f * f * n / (f - n);
    projection[2][3] = 1.0f;
  }
  // Applied after the projection, the shift is multiplied by w and divided out again, so near and
  // far things move by the same amount on screen. A shake of 0.1 is a twentieth of the width.
  return glm::translate(Mat4(1.0f), Vec3(shake, 0.0f)) * projection * view;
}

SceneRenderer::SceneRenderer() {
  program_ = LinkProgram(kVertexBody, kFragmentBody, "shader");
  buildMeshes();
}

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteProgram(program_);
}

// Uploads each shape into a buffer and vertex array of its own. The list's order has to follow the
// numeric values of PrimitiveType, since Draw uses them as the index into meshes_.
void SceneRenderer::buildMeshes() {
  std::vector<Vertex> shapes[7] = {boxMesh(), sphereMesh(), cylinderMesh(), capsuleMesh(),
                                   quadMesh(),  planeMesh(),  coneMesh()};
  for (int i = 0; i < 7; ++i) {
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shapes[i].size() * sizeof(Vertex)), shapes[i].data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this call, so drawing later only needs the
    // vertex array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
    m.count = static_cast<int>(shapes[i].size());
  }
  glBindVertexArray(0);
}

namespace {

// One renderer's resolved state, alive for a single Draw; the mesh itself is found through
// `primitive`.
struct DrawItem {
  const Renderer* renderer;
  PrimitiveType primitive;
  Mat4 model;
  Color color;
  TexturePattern pattern;
  // Measured from the eye to the model's origin, not to its nearest surface.
  float distance;
};

}  // namespace

void SceneRenderer::Draw(World& world, int width, int height, Vec2 shake) {
  glViewport(0, 0, width, height);
  Camera* camera = world.system<CameraSystem>().main();
  // With fog on, the sky is the fog's colour, so the far end of the track melts into it.
  const RenderSettings& settings = world.system<RenderSettings>();
  Color background = camera ? camera->backgroundColor : Color(0.19f, 0.30f, 0.47f);
  if (settings.fog) background = settings.fogColor;
  glClearColor(background.r, background.g, background.b, 1.0f);
  // glClear respects the depth mask, so this relies on depth writes being on; the end of the
  // transparent pass restores them.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a main camera the frame is still cleared, to the fallback colour above.
  if (!camera) return;

  const Vec3 eye = camera->transform()->position();
  std::vector<DrawItem> opaque, transparent;
  std::vector<Renderer*> renderers;
  world.FindObjectsOfType<Renderer>(renderers);
  for (Renderer* r : renderers) {
    if (!r->isActiveAndEnabled()) continue;
    DrawItem item{r, PrimitiveType::Box, r->transform()->localToWorldMatrix(), Color::White(), {}, 0.0f};
    if (auto* mesh = dynamic_cast<MeshRenderer*>(r)) {
      auto* filter = mesh->GetComponent<MeshFilter>();
      // A mesh renderer has its shape in a separate component; without one there is nothing to
      // draw.
      if (!filter) continue;
      item.primitive = filter->primitive;
    } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      item.primitive = skinned->primitive;
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
      if (sprite->sprite.empty()) continue;
      item.primitive = PrimitiveType::Quad;
      // Multiplied on the right, the size applies in the quad's own space before the transform's
      // rotation and scale.
      item.model = item.model * glm::scale(Mat4(1.0f), Vec3(sprite->size.x, sprite->size.y, 1.0f));
      item.color = sprite->color;
    } else {
      continue;
    }
    if (!r->materials.empty()) {
      const Material& m = r->materials.front();
      Color c = m.color();
      // Multiplies into the colour so far, so a sprite's tint and its material combine, alpha
      // included. Only the first material counts.
      item.color = Color(item.color.r * c.r, item.color.g * c.g, item.color.b * c.b, item.color.a * c.a);
      item.pattern = PatternForTexture(m.mainTexture());
    }
    // Practically invisible items are dropped; from there up to an alpha of 0.999 they are
    // blended, and above that they count as opaque.
    if (item.color.a <= 0.001f) continue;
    item.distance = glm::length(Vec3(item.model[3]) - eye);
    (item.color.a < 0.999f ? transparent : opaque).push_back(item);
  }
  // Blending depends on order, so far items come first. Opaque items need no sorting, as the depth
  // test settles them.
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

  glUseProgram(program_);
  const Mat4 viewProjection = ViewProjection(*camera, static_cast<float>(width) / static_cast<float>(height), shake);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  // The direction in which the light travels, downwards; the shader negates it. Unit length makes
  // the dot product there a plain cosine.
  const Vec3 sun = glm::normalize(Vec3(-0.35f, -0.85f, 0.4f));
  glUniform3f(glGetUniformLocation(program_, "uSun"), sun.x, sun.y, sun.z);
  Color ambient = settings.ambientLight;
  // A scene lit by ambient light alone reads as flat; keep a floor under it.
  glUniform3f(glGetUniformLocation(program_, "uAmbient"), std::max(ambient.r, 0.38f), std::max(ambient.g, 0.38f),
              std::max(ambient.b, 0.4f));
  glUniform3f(glGetUniformLocation(program_, "uCameraPosition"), eye.x, eye.y, eye.z);
  // Shifted by one because the shader keeps 0 for no fog. The fog modes must therefore be numbered
  // linear, exponential, exponential squared from 0.
  int fog = settings.fog ? 1 + static_cast<int>(settings.fogMode) : 0;
  glUniform1i(glGetUniformLocation(program_, "uFog"), fog);
  glUniform3f(glGetUniformLocation(program_, "uFogRange"), settings.fogStartDistance, settings.fogEndDistance,
              settings.fogDensity);
  glUniform3f(glGetUniformLocation(program_, "uFogColor"), settings.fogColor.r, settings.fogColor.g,
              settings.fogColor.b);
  const int modelAt = glGetUniformLocation(program_, "uModel");
  const int normalAt = glGetUniformLocation(program_, "uNormalMatrix");
  const int colorAt = glGetUniformLocation(program_, "uColor");
  const int accentAt = glGetUniformLocation(program_, "uAccent");
  const int patternAt = glGetUniformLocation(program_, "uPattern");

  auto draw = [&](const DrawItem& item) {
    glUniformMatrix4fv(modelAt, 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the model matrix itself would tilt them.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(normalAt, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const TexturePattern& p = item.pattern;
    // Alpha comes from the item alone, which keeps it in step with the opaque or transparent list
    // it was put in.
    glUniform4f(colorAt, item.color.r * p.base.r, item.color.g * p.base.g, item.color.b * p.base.b, item.color.a);
    glUniform4f(accentAt, p.accent.r, p.accent.g, p.accent.b, 1.0f);
    glUniform1i(patternAt, p.kind);
    const Mesh& mesh = meshes_[static_cast<int>(item.primitive)];
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.count);
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  for (const DrawItem& item : opaque) draw(item);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent items are still hidden by opaque ones in front, but do not write depth, so they
  // cannot cut holes in each other.
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : transparent) draw(item);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace app::front_end
