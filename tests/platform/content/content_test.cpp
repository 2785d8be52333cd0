/*
 * Checks that JSON content becomes world objects with the right fields, references and templates,
 * and that bad content is refused whole with a message naming the file, the object and the field.
 * The components and records here list their fields in Reflect, and the keys in the JSON texts are
 * those same names. The scene tests pass a text straight to Content or write it under a temporary
 * assets folder, load it into a World, then read the built objects back. The assets root, the log
 * and the AISLE_ASSETS variable outlive a single test, so the fixture and the last test put back
 * what they change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/maths/color.h"
#include "platform/content/content.h"
#include "platform/content/content_document.h"
#include "platform/content/json_text.h"
#include "platform/maths/curves.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {
namespace {

enum class Side { Left, Right };

}  // namespace
}  // namespace platform

// The names stand in the order of the enumerators, so "Right" in a file reads as Side::Right. A
// refused value is answered with this list, which the bad-content test looks for as "Left, Right".
AISLE_ENUM_NAMES(platform::Side, "Left", "Right")

namespace platform {
namespace {

// A plain record, not a component: it has no base class and its Reflect is not virtual. It is read
// as an element of a list, where {"side": "Right"} leaves width at 1.
struct Lane {
  float width = 1;
  Side side = Side::Left;
  void Reflect(FieldVisitor& v) {
    v("width", width);
    v("side", side);
  }
};

// Holds fields of many kinds, so one component can carry a whole scene's worth of checks. The
// defaults matter: a key left out of the file must leave them as they are.
class Spinner : public Component {
  AISLE_COMPONENT(Spinner)

 public:
  float speed = 0;
  int turns = 0;
  bool clockwise = false;
  std::string label;
  Vec3 axis{0, 1, 0};
  Color tint;
  AnimationCurve ease;
  Gradient fade;
  Side side = Side::Left;
  Ref<GameObject> target;
  Ref<Spinner> partner;
  std::vector<Lane> lanes;
  std::vector<Ref<GameObject>> marks;
  Template spawn;
  // Left out of Reflect, so a scene file cannot set it. It stays at -1 until Awake runs, which
  // lets a test tell an object that never woke from one that woke with its speed set.
  float speedSeenInAwake = -1;

  // The strings are the keys of the content files and the field names in error messages, such as
  // Spinner.lanes[1].width. Renaming one here breaks the JSON texts and the expected messages
  // below.
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("turns", turns);
    v("clockwise", clockwise);
    v("label", label);
    v("axis", axis);
    v("tint", tint);
    v("ease", ease);
    v("fade", fade);
    v("side", side);
    v("target", target);
    v("partner", partner);
    v("lanes", lanes);
    v("marks", marks);
    v("spawn", spawn);
  }
  // Takes down the speed at the moment of waking: 7.5 shows that the fields were filled first,
  // while 0 would show that Awake ran on the defaults.
  void Awake() override { speedSeenInAwake = speed; }
};
AISLE_REGISTER_COMPONENT(Spinner)

struct ContentTest : ::testing::Test {
  // The process id keeps test programs running side by side out of each other's folder. Tests
  // within one process share the name, so the folder has to be removed after each of them.
  std::filesystem::path assets = std::filesystem::temp_directory_path() / ("aisle-content-" + std::to_string(::getpid()));
  World world;

  // Only the prefabs folder is made here; a test that writes under scenes has to create that
  // folder first. The wheel's target is "Hub", a path counted from the template's own root, which
  // the scene test relies on.
  ContentTest() {
    std::filesystem::create_directories(assets / "prefabs");
    write("prefabs/wheel.json", R"({
      "name": "Wheel",
      "components": [{"type": "Spinner", "speed": 2, "label": "wheel", "target": {"ref": "Hub"}}],
      "children": [{"name": "Hub", "transform": {"position": [0, 0.5, 0]}}]
    })");
    Content::SetAssetsRoot(assets);
    // Entries left by an earlier test would spoil the checks on what the log holds.
    Log::Clear();
  }
  // Clears the assets root before deleting the folder, so that later tests do not look for files
  // in a place that is gone.
  ~ContentTest() override {
    Content::SetAssetsRoot({});
    std::filesystem::remove_all(assets);
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text can be loaded as soon as this returns. An existing file is overwritten. A missing parent
  // folder makes the write fail silently.
  void write(const std::string& path, const std::string& text) { std::ofstream(assets / path) << text; }
  // The world's list may still hold objects that are no longer alive, so its length alone would
  // not tell whether a refused load left something behind.
  size_t liveObjects() const {
    size_t n = 0;
    for (const auto& o : world.objects()) n += o->alive() ? 1 : 0;
    return n;
  }
};

// Car refers to its own children by paths from the scene's root, one of them inactive and one made
// from a template. The second lane gives no width and the second mark is null, to cover an absent
// field and an empty reference.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Car", "tag": "Player", "layer": 3,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Spinner", "speed": 7.5, "turns": 3, "clockwise": true, "label": "car",
                     "axis": [1, 0, 0], "tint": "#FF000080", "side": "Right",
                     "ease": {"keys": [[0, 0], [1, 10]]},
                     "fade": {"colors": [[0, [1, 1, 1]], [1, [0, 0, 0]]], "alphas": [[0, 1], [1, 0]]},
                     "target": {"ref": "Car/Seat"}, "partner": {"ref": "Car/FrontWheel:Spinner"},
                     "lanes": [{"width": 0.5}, {"side": "Right"}],
                     "marks": [{"ref": "Car/Seat"}, null],
                     "spawn": "prefabs/wheel"}],
     "children": [
       {"name": "Seat", "active": false},
       {"template": "prefabs/wheel", "name": "FrontWheel", "transform": {"position": [0, 0, 1]},
        "override": {"Spinner": {"speed": 9}}}
     ]}
  ]
})";

TEST_F(ContentTest, SceneLoadsObjectsFieldsTemplatesAndReferences) {
  // The load returns an error or nothing, so a false result means success.
  ASSERT_FALSE(Content::LoadSceneText(world, kScene, "scenes/test.json"));
  GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(car->layer(), 3);
  EXPECT_FLOAT_EQ(car->transform()->position().z, 3);
  EXPECT_NEAR(car->transform()->eulerAngles().y, 90, 1e-3);

  auto* spinner = car->GetComponent<Spinner>();
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->speed, 7.5f);
  EXPECT_FLOAT_EQ(spinner->speedSeenInAwake, 7.5f);  // every field is set before Awake
  EXPECT_EQ(spinner->turns, 3);
  EXPECT_TRUE(spinner->clockwise);
  EXPECT_EQ(spinner->label, "car");
  EXPECT_EQ(spinner->side, Side::Right);
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(spinner->tint.a, 128.0f / 255.0f, 1e-3);
  EXPECT_FLOAT_EQ(spinner->ease.Evaluate(1), 10);
  EXPECT_NEAR(spinner->fade.Evaluate(1).a, 0, 1e-5);
  ASSERT_EQ(spinner->lanes.size(), 2u);
  EXPECT_FLOAT_EQ(spinner->lanes[0].width, 0.5f);
  EXPECT_EQ(spinner->lanes[1].side, Side::Right);
  EXPECT_FLOAT_EQ(spinner->lanes[1].width, 1);  // absent fields keep their defaults
  ASSERT_EQ(spinner->marks.size(), 2u);
  // A null in a list keeps its place as an empty reference. Dropping it would shift the marks
  // after it and make the size 1.
  EXPECT_FALSE(spinner->marks[1]);
  EXPECT_EQ(spinner->spawn.path(), "prefabs/wheel");

  GameObject* seat = car->transform()->Find("Seat")->gameObject();
  EXPECT_EQ(spinner->target.get(), seat);  // an inactive object is found by path
  EXPECT_EQ(spinner->marks[0].get(), seat);
  GameObject* wheel = car->transform()->Find("FrontWheel")->gameObject();
  EXPECT_EQ(spinner->partner.get(), wheel->GetComponent<Spinner>());
  EXPECT_FLOAT_EQ(spinner->partner->speed, 9);  // the override wins over the template
  // The override names speed alone, so the label still comes from the template file. An override
  // changes single fields and does not replace the component.
  EXPECT_EQ(spinner->partner->label, "wheel");
  // The position in the scene file is the instance's local one. Car is scaled by 2 and turned by
  // 90 degrees, so the world position would not show the 1 that was written.
  EXPECT_FLOAT_EQ(wheel->transform()->localPosition().z, 1);
  EXPECT_EQ(spinner->partner->target.get(), wheel->transform()->Find("Hub")->gameObject());  // template-relative
}

// Switches on another object of the scene when it wakes, as a game manager spawns its level.
class Switcher : public Component {
  AISLE_COMPONENT(Switcher)

 public:
  Ref<GameObject> target;
  void Reflect(FieldVisitor& v) override { v("target", target); }
  // Uses the target without checking it, so the reference must be resolved before any Awake runs,
  // even when it points into a root that stands later in the file.
  void Awake() override { target->SetActive(true); }
};
AISLE_REGISTER_COMPONENT(Switcher)

// Starts a sequence as soon as it is enabled.
class EagerTimer : public Component {
  AISLE_COMPONENT(EagerTimer)

 public:
  bool started = false;
  // Runs inside the SetActive call of another object's Awake, while the scene is still being
  // brought up. The result of StartSequence turns to true only if the sequence was taken on.
  void OnEnable() override { started = static_cast<bool>(StartSequence(tick())); }
  // The co_await makes this function a coroutine; it waits for one frame and then ends.
  Sequence tick() { co_await NextFrame(); }
};
AISLE_REGISTER_COMPONENT(EagerTimer)

// Reading a scene for its data builds the same objects, fields and references as loading it, but
// nothing wakes and nothing is found as active.
TEST_F(ContentTest, AReadSceneHoldsItsDataButNeverWakes) {
  // ReadScene takes the path without its extension, so "scene" below stands for scene.json in the
  // assets folder.
  write("scene.json", kScene);
  ASSERT_FALSE(Content::ReadScene(world, "scene"));
  // The plain searches pass over inactive objects, so finding nothing here shows that the scene is
  // not active. The search with true below includes inactive objects and proves that the data is
  // there all the same.
  EXPECT_EQ(world.Find("Car"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Spinner>(), nullptr);
  auto* spinner = world.FindObjectOfType<Spinner>(true);
  ASSERT_NE(spinner, nullptr);
  EXPECT_FLOAT_EQ(spinner->speed, 7.5f);
  // Still the starting value, so Awake has not run although speed is already 7.5.
  EXPECT_FLOAT_EQ(spinner->speedSeenInAwake, -1);
  ASSERT_TRUE(spinner->partner);
  EXPECT_FLOAT_EQ(spinner->partner->speed, 9);
  EXPECT_FLOAT_EQ(spinner->partner->speedSeenInAwake, -1);

  // Reading for data checks field types just as loading does: a text where speed needs a number is
  // an error here too.
  write("bad.json", R"({"objects": [{"name": "Car", "components": [{"type": "Spinner", "speed": "fast"}]}]})");
  EXPECT_TRUE(Content::ReadScene(world, "bad"));
}

TEST_F(ContentTest, AnAwakeMaySwitchOnAnObjectOfALaterRoot) {
  // Manager stands before Levels, so its Awake switches on Level1 while the second root has yet to
  // have its turn. The target path can be resolved only once both roots have been built.
  auto error = Content::LoadSceneText(world, R"({"objects": [
      {"name": "Manager", "components": [{"type": "Switcher", "target": {"ref": "Levels/Level1"}}]},
      {"name": "Levels", "children": [{"name": "Level1", "active": false, "components": [{"type": "EagerTimer"}]}]}]})",
                                      "scene");
  ASSERT_FALSE(error) << error->text();
  GameObject* level = world.Find("Levels/Level1");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->GetComponent<EagerTimer>()->started);
  // An empty log shows that starting a sequence this early raised no complaint.
  EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(ContentTest, CopiesRemapReferencesInsideTheCopy) {
  ASSERT_FALSE(Content::LoadSceneText(world, kScene, "scenes/test.json"));
  GameObject* car = world.Find("Car");
  GameObject* outside = world.CreateObject("Outside");
  auto* spinner = car->GetComponent<Spinner>();
  // This place was null in the file. It now points outside Car's tree, so the copy has one
  // reference to keep as it is beside those it must move to its own children.
  spinner->marks[1] = outside;
  // Differs from the 7.5 in the file, so the check on the copy can pass only if the live values
  // are copied and the scene is not read again.
  spinner->speed = 1.25f;
  // Switched off on the live object before copying, as the scene file leaves this component
  // enabled.
  car->transform()->Find("FrontWheel")->GetComponent<Spinner>()->setEnabled(false);

  GameObject* copy = Instantiate(car);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Car(Clone)");
  auto* copied = copy->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(copied->speed, 1.25f);
  // A copy follows the same order as a load: its fields are filled before its Awake runs, so Awake
  // sees 1.25 and not the default 0.
  EXPECT_FLOAT_EQ(copied->speedSeenInAwake, 1.25f);
  EXPECT_EQ(copied->target.get(), copy->transform()->Find("Seat")->gameObject());
  EXPECT_EQ(copied->partner.get(), copy->transform()->Find("FrontWheel")->GetComponent<Spinner>());
  EXPECT_FALSE(copied->partner->enabled());
  EXPECT_EQ(copied->marks[1].get(), outside);  // outside the copied tree: the same target
  EXPECT_FALSE(copy->transform()->Find("Seat")->gameObject()->activeSelf());
  EXPECT_NEAR(glm::distance(copy->transform()->position(), car->transform()->position()), 0, 1e-5);

  // Given a component, Instantiate copies the object that holds it and returns the matching
  // component of the copy. The second argument becomes the parent of the new object.
  Spinner* wheelCopy = Instantiate(copied->partner.get(), outside->transform());
  ASSERT_NE(wheelCopy, nullptr);
  EXPECT_EQ(wheelCopy->transform()->parent(), outside->transform());
  // Hub lies inside the copied wheel, so the reference moves to the new Hub even though the copy
  // started from a child and not from the root.
  EXPECT_EQ(wheelCopy->target.get(), wheelCopy->transform()->Find("Hub")->gameObject());
}

TEST_F(ContentTest, TemplatesLoadByPathAndCopy) {
  Template wheel = Content::LoadTemplate("prefabs/wheel");
  ASSERT_TRUE(wheel);
  GameObject* a = Instantiate(wheel);
  // This form also places the copy: position x becomes 5.
  GameObject* b = Instantiate(wheel, Vec3(5, 0, 0), math::Identity());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Wheel(Clone)");
  EXPECT_FLOAT_EQ(b->transform()->position().x, 5);
  // Each copy must point to its own Hub. The check also fails if both references are empty, since
  // two nulls are equal.
  EXPECT_NE(a->GetComponent<Spinner>()->target.get(), b->GetComponent<Spinner>()->target.get());

  ContentError error;
  // A failed load gives an empty template and fills in the error, whose text names the path asked
  // for.
  EXPECT_FALSE(Content::LoadTemplate("prefabs/none", &error));
  EXPECT_NE(error.text().find("prefabs/none"), std::string::npos);
  EXPECT_FALSE(Content::LoadTemplate("../secrets", &error));
}

// A component's "type" and "enabled" stand among its fields without being taken for unknown ones,
// in a short component and in one of many members, and in an override; any other key still is.
TEST_F(ContentTest, AComponentsOwnKeysStandBesideItsFields) {
  // One case is the text of Arm's Spinner and the outcome expected of it. An empty unknown means
  // that the scene must load.
  struct Case {
    const char* what;
    std::string spinner;  // the members of the Arm's Spinner
    std::string unknown;  // the unknown field named in the message, or empty when the scene loads
  };
  const Case cases[] = {
      {"only its own keys", R"("type": "Spinner", "enabled": false)", ""},
      {"many members", R"("axis": [0, 0, 1], "clockwise": true, "enabled": false, "label": "x", "side": "Right",
                          "spawn": null, "speed": 1, "turns": 2, "type": "Spinner")",
       ""},
      {"a misspelt field beside them", R"("type": "Spinner", "enabled": false, "sped": 1)", "Spinner.sped"},
      {"a misspelt field among many", R"("axis": [0, 0, 1], "clockwise": true, "enabled": false, "label": "x",
                                          "side": "Right", "spawn": null, "speed": 1, "turns": 2, "type": "Spinner",
                                          "zoom": 1)",
       "Spinner.zoom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Arm takes the case's members, while W always carries an override with "enabled" beside a
    // field, so the override path is covered in each case that loads.
    const std::string scene = R"({"objects": [{"name": "Root", "children": [{"name": "Arm", "components": [{)" + c.spinner +
                              R"(}]}, {"template": "prefabs/wheel", "name": "W", "override": {"Spinner": {"enabled": true, "speed": 4}}}]}]})";
    Log::Clear();
    auto error = Content::LoadSceneText(world, scene, "scenes/own.json");
    if (!c.unknown.empty()) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->text(), "scenes/own.json: Root/Arm: " + c.unknown + ": unknown field");
      // Nothing needs removing here, since a refused scene leaves no objects behind.
      continue;
    }
    ASSERT_FALSE(error) << error->text();
    GameObject* root = world.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->transform()->Find("Arm")->gameObject()->GetComponent<Spinner>()->enabled());
    EXPECT_FLOAT_EQ(root->transform()->Find("W")->gameObject()->GetComponent<Spinner>()->speed, 4);
    // The world is shared by the cases, so without this the next Find("Root") could return the
    // object of an earlier case.
    world.DestroyImmediate(root);
  }
}

// Each case breaks one scene in its own way and lists pieces the message must hold. The whole
// message is not compared, so its wording between those pieces may change freely.
TEST_F(ContentTest, BadContentIsRefusedWholeWithOneClearMessage) {
  struct Case {
    const char* what;
    std::string scene;
    std::vector<std::string> inMessage;  // file, object path, field, reason
  };
  // Both arguments begin with a comma because they continue something already open: the Spinner's
  // members after "type", and Root's children after Arm. So ', "sped": 3' gives {"type":
  // "Spinner", "sped": 3}. Seat and Arm are always there, as targets for good and bad references.
  auto sceneWith = [](const std::string& spinnerFields, const std::string& extraChild = "") {
    return R"({"objects": [{"name": "Root", "children": [{"name": "Seat"}, {"name": "Arm", "components": [{"type": "Spinner")" +
           spinnerFields + "}]}" + extraChild + "]}]}";
  };
  const Case cases[] = {
      {"malformed JSON", R"({"objects": [ {"name": "Root" )", {"scenes/bad.json", "malformed JSON"}},
      {"unknown component", R"({"objects": [{"name": "Root", "components": [{"type": "Rocket"}]}]})",
       {"scenes/bad.json", "Root", "unknown component type 'Rocket'"}},
      {"unknown field", sceneWith(R"(, "sped": 3)"), {"Root/Arm", "Spinner.sped", "unknown field"}},
      {"wrong value type", sceneWith(R"(, "speed": "fast")"), {"Root/Arm", "Spinner.speed", "expected a number"}},
      {"fraction for a whole number", sceneWith(R"(, "turns": 1.5)"), {"Spinner.turns", "whole number"}},
      {"unknown enum member", sceneWith(R"(, "side": "Up")"), {"Spinner.side", "Left, Right"}},
      {"wrong type in a list record", sceneWith(R"(, "lanes": [{}, {"width": true}])"), {"Spinner.lanes[1].width"}},
      {"dangling reference", sceneWith(R"(, "target": {"ref": "Root/Nowhere"})"),
       {"Root/Arm", "Spinner.target", "dangling reference", "Root/Nowhere"}},
      {"reference to a missing component", sceneWith(R"(, "partner": {"ref": "Root/Seat:Spinner"})"),
       {"Spinner.partner", "has no Spinner"}},
      {"missing template field", sceneWith(R"(, "spawn": "prefabs/none")"), {"Spinner.spawn", "prefabs/none"}},
      {"missing template instance", sceneWith("", R"(, {"template": "prefabs/ghost", "name": "G"})"),
       {"Root/G", "template", "prefabs/ghost"}},
      {"override of a missing component", sceneWith("", R"(, {"template": "prefabs/wheel", "override": {"Hub:Spinner": {}}})"),
       {"override.Hub:Spinner"}},
      // An object's own keys: the first unknown one in the order of the keys is named.
      {"unknown object keys", sceneWith("", R"(, {"name": "Odd", "zone": 1, "colour": 2, "nam": 3, "names": 4})"),
       {"scenes/bad.json: Root/Odd: colour: unknown object key"}},
      {"an object key of another case", sceneWith("", R"(, {"name": "Odd", "Tag": "x"})"), {"Root/Odd: Tag: unknown object key"}},
      {"overrides without a template", sceneWith("", R"(, {"name": "Odd", "override": {}})"),
       {"Root/Odd: override: only a template instance has overrides"}},
      {"a name that is no text", sceneWith("", R"(, {"name": 5})"), {"Root/?: name: expected a text, got 5"}},
      {"a tag that is no text", sceneWith("", R"(, {"name": "Odd", "tag": []})"), {"Root/Odd: tag: expected a text"}},
      {"a layer that is no whole number", sceneWith("", R"(, {"name": "Odd", "layer": 0.5})"), {"Root/Odd: layer: expected a whole"}},
      {"an active flag that is no flag", sceneWith("", R"(, {"name": "Odd", "active": 1})"), {"Root/Odd: active: expected true or false"}},
      {"a transform that is no object", sceneWith("", R"(, {"name": "Odd", "transform": [1]})"),
       {"Root/Odd: transform: expected an object of fields"}},
      {"children that are no list", sceneWith("", R"(, {"name": "Odd", "children": {}})"), {"Root/Odd: children: expected a list"}},
      {"components that are no list", sceneWith("", R"(, {"name": "Odd", "components": 3})"), {"Root/Odd: components: expected a list"}},
      {"a template path that is no text", sceneWith("", R"(, {"name": "Odd", "template": 3})"),
       {"Root/Odd: template: expected a template path"}},
      {"a template instance's tag that is no text", sceneWith("", R"(, {"template": "prefabs/wheel", "name": "W", "tag": 1})"),
       {"Root/W: tag: expected a text"}},
      // An object's path goes through every object above it, an unnamed one by the name it is made with.
      {"a field deep under an unnamed object",
       sceneWith("", R"(, {"children": [{"name": "Deep", "components": [{"type": "Spinner", "sped": 1}]}]})"),
       {"scenes/bad.json: Root/GameObject/Deep: Spinner.sped: unknown field"}},
      {"an object added under a template instance",
       sceneWith("", R"(, {"template": "prefabs/wheel", "name": "W", "children": [{"name": "Extra", "tag": 1}]})"),
       {"scenes/bad.json: Root/W/Extra: tag: expected a text"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before every load, as all the cases share one world; an object left behind by one
    // case is then reported under that case.
    size_t before = liveObjects();
    Log::Clear();
    auto error = Content::LoadSceneText(world, c.scene, "scenes/bad.json");
    ASSERT_TRUE(error);
    for (const std::string& part : c.inMessage) EXPECT_NE(error->text().find(part), std::string::npos) << error->text();
    EXPECT_EQ(liveObjects(), before);
    // Searches inactive objects too, so a half-built Spinner that never woke would be found as
    // well.
    EXPECT_EQ(world.FindObjectOfType<Spinner>(true), nullptr);
    auto log = Log::Entries();
    // One refusal writes one entry. Two would mean that the same failure is reported at more than
    // one level of the loading.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Error);
  }
  // A missing file comes back as an error that names the path asked for.
  auto missing = Content::LoadScene(world, "scenes/absent");
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->text().find("scenes/absent"), std::string::npos);
}

// Every number, flag and text is read by its field's type: a value beyond the type's range is
// refused, with the file, the object, the field and the value, as a value of the wrong kind is.
TEST_F(ContentTest, ValuesBeyondTheirFieldsRangeAreRefusedWhole) {
  // 1e39 is a valid double but lies above the largest float, about 3.4e38. It passes the parser
  // and is refused only when the field is read, with the template's file named in place of the
  // scene's.
  write("prefabs/loud_wheel.json", R"({"name": "Wheel", "components": [{"type": "Spinner", "speed": 1e39}]})");
  std::filesystem::create_directories(assets / "scenes");
  // Unlike the helper in the test before, this one already writes the comma after "type", so the
  // fields are passed without a leading one and must not be empty.
  auto armWith = [](const std::string& spinnerFields) {
    return R"({"objects": [{"name": "Root", "children": [{"name": "Arm", "components": [{"type": "Spinner", )" +
           spinnerFields + "}]}]}]}";
  };
  // The bounds are those of a 32-bit int. The message ends with the refused value written as JSON,
  // so the text "7" keeps its quotes and can be told from the number 7.
  const std::string wholeNumber = "expected a whole number from -2147483648 to 2147483647, got ";
  // The bounds are the lowest and largest float. The refused value is printed from the parsed
  // number, so 1e39 in the file comes back as 1e+39.
  const std::string number = "expected a number from -3.4028235e+38 to 3.4028235e+38, got ";
  struct Case {
    std::string scene;
    std::string message;
  };
  // The index in a field's name tells which element is at fault: axis[1] is y, and ease[1][1] is
  // the value of the second key. That holds for ease with or without its "keys" object. A fade is
  // named only as a whole.
  const Case cases[] = {
      {armWith(R"("turns": 3000000000)"), "Root/Arm: Spinner.turns: " + wholeNumber + "3000000000"},
      {armWith(R"("turns": -3000000000)"), "Root/Arm: Spinner.turns: " + wholeNumber + "-3000000000"},
      {armWith(R"("turns": 2.5)"), "Root/Arm: Spinner.turns: " + wholeNumber + "2.5"},
      {armWith(R"("turns": "7")"), "Root/Arm: Spinner.turns: " + wholeNumber + "\"7\""},
      {armWith(R"("turns": true)"), "Root/Arm: Spinner.turns: " + wholeNumber + "true"},
      {armWith(R"("speed": 1e39)"), "Root/Arm: Spinner.speed: " + number + "1e+39"},
      {armWith(R"("axis": [0, -1e39, 0])"), "Root/Arm: Spinner.axis[1]: " + number + "-1e+39"},
      {armWith(R"("tint": [1, 1, 1e39])"), "Root/Arm: Spinner.tint[2]: " + number + "1e+39"},
      {armWith(R"("ease": {"keys": [[0, 0], [1, 1e39]]})"), "Root/Arm: Spinner.ease[1][1]: " + number + "1e+39"},
      {armWith(R"("lanes": [{}, {"width": 1e39}])"), "Root/Arm: Spinner.lanes[1].width: " + number + "1e+39"},
      {armWith(R"("lanes": [{"width": 1, "wide": 2}])"), "Root/Arm: Spinner.lanes[0].wide: unknown field"},
      {armWith(R"("fade": {"alphas": [[0, 1e39]]})"), "Root/Arm: Spinner.fade: " + number + "1e+39"},
      {armWith(R"("ease": [[0, 0], [1, "high"]])"), "Root/Arm: Spinner.ease[1][1]: " + number + "\"high\""},
      {R"({"objects": [{"name": "Root", "children": [{"name": "Arm", "transform": {"rotation": [0, 1e39, 0]}}]}]})",
       "Root/Arm: transform.rotation[1]: " + number + "1e+39"},
      {armWith(R"("clockwise": 1)"), "Root/Arm: Spinner.clockwise: expected true or false, got 1"},
      {armWith(R"("label": 7)"), "Root/Arm: Spinner.label: expected a text, got 7"},
      {R"({"objects": [{"name": "Root", "layer": 3000000000}]})", "Root: layer: " + wholeNumber + "3000000000"},
      {R"({"objects": [{"template": "prefabs/wheel", "name": 5}]})", "?: name: expected a text, got 5"},
      {R"({"objects": [{"name": "Root", "children": [{"template": "prefabs/loud_wheel"}]}]})",
       "prefabs/loud_wheel.json: Wheel: Spinner.speed: " + number + "1e+39"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Every case rewrites the same file, so each load also has to notice that the text has changed
    // since the last one.
    write("scenes/bad.json", c.scene);
    size_t before = liveObjects();
    Log::Clear();
    auto error = Content::LoadScene(world, "scenes/bad");
    ASSERT_TRUE(error);
    // A template's own file is named when the bad value stands there.
    const std::string expected = c.message.starts_with("prefabs/") ? c.message : "scenes/bad.json: " + c.message;
    // Compared whole, unlike the test above, because here the exact range and the printed value
    // are the point.
    EXPECT_EQ(error->text(), expected);
    EXPECT_EQ(liveObjects(), before);
    EXPECT_EQ(world.FindObjectOfType<Spinner>(true), nullptr);
    auto log = Log::Entries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "content refused: " + expected);
  }

  // No double holds these: the parser refuses the file before any field is read.
  for (const char* literal : {"1e999", "-1e999"}) {
    SCOPED_TRACE(literal);
    // The literal is put in as bare text: 1e999 lies beyond the largest double, about 1.8e308, so
    // the file fails before its objects or fields are known.
    write("scenes/bad.json", armWith(std::string(R"("speed": )") + literal));
    size_t before = liveObjects();
    Log::Clear();
    auto error = Content::LoadScene(world, "scenes/bad");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text().starts_with("scenes/bad.json: number out of range: ")) << error->text();
    // The message quotes the number as the file spells it, since there is no parsed value to
    // print.
    EXPECT_NE(error->text().find(std::string("'") + literal + "'"), std::string::npos) << error->text();
    EXPECT_EQ(liveObjects(), before);
    EXPECT_EQ(Log::Entries().size(), 1u);
  }
}

// A scene file is parsed once and its parse kept for the next loads, but a load always builds what
// the file says now: a changed text (of the same length too, or longer, or shorter, or changed far
// into a long file), a broken one, the first one again.
TEST_F(ContentTest, ASceneLoadedAgainFollowsItsFileAsItChanges) {
  std::filesystem::create_directories(assets / "scenes");
  // Names of equal length and turns of one digit give texts of equal length, so some steps change
  // the content without changing the size.
  auto sceneWith = [](const std::string& name, int turns) {
    return R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "Spinner", "turns": )" +
           std::to_string(turns) + "}]}]}";
  };
  struct Step {
    std::string text;
    std::string name;  // empty: refused
    int turns;
  };
  // A name longer than the pieces a file is compared in, changed at its end.
  const std::string longName(40000, 'n');
  // The order matters, as each step is judged against what the one before it left in the file. The
  // broken texts stand between good ones, so a refused parse must not be kept, nor an older good
  // one be used in its place. Cutting "First" at 20 characters ends the file just after the key
  // "name". The long names differ only in their last letter, and the last pair only in turns after
  // it.
  const Step steps[] = {
      {sceneWith("First", 1), "First", 1},
      {sceneWith("First", 1), "First", 1},
      {sceneWith("First", 2), "First", 2},
      {sceneWith("Other", 2), "Other", 2},
      {R"({"objects": [)", "", 0},
      {sceneWith("First", 1), "First", 1},
      {sceneWith("First", 1) + "\n", "First", 1},
      {sceneWith("First", 1), "First", 1},
      {sceneWith("First", 1).substr(0, 20), "", 0},
      {sceneWith(longName + "A", 3), longName + "A", 3},
      {sceneWith(longName + "B", 3), longName + "B", 3},
      {sceneWith(longName + "B", 4), longName + "B", 4},
      {"", "", 0},
  };
  for (size_t place = 0; place < std::size(steps); ++place) {
    const Step& step = steps[place];
    SCOPED_TRACE("step " + std::to_string(place + 1));
    write("scenes/changing.json", step.text);
    // A new world for every step, so that objects of an earlier step cannot be found in place of
    // the ones just loaded.
    World fresh;
    auto error = Content::LoadScene(fresh, "scenes/changing");
    if (step.name.empty()) {
      // A step with a broken or empty file must fail, even though an earlier parse of the same
      // path had succeeded.
      EXPECT_TRUE(error);
      EXPECT_EQ(fresh.FindObjectOfType<Spinner>(true), nullptr);
      continue;
    }
    ASSERT_FALSE(error) << error->text();
    GameObject* root = fresh.Find(step.name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Spinner>()->turns, step.turns);
  }
}

// A scene file left alone long enough is taken as unchanged while its place, size and times stay
// the same, without being read again: every way of editing it still gives the new text, even an
// edit of the same length that puts the old write time back, or another file moved in its place.
TEST_F(ContentTest, ASettledSceneFileIsReadAgainAfterAnyEdit) {
  std::filesystem::create_directories(assets / "scenes");
  // Turns of 1 and 2 give texts of the same length, so the file's size never gives the edit away.
  auto sceneWith = [](int turns) {
    return R"({"objects": [{"name": "Arm", "components": [{"type": "Spinner", "turns": )" + std::to_string(turns) +
           "}]}]}";
  };
  using Edit = void (*)(const std::filesystem::path& file, const std::string& text);
  // The edits capture nothing, which is what lets the lambdas be stored as plain function
  // pointers.
  struct Case {
    const char* name;
    Edit edit;
  };
  const Case cases[] = {
      {"rewritten in place",
       [](const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }},
      {"rewritten with its write time put back",
       [](const std::filesystem::path& file, const std::string& text) {
         // The time is read before the write and put back after it, so neither the size nor the
         // write time shows the edit.
         const auto written = std::filesystem::last_write_time(file);
         std::ofstream(file) << text;
         std::filesystem::last_write_time(file, written);
       }},
      {"replaced by another file with the same write time",
       [](const std::filesystem::path& file, const std::string& text) {
         const auto written = std::filesystem::last_write_time(file);
         // The new text goes into a second file beside the first, which is then renamed over it.
         // The path, size and write time stay the same, but it is another file that now stands
         // there.
         const std::filesystem::path other = file.string() + ".new";
         std::ofstream(other) << text;
         std::filesystem::last_write_time(other, written);
         std::filesystem::rename(other, file);
       }},
  };
  // Each case has its own file, written before the waiting starts, so one wait serves them all and
  // no case is touched by another's edit.
  for (size_t c = 0; c < std::size(cases); ++c) write("scenes/settled" + std::to_string(c) + ".json", sceneWith(1));
  // A file is settled once its times lie a few seconds back, as a file of the game's own is.
  for (int wait = 0; wait < 100 && !JsonText::StampOf((assets / "scenes/settled0.json").string())->settled; ++wait) {
    // Looks again every 50 ms and gives up after 100 rounds, about 5 seconds. If the file has not
    // settled by then, the assertion below fails and the test does not hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].name);
    const std::string scene = "scenes/settled" + std::to_string(c);
    const std::filesystem::path file = assets / (scene + ".json");
    // The edits mean something only for a file that is already settled; before that, this test
    // would not reach the case it is about.
    ASSERT_TRUE(JsonText::StampOf(file.string())->settled);
    ContentError error;
    const std::shared_ptr<const ContentDocument> first = Content::SceneDocument(scene, error);
    ASSERT_NE(first, nullptr) << error.text();
    // The same pointer, not merely an equal document: the second call must hand out the parse that
    // was kept.
    EXPECT_EQ(Content::SceneDocument(scene, error), first);
    // Made only after the document has been kept, so the load below has an old parse it could
    // wrongly use.
    cases[c].edit(file, sceneWith(2));
    World fresh;
    auto failure = Content::LoadScene(fresh, scene);
    ASSERT_FALSE(failure) << failure->text();
    EXPECT_EQ(fresh.Find("Arm")->GetComponent<Spinner>()->turns, 2);
  }
}

TEST_F(ContentTest, ValuesAtTheEdgesOfTheirFieldsRangeLoad) {
  struct Case {
    const char* fields;
    int turns;
    float speed;
  };
  // The exact ends of int and float are accepted. 3.0 counts as a whole number although it is
  // written with a fraction, and 1e-50, too small for a float, becomes 0 and is not refused.
  const Case cases[] = {
      {R"("turns": 2147483647, "speed": 3.4028235e+38)", 2147483647, std::numeric_limits<float>::max()},
      {R"("turns": -2147483648, "speed": -3.4028235e+38)", -2147483648, std::numeric_limits<float>::lowest()},
      {R"("turns": 3.0, "speed": 1e-50)", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    auto error = Content::LoadSceneText(
        world, std::string(R"({"objects": [{"name": "Arm", "components": [{"type": "Spinner", )") + c.fields + "}]}]}",
        "scenes/edges.json");
    ASSERT_FALSE(error) << error->text();
    GameObject* arm = world.Find("Arm");
    auto* spinner = arm->GetComponent<Spinner>();
    EXPECT_EQ(spinner->turns, c.turns);
    // Compared exactly, as a value rounded near the end of the range would be wrong here.
    EXPECT_EQ(spinner->speed, c.speed);
    // Removes this case's Arm, so that Find("Arm") in the next case cannot return it.
    world.DestroyImmediate(arm);
  }
}

// A copy is no content file: the original's values come across whole, infinities too.
TEST_F(ContentTest, CopiesKeepTheOriginalsInfiniteNumbers) {
  ASSERT_FALSE(Content::LoadSceneText(world, kScene, "scenes/test.json"));
  auto* spinner = world.Find("Car")->GetComponent<Spinner>();
  // A file could not give this value, since the range for speed ends at the largest float. A copy
  // that went through the file's range checks would fail here.
  spinner->speed = math::kInfinity;
  spinner->axis = Vec3(-math::kInfinity, 0, 0);
  GameObject* copy = Instantiate(world.Find("Car"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Spinner>()->speed, math::kInfinity);
  EXPECT_EQ(copy->GetComponent<Spinner>()->axis.x, -math::kInfinity);
}

// A record of many fields, so that its objects hold more members than most.
struct WideRecord {
  // More than 64, so that the cases below can place a field on either side of that count.
  static constexpr int kFields = 70;
  int values[kFields] = {};
  void Reflect(FieldVisitor& v) {
    // Built once and kept for the whole program, so the names are not made anew on each call. They
    // run from f100 to f169, all with three digits, so their order as text is their order as
    // numbers.
    static const std::vector<std::string> names = [] {
      std::vector<std::string> all;
      for (int i = 0; i < kFields; ++i) all.push_back("f" + std::to_string(100 + i));
      return all;
    }();
    for (int i = 0; i < kFields; ++i) v(names[static_cast<size_t>(i)], values[i]);
  }
};

// Every member of an object is checked against the fields, however many it holds: an unknown one
// is refused wherever it stands among the known ones, and a known one given twice is still known.
TEST(ContentRecords, AnUnknownFieldIsFoundAmongAnyNumberOfKnownOnes) {
  // Writes the members f100 to f169 with the values 0 to 69, each with a comma before it. That
  // fits after a first member; where there is none, substr(1) takes the first comma off.
  const auto fields = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += ", \"f" + std::to_string(100 + i) + "\": " + std::to_string(i);
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // "" when the record is read
  };
  // The unknown member is written first in each text, but its name decides its place among the
  // sorted keys: a comes first, f120x 22nd after f120, f168x 70th after f168, and z last.
  const Case cases[] = {
      {"every field", "{" + fields(WideRecord::kFields).substr(1) + "}", ""},
      {"every field, one given twice", "{\"f100\": 7" + fields(WideRecord::kFields) + "}", ""},
      {"an unknown one first", "{\"a\": 1" + fields(WideRecord::kFields) + "}", "wide.json: a: unknown field"},
      {"an unknown one among the first 64", "{\"f120x\": 1" + fields(WideRecord::kFields) + "}",
       "wide.json: f120x: unknown field"},
      {"an unknown one after the first 64", "{\"f168x\": 1" + fields(WideRecord::kFields) + "}",
       "wide.json: f168x: unknown field"},
      {"an unknown one last", "{\"z\": 1" + fields(WideRecord::kFields) + "}", "wide.json: z: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WideRecord record;
    const std::optional<ContentError> error = Content::ReadRecordText(c.text, "wide.json", record);
    EXPECT_EQ(error ? error->text() : "", c.error);
    if (c.error.empty()) {
      // In the case with f100 given twice, 7 comes first and 0 later, so 0 here shows that the
      // later one wins.
      EXPECT_EQ(record.values[0], 0);
      EXPECT_EQ(record.values[69], 69);
    }
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The assets folder as $AISLE_ASSETS names it, followed when the variable changes, and a file's
// place under it spelled as joining the paths spells it.
TEST(AssetsFolder, FollowsTheVariableAndJoinsAFilesPlaceAsPathsDo) {
  const char* const had = std::getenv("AISLE_ASSETS");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable.
  const std::string before = had ? had : "";
  // Tells a variable that was unset from one that was empty: the first is removed again, the
  // second set back to an empty text.
  const auto restore = [&] {
    if (had) {
      setenv("AISLE_ASSETS", before.c_str(), 1);
    } else {
      unsetenv("AISLE_ASSETS");
    }
  };
  // A folder that was set comes before the variable, so it has to be cleared for the variable to
  // be seen at all.
  Content::SetAssetsRoot({});
  setenv("AISLE_ASSETS", "/tmp/aisle-assets-one", 1);
  if (Content::AssetsRoot() != std::filesystem::path("/tmp/aisle-assets-one")) {
    // Must come before the skip, which leaves the function at once and would pass over the restore
    // at the end.
    restore();
    GTEST_SKIP() << "this program has an installed assets folder, which comes first";
  }
  // The folders differ in how they join: without a slash at the end, with one, relative, and the
  // root alone. "/" with a.json must give "/a.json", without a second slash.
  const struct {
    const char* folder;
    const char* file;
  } cases[] = {
      {"/tmp/aisle-assets-two", "sounds/click.json"},
      {"/tmp/aisle-assets-two/", "scenes/GamePlay.json"},
      {"relative/assets", "prefabs/wheel.json"},
      {"/", "a.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // Changed on every round without any other call, so a folder remembered from the round before
    // would fail the next check.
    setenv("AISLE_ASSETS", c.folder, 1);
    // Compares the spelling and not the path as a whole, so a slash at the end of the folder must
    // be kept.
    EXPECT_EQ(Content::AssetsRoot().native(), c.folder);
    EXPECT_EQ(Content::AssetFile(c.file), (std::filesystem::path(c.folder) / c.file).native());
  }
  Content::SetAssetsRoot("/tmp/aisle-assets-set");
  EXPECT_EQ(Content::AssetFile("a/b.json"), "/tmp/aisle-assets-set/a/b.json") << "a folder set comes first";
  // Clears the folder again, so that tests run later in this process are not sent to it.
  Content::SetAssetsRoot({});
  restore();
}

}  // namespace
}  // namespace platform
