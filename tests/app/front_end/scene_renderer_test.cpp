// What the window draws must agree with what the game computes: a point the camera's lens puts at a
// screen pixel is drawn at that pixel, and nearer points win the depth test.
#include <gtest/gtest.h>

#include <cmath>

#include "app/front_end/scene_renderer.h"
#include "platform/scene/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace app::front_end {
namespace {

using namespace platform;

// Projects world points through the matrix from ViewProjection by hand and checks the resulting
// pixels against the camera's own WorldToScreenPoint, then checks depth order, clipping and the
// effect of a shake. The fixture sets the shared Screen to 450 x 800, the size that drawnAt and
// the aspect ratio passed to ViewProjection both assume, and its destructor sets 1080 x 1920 for
// whatever runs next in the process. The texture pattern test uses no camera or screen, so it does
// without the fixture.
struct WindowProjection : ::testing::Test {
  WindowProjection() { Screen::setSize(450, 800); }
  ~WindowProjection() override { Screen::setSize(1080, 1920); }
};

// The pixel (origin bottom-left) and depth in 0..1 where the drawing puts a world point.
Vec3 drawnAt(const Mat4& viewProjection, Vec3 world) {
  Vec4 clip = viewProjection * Vec4(world, 1.0f);
  // Dividing by w gives the perspective. The result means something only for w above zero: a
  // negative w would mirror a point behind the eye back into the picture.
  Vec3 ndc = Vec3(clip) / clip.w;
  // Each axis goes from -1..1 to 0..1 and then to pixels, so ndc (0, 0) becomes (225, 400). No
  // flip of y is needed with the origin at the bottom.
  return Vec3((ndc.x * 0.5f + 0.5f) * 450.0f, (ndc.y * 0.5f + 0.5f) * 800.0f, ndc.z * 0.5f + 0.5f);
}

TEST_F(WindowProjection, PointsAreDrawnAtTheScreenPointsTheCameraGivesThem) {
  World world;
  Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  struct Case {
    const char* what;
    Vec3 at;
    Vec3 euler;
    bool orthographic;
    Vec3 point;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 10}},
      {"off to the right and up", {0, 0, 0}, {0, 0, 0}, false, {2, 3, 10}},
      {"the gameplay camera above and behind", {0, 6, -7}, {30, 0, 0}, false, {1.5f, 0, 4}},
      {"turned to the side", {3, 2, 1}, {10, 90, 0}, false, {20, 1, 2}},
      {"rolled", {0, 0, 0}, {0, 0, 25}, false, {-1, 2, 8}},
      {"orthographic", {0, 0, -5}, {0, 0, 0}, true, {1, -2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform()->setPosition(c.at);
    camera->transform()->setEulerAngles(c.euler);
    camera->orthographic = c.orthographic;
    Vec3 expected = camera->WorldToScreenPoint(c.point);
    Vec3 drawn = drawnAt(ViewProjection(*camera, 450.0f / 800.0f), c.point);
    EXPECT_NEAR(drawn.x, expected.x, 0.05f);
    EXPECT_NEAR(drawn.y, expected.y, 0.05f);
    // Strictly between 0 and 1 means the point lies between the near and far planes, so the depth
    // range would not clip it.
    EXPECT_GT(drawn.z, 0.0f);
    EXPECT_LT(drawn.z, 1.0f);
  }
}

TEST_F(WindowProjection, NearerPointsGetSmallerDepthsAndPointsBehindTheCameraAreClipped) {
  World world;
  Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  camera->transform()->setPosition({0, 6, -7});
  camera->transform()->setEulerAngles({30, 0, 0});
  const Mat4 vp = ViewProjection(*camera, 450.0f / 800.0f);
  const Vec3 forward = camera->transform()->forward();
  const Vec3 eye = camera->transform()->position();
  EXPECT_LT(drawnAt(vp, eye + forward * 5.0f).z, drawnAt(vp, eye + forward * 50.0f).z);
  // The raw clip w is tested here instead of drawnAt, whose division would hide the sign.
  Vec4 behind = vp * Vec4(eye - forward * 5.0f, 1.0f);
  EXPECT_LT(behind.w, 0.0f);  // outside the clip volume
}

TEST_F(WindowProjection, AShakeMovesThePictureByThatMuchOfTheScreen) {
  World world;
  Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  const Vec3 point(1, 1, 10);
  Vec3 still = drawnAt(ViewProjection(*camera, 450.0f / 800.0f), point);
  // The shake is in ndc units, where the screen is 2 wide and 2 high: 0.1 is 0.05 of the width, or
  // 22.5 pixels right, and -0.05 is 0.025 of the height, or 20 pixels down.
  Vec3 shaken = drawnAt(ViewProjection(*camera, 450.0f / 800.0f, {0.1f, -0.05f}), point);
  EXPECT_NEAR(shaken.x - still.x, 0.05f * 450.0f, 0.05f);
  EXPECT_NEAR(shaken.y - still.y, -0.025f * 800.0f, 0.05f);
}

TEST(TexturePatterns, RoadsGetTheirColourFromTheirNameAndStripes) {
  struct Case {
    const char* texture;
    int kind;
    bool redAboveGreen;
  };
  const Case cases[] = {{"road_pink", 1, true}, {"road_lilac", 1, true}, {"road_white", 1, false}, {"", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    TexturePattern p = PatternForTexture(c.texture);
    EXPECT_EQ(p.kind, c.kind);
    // The margin of 0.1 keeps a nearly grey base, such as white, from counting as red.
    EXPECT_EQ(p.base.r > p.base.g + 0.1f, c.redAboveGreen);
  }
  // A name the palette does not know still gets one steady colour.
  TexturePattern first = PatternForTexture("marble_floor"), again = PatternForTexture("marble_floor");
  EXPECT_EQ(first.base.r, again.base.r);
  EXPECT_EQ(first.base.g, again.base.g);
}

}  // namespace
}  // namespace app::front_end
