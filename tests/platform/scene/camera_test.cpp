#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/camera.h"
#include "platform/scene/camera_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

namespace platform {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ScreenSize : ::testing::Test {
  ScreenSize() { Screen::setSize(1080, 1920); }
  ~ScreenSize() override { Screen::setSize(1080, 1920); }
};

using CameraTest = ScreenSize;

TEST_F(CameraTest, WorldPointsLandWhereTheLensPutsThem) {
  World world;
  Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
  camera->fieldOfView = 60;
  const float up = 10 * std::tan(30 * math::kDeg2Rad);  // half the view's height 10 units ahead
  const float aspect = 1080.0f / 1920.0f;
  struct Case {
    const char* what;
    Vec3 cameraAt;
    Vec3 cameraEuler;
    Vec3 world;
    Vec3 screen;  // pixels from the bottom left, and the distance ahead
  };
  const Case cases[] = {
      {"straight ahead is the middle", {0, 5, -10}, {0, 0, 0}, {0, 5, 0}, {540, 960, 10}},
      {"the top edge", {0, 5, -10}, {0, 0, 0}, {0, 5 + up, 0}, {540, 1920, 10}},
      {"the right edge", {0, 5, -10}, {0, 0, 0}, {up * aspect, 5, 0}, {1080, 960, 10}},
      {"a quarter of the way in from the left", {0, 0, 0}, {0, 0, 0}, {-up * aspect * 0.5f, 0, 10}, {270, 960, 10}},
      {"a camera turned to look along +x has -z on its right", {0, 0, 0}, {0, 90, 0}, {10, 0, -up * aspect}, {1080, 960, 10}},
      {"a point behind the camera", {0, 0, 0}, {0, 0, 0}, {0, 0, -4}, {540, 960, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->transform()->setPosition(c.cameraAt);
    camera->transform()->setEulerAngles(c.cameraEuler);
    Vec3 screen = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 0.5);
    EXPECT_NEAR(screen.y, c.screen.y, 0.5);
    EXPECT_NEAR(screen.z, c.screen.z, 1e-4);
    if (c.screen.z > 0) expectNear(camera->ScreenToWorldPoint(screen), c.world, 1e-3f);
  }

  // A wider screen shows more to the sides at the same field of view.
  Screen::setSize(1920, 1080);
  camera->transform()->setPosition(Vec3(0, 0, 0));
  camera->transform()->setEulerAngles(Vec3(0, 0, 0));
  EXPECT_NEAR(camera->WorldToScreenPoint(Vec3(up * 1920.0f / 1080.0f, 0, 10)).x, 1920, 0.5);
  EXPECT_NEAR(camera->WorldToViewportPoint(Vec3(0, up, 10)).y, 1, 1e-5);
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedMainCamera) {
  World world;
  Camera* other = world.CreateObject("Overlay")->AddComponent<Camera>();
  GameObject* mainObject = world.CreateObject("Main Camera");
  mainObject->setTag("MainCamera");
  Camera* main = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), main);
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  main->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{other});
  main->setEnabled(true);
  mainObject->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ACaptureIsHandedOverInTheNextFrame) {
  World world;
  FrameLoop loop{world};
  GameObject* holder = world.CreateObject("Capture Camera");
  Camera* camera = holder->AddComponent<Camera>();
  std::vector<std::shared_ptr<Texture2D>> pictures;
  camera->RequestCapture(256, 128, [&](std::shared_ptr<Texture2D> p) { pictures.push_back(std::move(p)); });
  camera->RequestCapture(0, 0, [&](std::shared_ptr<Texture2D> p) { pictures.push_back(std::move(p)); });
  EXPECT_TRUE(pictures.empty());
  auto& waiting = world.system<CameraSystem>().FrontEndCaptures();
  ASSERT_EQ(waiting.size(), 2u);
  waiting[0].picture->SetPixel(3, 4, Color::Red());  // as the front end draws into it
  loop.frames(1);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]->width(), 256);
  EXPECT_EQ(pictures[0]->height(), 128);
  EXPECT_EQ(pictures[0]->GetPixel(3, 4), Color::Red());
  EXPECT_EQ(pictures[0]->GetPixel(0, 0), Color::Clear());
  EXPECT_EQ(pictures[0]->revision(), 1);
  EXPECT_EQ(pictures[1]->width(), 1080);  // the camera's own size
  EXPECT_EQ(pictures[1]->height(), 1920);

  // A capture whose camera is gone is dropped.
  camera->RequestCapture(8, 8, [&](std::shared_ptr<Texture2D> p) { pictures.push_back(std::move(p)); });
  world.DestroyImmediate(holder);
  loop.frames(1);
  EXPECT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(world.system<CameraSystem>().FrontEndCaptures().empty());
}

// The main camera with its brain, the bride, and two virtual cameras: the run camera that follows
// her from behind and above, and a fixed finish camera that is hidden until the finish.
struct CameraRigTest : ScreenSize {
  World world;
  FrameLoop loop{world, 0.02};
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
  Transform* bride = nullptr;
  VirtualCamera* runCam = nullptr;
  VirtualCamera* finishCam = nullptr;

  CameraRigTest() {
    GameObject* main = world.CreateObject("Main Camera");
    main->setTag("MainCamera");
    camera = main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    bride = world.CreateObject("Bride")->transform();

    runCam = world.CreateObject("RunCam")->AddComponent<VirtualCamera>();
    runCam->Priority = 10;
    runCam->Follow = bride;
    runCam->LookAt = bride;
    runCam->m_FollowOffset = Vec3(0, 3, -6);
    runCam->m_Lens.FieldOfView = 65;

    GameObject* finish = world.CreateObject("FinishCam");
    finish->SetActive(false);
    finishCam = finish->AddComponent<VirtualCamera>();
    finishCam->Priority = 20;
    finishCam->m_Lens.FieldOfView = 50;
    finish->transform()->setPosition(Vec3(5, 2, 40));
    finish->transform()->setEulerAngles(Vec3(0, -90, 0));
  }
  Vec3 cameraAt() const { return camera->transform()->position(); }
};

TEST_F(CameraRigTest, TheHighestPriorityShownVirtualCameraDrivesTheMainCamera) {
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), runCam);
  expectNear(cameraAt(), Vec3(0, 3, -6), 1e-4f);
  expectNear(camera->transform()->forward(), math::Normalized(Vec3(0, -3, 6)), 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 65);

  bride->setPosition(Vec3(1, 0, 20));
  loop.frames(1);
  expectNear(cameraAt(), Vec3(1, 3, 14), 1e-4f);

  finishCam->gameObject()->SetActive(true);
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), finishCam);
  EXPECT_TRUE(finishCam->IsLive());
  EXPECT_FALSE(runCam->IsLive());
  expectNear(cameraAt(), Vec3(5, 2, 40), 1e-4f);
  expectNear(camera->transform()->forward(), Vec3(-1, 0, 0), 1e-4f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50);

  // The lens of the live camera can be animated.
  finishCam->m_Lens.FieldOfView = 55;
  loop.frames(1);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 55);

  // Hiding it gives the view back to the run camera, which kept following meanwhile.
  bride->setPosition(Vec3(0, 0, 30));
  finishCam->gameObject()->SetActive(false);
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), runCam);
  expectNear(cameraAt(), Vec3(0, 3, 24), 1e-4f);

  // Between equal priorities the one shown last wins; a lower priority never takes over.
  finishCam->Priority = 10;
  finishCam->gameObject()->SetActive(true);
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), finishCam);
  finishCam->Priority = 9;
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), runCam);
  runCam->setEnabled(false);
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), finishCam);

  // With no virtual camera shown the main camera stays where it was.
  finishCam->gameObject()->SetActive(false);
  loop.frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  expectNear(cameraAt(), Vec3(5, 2, 40), 1e-4f);
}

TEST_F(CameraRigTest, TheOffsetExtensionMovesTheViewAlongItsOwnAxesEveryFrame) {
  runCam->LookAt = nullptr;  // looks straight down the track
  auto* offset = runCam->gameObject()->AddComponent<CameraOffset>();
  offset->m_Offset = Vec3(0, 0, -1.25f);
  loop.frames(1);
  expectNear(cameraAt(), Vec3(0, 3, -7.25f), 1e-4f);
  expectNear(runCam->transform()->position(), Vec3(0, 3, -6), 1e-4f);  // the virtual camera itself stays

  // Written each frame, as a tween does, the view follows it frame by frame.
  for (int frame = 1; frame <= 5; ++frame) {
    offset->m_Offset = Vec3(0, 0, -1.25f - frame);
    loop.frames(1);
    EXPECT_NEAR(cameraAt().z, -7.25f - frame, 1e-4f);
  }

  // Along the view's axes: a camera tilted down 90 degrees backs off upwards.
  runCam->transform()->setEulerAngles(Vec3(90, 0, 0));
  offset->m_Offset = Vec3(0, 0, -2);
  loop.frames(1);
  expectNear(cameraAt(), Vec3(0, 5, -6), 1e-4f);
  offset->setEnabled(false);
  loop.frames(1);
  expectNear(cameraAt(), Vec3(0, 3, -6), 1e-4f);
}

TEST_F(CameraRigTest, DampingLetsTheCameraLagBehindItsTarget) {
  runCam->m_Damping = Vec3(1, 0, 0);  // sideways only
  loop.frames(1);
  expectNear(cameraAt(), Vec3(0, 3, -6), 1e-4f);  // a camera just shown starts on its target

  bride->setPosition(Vec3(2, 0, 10));
  loop.seconds(0.5);
  EXPECT_NEAR(cameraAt().x, 2 - 0.2, 1e-3);  // 10% of the gap left after half the damping time
  EXPECT_NEAR(cameraAt().z, 4, 1e-4);        // no damping along the track
  loop.seconds(0.5);
  EXPECT_NEAR(cameraAt().x, 2 - 0.02, 1e-3);  // 1% left after the damping time

  // Shown again, it starts on its target at once.
  bride->setPosition(Vec3(-2, 0, 10));
  runCam->gameObject()->SetActive(false);
  runCam->gameObject()->SetActive(true);
  loop.frames(1);
  EXPECT_NEAR(cameraAt().x, -2, 1e-4);
}

TEST_F(CameraRigTest, ABlendEasesFromOneViewToTheNext) {
  brain->defaultBlendTime = 1;
  runCam->Follow = nullptr;
  runCam->LookAt = nullptr;
  loop.frames(1);
  expectNear(cameraAt(), Vec3(0, 0, 0), 1e-4f);  // the first view is cut to

  finishCam->transform()->setEulerAngles(Vec3(0, 0, 0));
  finishCam->transform()->setPosition(Vec3(10, 0, 0));
  finishCam->gameObject()->SetActive(true);
  loop.frames(1);
  EXPECT_TRUE(brain->IsBlending());
  expectNear(cameraAt(), Vec3(0, 0, 0), 1e-4f);
  loop.frames(25);  // half-way, eased in and out
  EXPECT_NEAR(cameraAt().x, 5, 1e-3);
  EXPECT_NEAR(camera->fieldOfView, (65 + 50) / 2.0f, 1e-3);
  loop.frames(26);
  EXPECT_NEAR(cameraAt().x, 10, 1e-4);
  EXPECT_FALSE(brain->IsBlending());
}

}  // namespace
}  // namespace platform
