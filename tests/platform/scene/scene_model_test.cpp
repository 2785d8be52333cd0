/*
 * Builds small worlds to check particles, sounds, renderers, fog and waypoint paths by themselves,
 * then loads a JSON scene that uses them together with cameras, an animator and a text label.
 * Where time matters, a FrameLoop steps the world by 0.02 seconds a frame before the components
 * are read back. The sound record, the log, created clips, shared materials and the assets root
 * are reached through static calls rather than through a World, so tests clear what they are about
 * to count or compare. Clip and scene tests need a ScratchAssets folder in place first, because
 * they name files in it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/animator.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/camera.h"
#include "platform/scene/camera_rig.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/scene/material.h"
#include "platform/scene/particle_system.h"
#include "platform/scene/render_settings.h"
#include "platform/scene/renderer.h"
#include "platform/ui/text_label.h"
#include "platform/scene/texture.h"
#include "platform/scene/waypoint_path.h"
#include "platform/core/world.h"

namespace platform {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A scratch assets folder, removed afterwards.
struct ScratchAssets {
  // The process id keeps test programs running side by side out of each other's files. Within one
  // process the path is the same for each instance, so two must not be alive at once: the first to
  // go would delete the other's folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("aisle-scene-model-" + std::to_string(::getpid()));
  // create_directories makes missing parents too, so root comes into being with its first
  // subfolder. Both subfolders must exist before write is called, as opening an ofstream creates a
  // file but no folders.
  ScratchAssets() {
    std::filesystem::create_directories(root / "sounds");
    std::filesystem::create_directories(root / "animators");
    Content::SetAssetsRoot(root);
  }
  // The assets root goes back to an empty path before the folder is deleted, so Content is not
  // left pointing at a folder that is gone. The registries are emptied as well, or a clip,
  // controller or material from one test could be found by name in the next.
  ~ScratchAssets() {
    Content::SetAssetsRoot({});
    AudioClip::ClearCreated();
    RuntimeAnimatorController::ClearRegistered();
    Material::ClearShared();
    std::filesystem::remove_all(root);
  }
  // The path is relative to root, and a file already there is replaced. The stream is a temporary
  // that closes at the end of the statement, so the text is on disk for a lookup on the next line.
  // Binary mode keeps the bytes of a WAVE file unchanged.
  void write(const std::string& path, const std::string& text) const {
    std::ofstream(root / path, std::ios::binary) << text;
  }
};

// Appends the low byte first, as WAVE files store numbers, whatever the byte order of the machine:
// 8000 is 0x1F40 and becomes 40 1F 00 00.
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Low byte first, as in put32; 16 becomes 10 00.
void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A silent mono 16-bit WAVE file, with a LIST chunk of odd size between its format and its data.
std::string waveFile(uint32_t sampleRate, uint32_t samples) {
  std::string fmt;
  // Format tag 1 is plain PCM; the 1 after it is the number of channels.
  put16(fmt, 1);
  put16(fmt, 1);
  put32(fmt, sampleRate);
  // Bytes per second: one channel of two-byte samples, so 8000 samples a second give 16000. A
  // clip's length follows from the data size and the rate: 6000 samples are 12000 bytes, or 0.75
  // seconds.
  put32(fmt, sampleRate * 2);
  // Bytes in one sample across the channels, then the bits of one sample.
  put16(fmt, 2);
  put16(fmt, 16);
  std::string body = "WAVE";
  body += "fmt ";
  put32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "LIST";
  // The size field says 3 although 4 bytes follow, because RIFF does not count the padding byte. A
  // reader that skips just 3 bytes lands one short of the "data" tag and fails to find the
  // samples.
  put32(body, 3);
  body += std::string("abc") + '\0';  // padded to an even size
  body += "data";
  put32(body, samples * 2);
  body += std::string(samples * 2, '\0');
  std::string file = "RIFF";
  // The RIFF size counts what follows it, beginning with "WAVE". For 6000 samples that is 4 + 24 +
  // 12 + 12008 = 12048 bytes.
  put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// ---- Particles --------------------------------------------------------------------------------

TEST(ParticleSystemTest, ANonLoopingSystemStopsItselfAfterItsDuration) {
  World world;
  FrameLoop loop{world, 0.02};
  GameObject* fx = world.CreateObject("Confetti");
  // Hidden before the component is added, so that the system cannot start playing before its
  // duration and lifetime are set.
  fx->SetActive(false);
  auto* burst = fx->AddComponent<ParticleSystem>();
  burst->loop = false;
  burst->duration = 1;
  burst->startLifetime = 0.5f;
  // Created beneath fx, so it is shown and hidden with it, and a Play on burst reaches it. Its
  // loop field keeps the default, which the six-second wait further down shows to be looping.
  auto* sparks = world.CreateObject("Sparks", fx->transform())->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  EXPECT_FALSE(burst->isPlaying());

  fx->SetActive(true);  // each system plays on being shown by its own playOnAwake
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_FALSE(sparks->isPlaying());
  loop.seconds(0.9);
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_NEAR(burst->time(), 0.9, 1e-4);
  // Now 1.1 seconds in, past the duration of 1. A particle born near the end lives 0.5 seconds,
  // until about 1.5, so some are still alive here and none at 1.6 after the next wait.
  loop.seconds(0.2);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(burst->IsAlive());  // its last particles live on
  loop.seconds(0.5);
  EXPECT_FALSE(burst->IsAlive());
  EXPECT_TRUE(burst->isStopped());

  // Play starts the systems beneath it too; a looping one goes on until stopped.
  burst->Play();
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
  // The first play was the one started by showing the object.
  EXPECT_EQ(burst->playCount(), 2);
  loop.seconds(6);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());
  // Stop ends the playing but leaves the living particles to run out, unlike hiding, which removes
  // them at once.
  sparks->Stop();
  EXPECT_FALSE(sparks->isPlaying());
  EXPECT_TRUE(sparks->IsAlive());

  // Hiding stops and clears; a hidden system does not play.
  fx->SetActive(false);
  EXPECT_FALSE(sparks->IsAlive());
  // Asked for while the parent is still inactive, so the request has no effect.
  sparks->Play(false);
  EXPECT_FALSE(sparks->isPlaying());
}

// ---- Sound ------------------------------------------------------------------------------------

TEST(AudioSourceTest, ClipsAndOneShotsGoIntoTheRecordOfSounds) {
  World world;
  FrameLoop loop{world, 0.02};
  // Both lists are compared by exact size below, so entries left by an earlier test would break
  // the counts.
  SoundRecord::Clear();
  Log::Clear();
  AudioClip click = AudioClip::Create("Click", 0.2f);
  AudioClip music = AudioClip::Create("Music", 1.0f);
  GameObject* manager = world.CreateObject("SoundManager");
  auto* cues = manager->AddComponent<AudioSource>();
  auto* bg = manager->AddComponent<AudioSource>();
  // Moves the clock off zero, so that the start times recorded below show the world's time and not
  // merely a default of 0.
  loop.seconds(0.5);

  cues->volume = 0.8f;
  // The recorded volume is the source's times the cue's: 0.8 * 0.5 = 0.4.
  cues->PlayOneShot(click, 0.5f);
  EXPECT_FALSE(cues->isPlaying());  // a cue is not the source's own clip
  bg->clip = music;
  bg->loop = true;
  bg->volume = 0.5f;
  bg->Play();
  EXPECT_TRUE(bg->isPlaying());

  world.clock().timeScale = 0;  // a paused game keeps its music going
  // Sound runs on real time while the world's clock stands still. After 1.5 seconds the one-second
  // music has wrapped round once and is at 0.5.
  loop.seconds(1.5);
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_NEAR(bg->time(), 0.5, 1e-3);
  // Turning loop off takes effect on the clip already playing: from 0.5 it reaches 0.9 after the
  // next wait, still inside its length of 1, and passes the end in the one after.
  bg->loop = false;
  loop.seconds(0.4);
  EXPECT_TRUE(bg->isPlaying());
  loop.seconds(0.2);
  EXPECT_FALSE(bg->isPlaying());  // a clip that does not loop ends by itself

  cues->mute = true;
  // A muted cue is still recorded, with volume 0, and is not logged as refused. Its time is 0.5
  // again, because the world's clock has not moved since the pause.
  cues->PlayOneShot(click);
  cues->mute = false;
  world.clock().timeScale = 1;
  // With the object inactive, the next two calls add one log entry apiece and nothing to the sound
  // record, which is why three sounds are expected and not five.
  manager->SetActive(false);
  bg->Play();
  cues->PlayOneShot(click);
  EXPECT_FALSE(bg->isPlaying());
  EXPECT_EQ(Log::Entries().size(), 2u);  // both refused, and said so

  struct Expected {
    double time;
    const char* clip;
    float volume;
    bool oneShot;
    bool loop;
  };
  const Expected expected[] = {
      {0.5, "Click", 0.4f, true, false},
      {0.5, "Music", 0.5f, false, true},
      {0.5, "Click", 0.0f, true, false},  // muted: heard at volume 0
  };
  const auto& sounds = SoundRecord::Entries();
  // An ASSERT rather than an EXPECT: the loop below indexes expected by the number of sounds, and
  // a longer record would read past the array.
  ASSERT_EQ(sounds.size(), std::size(expected));
  for (size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sounds[i].time, expected[i].time, 1e-6);
    EXPECT_EQ(sounds[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(sounds[i].volume, expected[i].volume);
    EXPECT_EQ(sounds[i].oneShot, expected[i].oneShot);
    EXPECT_EQ(sounds[i].loop, expected[i].loop);
    EXPECT_EQ(sounds[i].source, "SoundManager");
  }

  // Shown again with playOnAwake, a source plays its clip; Play restarts a playing clip.
  bg->playOnAwake = true;
  manager->SetActive(true);
  EXPECT_TRUE(bg->isPlaying());
  // Lets the clip move on from 0, so that the restart below can be seen in time().
  loop.seconds(0.3);
  bg->Play();
  EXPECT_FLOAT_EQ(bg->time(), 0);
  // Three sounds from before, one from showing the object with playOnAwake, and one from the
  // restart, which is recorded as a new start.
  EXPECT_EQ(SoundRecord::Entries().size(), 5u);
}

TEST(AudioClipFiles, ClipsAreFoundByNameInTheSoundsFolder) {
  ScratchAssets assets;
  // 6000 samples at 8000 a second last 0.75 seconds; finding that length also proves the odd-sized
  // LIST chunk was stepped over correctly.
  assets.write("sounds/Kiss.wav", waveFile(8000, 6000));
  assets.write("sounds/Fail.json", R"({"length": 1.5})");
  // Long enough to hold the RIFF header's tags, but the last one is WAVX, so the content is
  // refused despite the .wav name.
  assets.write("sounds/Broken.wav", "RIFF....WAVX");
  assets.write("sounds/Negative.json", R"({"length": -1})");
  assets.write("sounds/Misspelt.json", R"({"lenght": 1})");

  AudioClip kiss = AudioClip::Find("Kiss");
  ASSERT_TRUE(kiss);
  EXPECT_FLOAT_EQ(kiss.length(), 0.75f);
  EXPECT_EQ(kiss.file().filename(), "Kiss.wav");
  EXPECT_TRUE(AudioClip::Find("Kiss") == kiss);  // read once
  AudioClip fail = AudioClip::Find("Fail");
  ASSERT_TRUE(fail);
  EXPECT_FLOAT_EQ(fail.length(), 1.5f);
  // A length file gives a clip its duration but no sound data, so there is no file to hand out.
  EXPECT_TRUE(fail.file().empty());

  struct Case {
    const char* name;
    const char* reason;
  };
  // Each reason is a fragment looked for in the message, so the wording around it may change
  // without breaking the test.
  const Case bad[] = {
      {"Broken", "not a WAVE file"},
      {"Negative", "0 or more"},
      {"Misspelt", "unknown field"},
      {"Nowhere", "neither sounds/Nowhere.wav nor sounds/Nowhere.json"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioClip::Find(c.name, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // A clip made in code comes first.
  AudioClip made = AudioClip::Create("Kiss", 2);
  EXPECT_TRUE(AudioClip::Find("Kiss") == made);
}

// A clip not found is looked for again: its file may be put in the sounds folder later. A .wav
// comes before a length file, and only a plain file counts as one.
TEST(AudioClipFiles, AWaveComesFirstAndAMissingClipIsLookedForAgain) {
  ScratchAssets assets;
  // The lengths tell which file was used: 4000 samples at 8000 a second give 0.5, the length file
  // would give 9.
  assets.write("sounds/Both.wav", waveFile(8000, 4000));
  assets.write("sounds/Both.json", R"({"length": 9})");
  // A folder with a clip's name exists on disk but is not a plain file, so the search has to go on
  // to Folder.json and its length of 2.
  std::filesystem::create_directories(assets.root / "sounds/Folder.wav");
  assets.write("sounds/Folder.json", R"({"length": 2})");

  AudioClip both = AudioClip::Find("Both");
  ASSERT_TRUE(both);
  EXPECT_FLOAT_EQ(both.length(), 0.5f);
  EXPECT_EQ(both.file().filename(), "Both.wav");
  AudioClip folder = AudioClip::Find("Folder");
  ASSERT_TRUE(folder);
  EXPECT_FLOAT_EQ(folder.length(), 2.0f);
  EXPECT_TRUE(folder.file().empty());
  // Pipes of a clip's names are no files: the look is turned down at once, not held up waiting
  // for someone to write into them.
  ASSERT_EQ(::mkfifo((assets.root / "sounds/Piped.wav").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((assets.root / "sounds/Piped.json").c_str(), 0600), 0);
  std::string pipedError;
  // Both names exist in the folder, yet the message is the same as for a clip with no files at
  // all.
  EXPECT_FALSE(AudioClip::Find("Piped", &pipedError));
  EXPECT_EQ(pipedError, "no audio clip 'Piped' (neither sounds/Piped.wav nor sounds/Piped.json is in the assets folder)");

  struct Case {
    const char* name;
    const char* file;  // put in the sounds folder after the first look
    std::string text;
    float length;
  };
  const Case late[] = {
      {"LateWave", "sounds/LateWave.wav", waveFile(8000, 2000), 0.25f},
      {"LateLength", "sounds/LateLength.json", R"({"length": 3})", 3.0f},
  };
  // The first look must fail and the second succeed without anything being cleared in between, so
  // a failed look may not be remembered as a final answer.
  for (const Case& c : late) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioClip::Find(c.name, &error));
    EXPECT_EQ(error, std::string("no audio clip '") + c.name + "' (neither sounds/" + c.name + ".wav nor sounds/" +
                         c.name + ".json is in the assets folder)");
    assets.write(c.file, c.text);
    // Empties the message of the first look, so that a failing ASSERT prints what the second one
    // reported.
    error.clear();
    AudioClip found = AudioClip::Find(c.name, &error);
    ASSERT_TRUE(found) << error;
    EXPECT_FLOAT_EQ(found.length(), c.length);
  }
}

// ---- Renderers, materials, fog, paths ---------------------------------------------------------

TEST(RendererTest, MaterialsAreSharedUntilARendererTakesItsOwnCopy) {
  World world;
  Material::ClearShared();
  auto makeStep = [&](const char* name) {
    GameObject* o = world.CreateObject(name);
    // The box lives in the MeshFilter, beside the renderer on the same object; the renderer's
    // bounds further down are measured from it.
    o->AddComponent<MeshFilter>()->primitive = PrimitiveType::Box;
    return o->AddComponent<MeshRenderer>();
  };
  MeshRenderer* a = makeStep("StepA");
  MeshRenderer* b = makeStep("StepB");
  Material steps("Steps");
  a->setSharedMaterial(steps);
  b->setSharedMaterial(steps);

  a->sharedMaterial()->setColor(Color::Red());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Red());  // one material, seen by both
  // The first call to material() copies the shared material and puts the copy in its place on this
  // renderer. The blue therefore stays with a, while b keeps the red one.
  a->material()->setColor(Color::Blue());
  EXPECT_EQ(a->material()->color(), Color::Blue());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::Red());
  EXPECT_EQ(a->material()->name(), "Steps (Instance)");
  EXPECT_TRUE(*a->material() == *a->sharedMaterial());  // later calls give the same copy
  EXPECT_FALSE(*a->material() == steps);

  // Named properties, with the main colour and texture under their engine names too.
  Material& m = *b->material();
  m.SetColor("_Color", Color::Green());
  EXPECT_EQ(m.color(), Color::Green());
  m.SetColor("_ReflectColor", Color(1, 1, 1, 0.5f));
  EXPECT_EQ(m.GetColor("_ReflectColor"), Color(1, 1, 1, 0.5f));
  m.SetFloat("_Glossiness", 0.8f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);
  // A property that was never set reads as 0 rather than failing; HasProperty is the way to tell
  // the two apart.
  EXPECT_FALSE(m.HasProperty("_Metallic"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Metallic"), 0);
  m.SetTexture("_MainTex", "rug_red");
  EXPECT_EQ(m.mainTexture(), "rug_red");
  auto ramp = Texture2D::Create(4, 1, "sky ramp");
  // Textures can be set by name, as with rug_red above, or as an object, whose name is then
  // available through GetTextureName.
  m.SetTexture("_RampTex", ramp);
  EXPECT_EQ(m.GetTexture("_RampTex"), ramp);
  EXPECT_EQ(m.GetTextureName("_RampTex"), "sky ramp");

  // A program-wide material of a name is one material wherever it is asked for.
  Material::Shared("Ramp").setColor(Color::Yellow());
  EXPECT_TRUE(Material::Shared("Ramp") == Material::Shared("Ramp"));
  EXPECT_EQ(Material::Shared("Ramp").color(), Color::Yellow());

  // Bounds follow the primitive and the object's placement.
  b->transform()->setPosition(Vec3(0, 0, 5));
  b->transform()->setLocalScale(Vec3(2, 1, 1));
  expectNear(b->bounds().center, Vec3(0, 0, 5));
  expectNear(b->bounds().size, Vec3(2, 1, 1));
  b->transform()->setEulerAngles(Vec3(0, 90, 0));
  // Bounds are aligned to the world's axes. A quarter turn about y swings the doubled x side onto
  // z, so a size of (2, 1, 1) becomes (1, 1, 2).
  expectNear(b->bounds().size, Vec3(1, 1, 2));
  Material::ClearShared();
}

TEST(RendererTest, BlendShapesAreSetByIndexAndABadIndexIsReportedOnce) {
  World world;
  auto* body = world.CreateObject("Body")->AddComponent<SkinnedMeshRenderer>();
  // Weights and names are matched by position, so "Fit" is index 1 and its weight is the second.
  body->blendShapeWeights = {0, 0};
  body->blendShapeNames = {"Fat", "Fit"};
  body->SetBlendShapeWeight(body->GetBlendShapeIndex("Fit"), 75);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(1), 75);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 0);
  // The answer for an unknown name is itself a bad index, so passing it straight to
  // SetBlendShapeWeight changes no weight and ends in the report tested below.
  EXPECT_EQ(body->GetBlendShapeIndex("Thin"), -1);
  Log::Clear();
  body->SetBlendShapeWeight(2, 10);
  body->SetBlendShapeWeight(-1, 10);
  // Two different bad indices, but one entry: a repeated mistake, made every frame for instance,
  // does not flood the log.
  EXPECT_EQ(Log::Entries().size(), 1u);
  // A bad index reads as 0, and the refused write has not lengthened the list, so the count stays
  // 2.
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(2), 0);
  EXPECT_EQ(body->blendShapeCount(), 2);
}

TEST(RenderSettingsTest, FogHidesWhatIsFarAway) {
  struct Case {
    const char* what;
    bool fog;
    FogMode mode;
    float distance;
    float visible;
  };
  // With the distances set below, linear fog leaves (85 - distance) / (85 - 35), held between 0
  // and 1: at 60 that is 25 / 50 = 0.5. The exponential modes use density times distance, 0.05 *
  // 10 = 0.5, as exp(-0.5) and, squared first, exp(-0.25).
  const Case cases[] = {
      {"no fog", false, FogMode::Linear, 500, 1},
      {"before the linear fog starts", true, FogMode::Linear, 20, 1},
      {"half-way into the linear fog", true, FogMode::Linear, 60, 0.5f},
      {"past the linear fog's end", true, FogMode::Linear, 200, 0},
      {"exponential", true, FogMode::Exponential, 10, std::exp(-0.5f)},
      {"exponential squared", true, FogMode::ExponentialSquared, 10, std::exp(-0.25f)},
  };
  World world;
  RenderSettings& settings = world.system<RenderSettings>();
  settings.fogStartDistance = 35;
  settings.fogEndDistance = 85;
  settings.fogDensity = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.fog = c.fog;
    settings.fogMode = c.mode;
    // Read through Current() while the values were written through the world's system, which shows
    // that both reach the same settings.
    EXPECT_NEAR(RenderSettings::Current().Visibility(c.distance), c.visible, 1e-5);
  }
}

TEST(WaypointPathTest, WaypointsAreReadWhereTheyStand) {
  World world;
  GameObject* path = world.CreateObject("Path");
  path->transform()->setPosition(Vec3(0, 0, 10));
  for (Vec3 local : {Vec3(0, 0, 0), Vec3(0, 0, 4), Vec3(3, 0, 4)}) {
    // Local positions, so the path's own z of 10 is added: the third point stands at (3, 0, 14).
    world.CreateObject("Point", path->transform())->transform()->setLocalPosition(local);
  }
  auto* route = path->AddComponent<WaypointPath>();
  // Takes the child objects as waypoints in the order they were created, which decides the route.
  route->UseChildren();
  ASSERT_EQ(route->Count(), 3);
  expectNear(route->WorldPoints()[2], Vec3(3, 0, 14));
  // Two legs, 4 along z and 3 along x.
  EXPECT_FLOAT_EQ(route->Length(), 7);
  // The argument is a share of the whole length, not of the number of points: 0.5 * 7 = 3.5 falls
  // within the first leg of 4, so z is 10 + 3.5.
  expectNear(route->PointAt(0.5f), Vec3(0, 0, 13.5f));
  expectNear(route->PointAt(5), Vec3(3, 0, 14));  // clamped to the end

  route->waypoints[1]->transform()->setPosition(Vec3(0, 0, 20));  // moved: read where it stands now
  expectNear(route->WorldPoints()[1], Vec3(0, 0, 20));
  // The list still has its entry for the destroyed object; Count passes over it, so the list's own
  // size may be larger than the number of usable points.
  world.DestroyImmediate(route->waypoints[1]->gameObject());
  EXPECT_EQ(route->Count(), 2);  // a destroyed waypoint is left out

  // Without waypoint objects, fixed points in the path's own space move with the path.
  route->waypoints.clear();
  route->points = {Vec3(0, 0, 0), Vec3(0, 0, 2)};
  path->transform()->setPosition(Vec3(1, 0, 0));
  expectNear(route->WorldPoints()[1], Vec3(1, 0, 2));
}

// ---- Content ----------------------------------------------------------------------------------

constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 4, -8]},
   "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.5, "farClipPlane": 200},
                  {"type": "CameraBrain"}]},
  {"name": "Bride",
   "components": [
     {"type": "Animator", "controller": "Bride", "applyRootMotion": true},
     {"type": "SkinnedMeshRenderer", "primitive": "Capsule", "blendShapeWeights": [0, 30], "blendShapeNames": ["Fat", "Fit"],
      "materials": [{"name": "Dress", "color": "#FF8080", "mainTexture": "dress_white",
                     "colors": [{"name": "_RimColor", "value": [1, 1, 1]}],
                     "floats": [{"name": "_Glossiness", "value": 0.6}]}]}],
   "children": [
     {"name": "RunCam", "components": [
       {"type": "VirtualCamera", "Priority": 10, "Follow": {"ref": "Bride"}, "LookAt": {"ref": "Bride"},
        "m_FollowOffset": [0, 3, -6], "m_Damping": [0.5, 0, 0], "m_Lens": {"FieldOfView": 65}},
       {"type": "CameraOffset", "m_Offset": [0, 0, -1.25]}]},
     {"name": "Sparkle", "components": [{"type": "ParticleSystem", "loop": false, "duration": 2, "playOnAwake": false}]}]},
  {"name": "Gate", "transform": {"position": [0, 0, 20]},
   "components": [{"type": "MeshFilter", "primitive": "Box"},
                  {"type": "MeshRenderer", "enabled": false, "materials": [{"asset": "GateGlass", "color": [0, 1, 1, 0.5]}]}],
   "children": [{"name": "Label", "components": [
     {"type": "TextLabel", "text": "+50", "fontSize": 2, "alignment": "MiddleLeft", "color": "#00FF00"}]}]},
  {"name": "Sky", "components": [{"type": "RenderSettingsSource", "fog": true, "fogColor": [0.8, 0.7, 0.9],
                                  "fogStartDistance": 35, "fogEndDistance": 90}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "Music", "loop": true, "volume": 0.5, "playOnAwake": true}]},
  {"name": "Path", "components": [{"type": "WaypointPath", "waypoints": [{"ref": "Path/A"}, {"ref": "Path/B"}]}],
   "children": [{"name": "A", "transform": {"position": [0, 0, 1]}}, {"name": "B", "transform": {"position": [0, 0, 3]}}]}
]})";

// Members are destroyed in reverse order, so the world goes first, while the assets folder and the
// registries its components draw on are still there. Keep assets declared before world. The files
// written here are the ones kScene names, and loading it without them would be refused.
struct SceneContentTest : ::testing::Test {
  ScratchAssets assets;
  World world;
  SceneContentTest() {
    assets.write("animators/Bride.json", R"({"defaultState": "Idle", "states": [
      {"name": "Idle", "length": 2, "transitions": [{"onTrigger": "Running", "to": "Run"}]},
      {"name": "Run", "length": 0.8}]})");
    assets.write("sounds/Music.json", R"({"length": 30})");
    SoundRecord::Clear();
    Log::Clear();
  }
};

TEST_F(SceneContentTest, ASceneSetsUpTheWholeSceneModel) {
  auto error = Content::LoadSceneText(world, kScene, "scenes/model.json");
  // A result that tests true holds an error; the message is printed because nothing below can work
  // without the scene.
  ASSERT_FALSE(error) << error->text();

  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 200);

  GameObject* bride = world.Find("Bride");
  auto* anim = bride->GetComponent<Animator>();
  EXPECT_EQ(anim->runtimeAnimatorController().name(), "Bride");
  // The default state is entered by loading alone, as no frame has run yet.
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_TRUE(anim->applyRootMotion);
  auto* body = bride->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(body->primitive, PrimitiveType::Capsule);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(body->GetBlendShapeIndex("Fit")), 30);
  const Material& dress = *body->sharedMaterial();
  EXPECT_EQ(dress.name(), "Dress");
  // Hex 80 is 128 of 255, and a colour written without an alpha is opaque.
  EXPECT_EQ(dress.color(), Color(1, 128.0f / 255.0f, 128.0f / 255.0f, 1));
  EXPECT_EQ(dress.mainTexture(), "dress_white");
  EXPECT_EQ(dress.GetColor("_RimColor"), Color::White());
  EXPECT_FLOAT_EQ(dress.GetFloat("_Glossiness"), 0.6f);

  auto* runCam = bride->transform()->Find("RunCam")->GetComponent<VirtualCamera>();
  // The scene names the target by path, and loading turns that into the live transform, here the
  // camera's own parent.
  EXPECT_EQ(runCam->Follow.get(), bride->transform());
  expectNear(runCam->m_Damping, Vec3(0.5f, 0, 0));
  EXPECT_FLOAT_EQ(runCam->m_Lens.FieldOfView, 65);
  EXPECT_FLOAT_EQ(runCam->GetComponent<CameraOffset>()->m_Offset.z, -1.25f);
  auto* sparkle = bride->transform()->Find("Sparkle")->GetComponent<ParticleSystem>();
  EXPECT_FALSE(sparkle->loop);
  EXPECT_FALSE(sparkle->isPlaying());

  GameObject* gate = world.Find("Gate");
  auto* glass = gate->GetComponent<MeshRenderer>();
  EXPECT_FALSE(glass->enabled());
  // An entry with "asset" refers to the program-wide material of that name, and the colour given
  // beside it is set on that shared one. An entry with "name", like Dress, describes the material
  // in place.
  EXPECT_TRUE(*glass->sharedMaterial() == Material::Shared("GateGlass"));
  EXPECT_EQ(Material::Shared("GateGlass").color(), Color(0, 1, 1, 0.5f));
  expectNear(glass->bounds().center, Vec3(0, 0, 20));
  auto* label = gate->transform()->Find("Label")->GetComponent<TextLabel>();
  EXPECT_EQ(label->text, "+50");
  EXPECT_EQ(label->alignment, TextAnchor::MiddleLeft);
  EXPECT_EQ(label->color, Color::Green());

  const RenderSettings& sky = world.system<RenderSettings>();
  EXPECT_TRUE(sky.fog);
  EXPECT_FLOAT_EQ(sky.fogStartDistance, 35);
  EXPECT_FLOAT_EQ(sky.fogColor.g, 0.7f);

  auto* music = world.Find("Music")->GetComponent<AudioSource>();
  // playOnAwake takes effect during loading, so the sound is already recorded before the first
  // frame.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->clip.length(), 30);
  ASSERT_EQ(SoundRecord::Entries().size(), 1u);
  EXPECT_EQ(SoundRecord::Entries()[0].clip, "Music");

  auto* path = world.Find("Path")->GetComponent<WaypointPath>();
  ASSERT_EQ(path->Count(), 2);
  expectNear(path->WorldPoints()[1], Vec3(0, 0, 3));

  // The rig puts the main camera behind and above the bride, looking at her and backed off by
  // the offset along its view.
  FrameLoop(world, 0.02).frames(1);
  // From (0, 3, -6) the view runs along (0, -3, 6) to the bride at the origin. Backing off 1.25
  // along it gives about (0, 3.56, -7.12), which replaces the (0, 4, -8) from the scene; likewise
  // the virtual camera's lens of 65 replaces 55.
  expectNear(camera->transform()->position(), Vec3(0, 3, -6) - 1.25f * math::Normalized(Vec3(0, -3, 6)));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 65);
}

TEST_F(SceneContentTest, CopiesKeepTheirAssetsAndPointIntoTheCopy) {
  ASSERT_FALSE(Content::LoadSceneText(world, kScene, "scenes/model.json"));
  GameObject* bride = world.Find("Bride");
  // Changed after loading, away from the scene's 0.6, so that finding 0.9 on the copy proves it
  // takes the bride's present state and not the values in the scene text.
  bride->GetComponent<SkinnedMeshRenderer>()->material()->SetFloat("_Glossiness", 0.9f);
  GameObject* copy = Instantiate(bride);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->GetComponent<Animator>()->runtimeAnimatorController() ==
              bride->GetComponent<Animator>()->runtimeAnimatorController());
  // A reference to an object inside the copied tree is redirected to its counterpart. Had it kept
  // pointing at the original, the copied camera would follow the wrong bride.
  EXPECT_EQ(copy->transform()->Find("RunCam")->GetComponent<VirtualCamera>()->Follow.get(), copy->transform());
  const Material* copied = copy->GetComponent<SkinnedMeshRenderer>()->sharedMaterial();
  EXPECT_FLOAT_EQ(copied->GetFloat("_Glossiness"), 0.9f);

  GameObject* gateCopy = Instantiate(world.Find("Gate"));
  // A program-wide material is not duplicated with the object, so a change to it still shows on
  // both gates.
  EXPECT_TRUE(*gateCopy->GetComponent<MeshRenderer>()->sharedMaterial() == Material::Shared("GateGlass"));
  // Given a component, Instantiate returns the matching component of the copy.
  AudioSource* musicCopy = Instantiate(world.Find("Music")->GetComponent<AudioSource>());
  EXPECT_TRUE(musicCopy->clip == world.Find("Music")->GetComponent<AudioSource>()->clip);
}

TEST_F(SceneContentTest, UnknownAssetsAndBadValuesAreRefused) {
  struct Case {
    const char* what;
    const char* component;
    std::vector<std::string> inMessage;
  };
  // The fragments check that a message says where the fault is, as component and field, and what
  // is wrong with the value.
  const Case cases[] = {
      {"an unknown clip", R"({"type": "AudioSource", "clip": "Nope"})", {"Stage", "AudioSource.clip", "no audio clip 'Nope'"}},
      {"a clip named by a number", R"({"type": "AudioSource", "clip": 3})", {"AudioSource.clip", "expected an asset name"}},
      {"an unknown controller", R"({"type": "Animator", "controller": "Ghost"})",
       {"Animator.controller", "no animator controller 'Ghost'", "animators/Ghost"}},
      {"an unknown primitive", R"({"type": "MeshFilter", "primitive": "Torus"})", {"MeshFilter.primitive", "Box, Sphere"}},
      {"a misspelt fog field", R"({"type": "RenderSettingsSource", "fogStart": 3})", {"RenderSettingsSource.fogStart", "unknown field"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string scene = std::string(R"({"objects": [{"name": "Stage", "components": [)") + c.component + "]}]}";
    // The same world serves for each case, which works because a refused scene leaves nothing
    // behind in it.
    auto error = Content::LoadSceneText(world, scene, "scenes/bad.json");
    ASSERT_TRUE(error);
    for (const std::string& part : c.inMessage) EXPECT_NE(error->text().find(part), std::string::npos) << error->text();
    // The object itself is valid and just its component is bad, yet neither may remain: a scene is
    // not loaded in part.
    EXPECT_EQ(world.Find("Stage"), nullptr);
  }
}

}  // namespace
}  // namespace platform
