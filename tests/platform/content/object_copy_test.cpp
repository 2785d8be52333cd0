// Copies of live objects: a copy carries every registered field of every object of the tree, its
// references into the tree point into the copy and all others at the original targets, and it
// wakes as the same tree loaded from a file does.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/maths/color.h"
#include "platform/maths/curves.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/material.h"

namespace platform {
namespace {

enum class Weather { Sun, Rain, Snow };

}  // namespace
}  // namespace platform

AISLE_ENUM_NAMES(platform::Weather, "Sun", "Rain", "Snow")

namespace platform {
namespace {

// What woke in the tree of the root "Root" or its copy, in order, as "Awake A/B" (a path from
// the root) and "OnEnable A/B".
std::vector<std::string>& wakes() {
  static std::vector<std::string> calls;
  return calls;
}

void woke(const char* call, const GameObject& object) {
  std::string path;
  const GameObject* o = &object;
  for (; o->transform()->parent(); o = o->transform()->parent()->gameObject()) path = "/" + o->name() + path;
  if (o->name() == "Root" || o->name() == "Root(Clone)") wakes().push_back(call + ("." + path));
}

// Every plain kind of field.
class Gauge : public Component {
  AISLE_COMPONENT(Gauge)

 public:
  bool lit = false;
  int count = 0;
  float level = 0;
  std::string label;
  Vec2 size{0, 0};
  Vec3 offset{0, 0, 0};
  Vec4 bounds{0, 0, 0, 0};
  Quat tilt{1, 0, 0, 0};
  Color tint;
  Weather weather = Weather::Sun;
  AnimationCurve ease;
  Gradient fade;
  Template spawn;
  AudioClip click;

  void Reflect(FieldVisitor& v) override {
    v("lit", lit);
    v("count", count);
    v("level", level);
    v("label", label);
    v("size", size);
    v("offset", offset);
    v("bounds", bounds);
    v("tilt", tilt);
    v("tint", tint);
    v("weather", weather);
    v("ease", ease);
    v("fade", fade);
    v("spawn", spawn);
    v("click", click);
  }
  void Awake() override { woke("Awake ", *gameObject()); }
  void OnEnable() override { woke("OnEnable ", *gameObject()); }
};
AISLE_REGISTER_COMPONENT(Gauge)

struct Stop {
  Ref<GameObject> at;
  float wait = 0;
  Weather weather = Weather::Sun;
  std::vector<Ref<Component>> watchers;
  void Reflect(FieldVisitor& v) {
    v("at", at);
    v("wait", wait);
    v("weather", weather);
    v("watchers", watchers);
  }
};

// References of every shape: to objects and to components, alone, in lists and in records.
class Route : public Component {
  AISLE_COMPONENT(Route)

 public:
  Ref<GameObject> start;
  Ref<Route> next;
  Ref<Gauge> gauge;
  std::vector<Stop> stops;
  std::vector<Ref<GameObject>> marks;

  void Reflect(FieldVisitor& v) override {
    v("start", start);
    v("next", next);
    v("gauge", gauge);
    v("stops", stops);
    v("marks", marks);
  }
  void Awake() override { woke("Awake ", *gameObject()); }
  void OnEnable() override { woke("OnEnable ", *gameObject()); }
};
AISLE_REGISTER_COMPONENT(Route)

// Writes a tree as text: each object's own keys, transform and components with every registered
// field. A reference is written as the path of its target from the root of the tree written
// (with the component's type and place), or, for a target outside that tree, as its address.
class TreeText final : public FieldVisitor {
 public:
  explicit TreeText(const GameObject& root) : root_(root) {}

  std::string write() {
    object(root_, ".");
    return out_;
  }

  void field(std::string_view name, bool& v) override { put(name, v ? "true" : "false"); }
  void field(std::string_view name, int& v) override { put(name, std::to_string(v)); }
  void field(std::string_view name, float& v) override { put(name, number(v)); }
  void field(std::string_view name, std::string& v) override { put(name, "\"" + v + "\""); }
  void field(std::string_view name, Vec2& v) override { put(name, numbers({v.x, v.y})); }
  void field(std::string_view name, Vec3& v) override { put(name, numbers({v.x, v.y, v.z})); }
  void field(std::string_view name, Vec4& v) override { put(name, numbers({v.x, v.y, v.z, v.w})); }
  void field(std::string_view name, Quat& v) override { put(name, numbers({v.x, v.y, v.z, v.w})); }
  void field(std::string_view name, Color& v) override { put(name, numbers({v.r, v.g, v.b, v.a})); }
  void field(std::string_view name, AnimationCurve& v) override {
    std::string keys;
    for (const Keyframe& k : v.keys) keys += numbers({k.time, k.value, k.inTangent, k.outTangent});
    put(name, "keys " + keys);
  }
  void field(std::string_view name, Gradient& v) override {
    std::string keys;
    for (const auto& k : v.colorKeys) keys += numbers({k.time, k.color.r, k.color.g, k.color.b, k.color.a});
    for (const auto& k : v.alphaKeys) keys += numbers({k.time, k.alpha});
    put(name, keys + (v.mode == GradientMode::Fixed ? " Fixed" : " Blend"));
  }
  void field(std::string_view name, Template& v) override { put(name, v ? v.path() : "none"); }
  void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
    put(name, v >= 0 && static_cast<size_t>(v) < names.size() ? std::string(names[static_cast<size_t>(v)]) : std::to_string(v));
  }
  void asset(std::string_view name, AssetSlot& slot) override { put(name, "asset " + slot.name()); }
  void reference(std::string_view name, RefSlot& slot) override { put(name, target(slot.get())); }
  void record(std::string_view name, RecordSlot& slot) override {
    put(name, "{");
    slot.visit(*this);
    put("", "}");
  }
  void list(std::string_view name, ListSlot& slot) override {
    put(name, "[" + std::to_string(slot.size()));
    for (size_t i = 0; i < slot.size(); ++i) slot.element(*this, i);
    put("", "]");
  }

 private:
  void object(const GameObject& o, const std::string& path) {
    out_ += path + " tag " + o.tag() + " layer " + std::to_string(o.layer()) + (o.activeSelf() ? " active\n" : " inactive\n");
    for (const auto& c : o.components()) {
      out_ += path + " " + c->TypeName() + (c->enabled() ? "\n" : " disabled\n");
      c->Reflect(*this);
    }
    for (Transform* child : o.transform()->children()) {
      object(*child->gameObject(), path + "/" + child->gameObject()->name());
    }
  }

  // The path of an object from the root written, or nothing when it lies outside the tree.
  std::optional<std::string> inside(const GameObject& o) const {
    if (&o == &root_) return ".";
    const Transform* parent = o.transform()->parent();
    if (!parent) return std::nullopt;
    auto above = inside(*parent->gameObject());
    return above ? std::optional(*above + "/" + o.name()) : std::nullopt;
  }

  std::string target(Object* t) const {
    if (!t) return "null";
    const auto* component = dynamic_cast<const Component*>(t);
    const GameObject* o = component ? component->gameObject() : static_cast<const GameObject*>(t);
    auto path = inside(*o);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(t));
    if (!path) return std::string("outside ") + address;
    if (!component) return "@" + *path;
    size_t index = 0;
    while (o->components()[index].get() != component) ++index;
    return "@" + *path + ":" + component->TypeName() + "#" + std::to_string(index);
  }

  static std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
  }
  static std::string numbers(std::initializer_list<float> values) {
    std::string text = "(";
    for (float v : values) text += number(v) + " ";
    return text + ")";
  }
  void put(std::string_view name, const std::string& value) { out_ += "  " + std::string(name) + " " + value + "\n"; }

  const GameObject& root_;
  std::string out_;
};

struct ObjectCopyTest : ::testing::Test {
  World world;

  ObjectCopyTest() {
    Log::Clear();
    AudioClip::Create("Click", 0.25f);
    AudioClip::Create("Bell", 1.5f);
  }
  ~ObjectCopyTest() override {
    AudioClip::ClearCreated();
    Material::ClearShared();
  }
};

TEST_F(ObjectCopyTest, ACopyCarriesEveryFieldAndWakesAsTheSameTreeLoadedFromAFile) {
  struct Case {
    const char* what;
    const char* scene;                                    // the tree to copy is the root "Root"
    std::function<void(GameObject& root, GameObject& outside)> change;  // values set while playing
  };
  const Case cases[] = {
      {"plain fields, curves, gradients, a template and a named asset", R"({"objects": [
         {"name": "Root", "tag": "Pickup", "layer": 4,
          "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 1]},
          "components": [{"type": "Gauge", "lit": true, "count": -7, "level": 0.1, "label": "fuel",
                          "size": [2, 3], "offset": [0.5, -1, 4], "bounds": [1, 2, 3, 4], "tilt": [0, 45, 0],
                          "tint": "#33669980", "weather": "Snow", "click": "Click",
                          "ease": {"keys": [[0, 0, 0, 2.2], [0.6, 1.15], [1, 1]]},
                          "fade": {"colors": [[0, [1, 0, 0]], [1, [0, 0, 1]]], "alphas": [[0, 1], [0.5, 0]],
                                   "mode": "Fixed"},
                          "spawn": "prefabs/pickups/note"}]}]})",
       nullptr},
      {"values only play can set: infinities and an enumeration past its names", R"({"objects": [
         {"name": "Root", "components": [{"type": "Gauge"}]}]})",
       [](GameObject& root, GameObject&) {
         Gauge* g = root.GetComponent<Gauge>();
         g->level = math::kInfinity;
         g->offset = Vec3(-math::kInfinity, 0, 1e-30f);
         g->ease.AddKey(Keyframe{0, 1, math::kInfinity, math::kInfinity});
         g->click = AudioClip::Find("Bell");
         g->weather = static_cast<Weather>(7);
       }},
      {"references inside and outside the tree, in records and lists, through nested children",
       R"({"objects": [
         {"name": "Elsewhere", "components": [{"type": "Gauge"}]},
         {"name": "Root",
          "components": [{"type": "Route", "start": {"ref": "Root/A/B"}, "next": {"ref": "Root/A:Route"},
                          "gauge": {"ref": "Elsewhere:Gauge"},
                          "stops": [{"at": {"ref": "Root"}, "wait": 1.5, "weather": "Rain",
                                     "watchers": [{"ref": "Root/A/B:Gauge"}, {"ref": "Elsewhere:Gauge"}, null]},
                                    {"at": {"ref": "Elsewhere"}}],
                          "marks": [{"ref": "Root/A"}, null, {"ref": "Elsewhere"}]},
                         {"type": "Gauge", "enabled": false}],
          "children": [
            {"name": "A", "transform": {"position": [0, 1, 0]},
             "components": [{"type": "Route", "next": {"ref": "Root:Route"}, "gauge": {"ref": "Root/A/B:Gauge"}}],
             "children": [{"name": "B", "active": false, "components": [{"type": "Gauge", "count": 3}]},
                          {"name": "C", "components": [{"type": "Gauge", "count": 4}]}]},
            {"name": "D", "transform": {"scale": [2, 2, 2]}}]}]})",
       [](GameObject& root, GameObject& outside) {
         root.GetComponent<Route>()->marks[1] = &outside;
         root.GetComponent<Route>()->stops[1].watchers.emplace_back(root.transform());
       }},
      {"references in a tree of many objects, inside and outside it", R"({"objects": [
         {"name": "Elsewhere", "components": [{"type": "Gauge"}]},
         {"name": "Root",
          "components": [{"type": "Route", "start": {"ref": "Root/H"}, "next": {"ref": "Root/G:Route"},
                          "gauge": {"ref": "Elsewhere:Gauge"},
                          "stops": [{"at": {"ref": "Root/E"}, "watchers": [{"ref": "Root/F:Gauge"}, {"ref": "Root"}]}],
                          "marks": [{"ref": "Root/H"}, {"ref": "Elsewhere"}, {"ref": "Root/E"}]}],
          "children": [
            {"name": "E", "components": [{"type": "Gauge", "count": 1}]},
            {"name": "F", "components": [{"type": "Gauge", "count": 2}, {"type": "Gauge", "count": 3}]},
            {"name": "G", "components": [{"type": "Route", "next": {"ref": "Root:Route"}, "gauge": {"ref": "Root/F:Gauge"}}]},
            {"name": "H", "children": [{"name": "I", "components": [{"type": "Gauge"}]}, {"name": "J"}]}]}]})",
       nullptr},
      {"engine components: a body, a box, a sound, a mesh with a shared material, a UI rect", R"({"objects": [
         {"name": "Root",
          "components": [{"type": "Rigidbody", "mass": 2, "isKinematic": true, "constraints": 112},
                         {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [1, 2, 3]},
                         {"type": "AudioSource", "clip": "Click", "volume": 0.5, "loop": true},
                         {"type": "MeshFilter", "primitive": "Box"},
                         {"type": "MeshRenderer", "materials": [{"asset": "Banknote", "color": "#66BB6A"},
                                                                {"color": [1, 0, 0, 0.5]}]}],
          "children": [{"name": "Panel", "components": [{"type": "UIRect", "anchorMin": [0, 0.5],
                                                         "anchorMax": [1, 1], "pivot": [0.5, 0],
                                                         "anchoredPosition": [3, -4], "sizeDelta": [100, 20]}]}]}]})",
       nullptr},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.DestroyScene(world.activeScene());
    wakes().clear();
    ASSERT_FALSE(Content::LoadSceneText(world, c.scene, "scenes/copy.json"));
    const std::vector<std::string> loadWakes = wakes();
    GameObject* root = world.Find("Root");
    ASSERT_NE(root, nullptr);
    GameObject* outside = world.CreateObject("Outside");
    if (c.change) c.change(*root, *outside);

    wakes().clear();
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(TreeText(*copy).write(), TreeText(*root).write());
    EXPECT_EQ(wakes(), loadWakes);  // what a copy wakes, and in what order, is what a load wakes
    EXPECT_TRUE(Log::Entries().empty());
    Log::Clear();
  }
}

// A copy placed under its original, or under an object of the original's tree, is a copy of the
// tree as it was: it holds no copy of itself.
TEST_F(ObjectCopyTest, ACopyPlacedInsideTheTreeItCopiesHoldsTheTreeAsItWas) {
  ASSERT_FALSE(Content::LoadSceneText(world, R"({"objects": [
    {"name": "Root", "components": [{"type": "Route", "start": {"ref": "Root/A/B"}, "next": {"ref": "Root/A:Route"}}],
     "children": [{"name": "A", "components": [{"type": "Route", "next": {"ref": "Root:Route"}}],
                   "children": [{"name": "B", "components": [{"type": "Gauge", "count": 3}]}]}]}]})",
                                      "scenes/copy.json"));
  GameObject* root = world.Find("Root");
  ASSERT_NE(root, nullptr);
  for (const char* under : {"Root", "Root/A/B"}) {
    SCOPED_TRACE(under);
    const std::string before = TreeText(*root).write();
    GameObject* parent = world.Find(under);
    ASSERT_NE(parent, nullptr);
    GameObject* copy = Instantiate(root, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->children().back(), copy->transform());
    EXPECT_EQ(TreeText(*copy).write(), before);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(copy->GetComponent<Route>()->isActiveAndEnabled());
  }
  EXPECT_TRUE(Log::Entries().empty());
}

// Adds one to a gauge as it wakes, so that each copy that wakes changes the original it came from.
class WakeTally : public Component {
  AISLE_COMPONENT(WakeTally)

 public:
  static inline Gauge* counted = nullptr;
  void Awake() override {
    if (counted) ++counted->count;
  }
};
AISLE_REGISTER_COMPONENT(WakeTally)

// Copies made one after the other by one copier are each what a single copy made at that moment
// is, also when a copy that wakes changes the original, or a copy goes inside the original.
TEST_F(ObjectCopyTest, CopiesMadeOneAfterTheOtherAreEachWhatASingleCopyWouldBe) {
  struct Case {
    const char* what;
    const char* under;  // where the copies go
    bool copiesDiffer;  // the original changes from one copy to the next
  };
  const Case cases[] = {
      {"asleep under an inactive holder", "Holder", false},
      {"woken under an active shelf, each waking adding to the original's gauge", "Shelf", true},
      {"put inside the original, each holding the copies made before it", "Root", true},
  };
  const char* scene = R"({"objects": [
    {"name": "Holder", "active": false}, {"name": "Shelf"},
    {"name": "Root", "components": [{"type": "Gauge", "label": "root"}, {"type": "WakeTally"}],
     "children": [{"name": "A", "components": [{"type": "Route", "gauge": {"ref": "Root:Gauge"}, "start": {"ref": "Root/B"}}]},
                  {"name": "B", "active": false, "components": [{"type": "Gauge", "count": 3}]}]}]})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> made[2];  // by single copies, then by the copier: each copy's tree and what woke
    for (int byCopier = 0; byCopier < 2; ++byCopier) {
      world.DestroyScene(world.activeScene());
      ASSERT_FALSE(Content::LoadSceneText(world, scene, "scenes/copies.json"));
      GameObject* root = world.Find("Root");
      ASSERT_NE(root, nullptr);
      WakeTally::counted = root->GetComponent<Gauge>();
      Transform* parent = (std::string(c.under) == "Holder" ? world.RootObjects(world.activeScene())[0]
                                                            : world.Find(c.under))->transform();
      Content::TreeCopies copies(world);
      for (int k = 0; k < 3; ++k) {
        wakes().clear();
        GameObject* copy = byCopier ? copies.Instantiate(*root, parent) : Content::Instantiate(world, *root, parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->parent(), parent);
        std::string woken;
        for (const std::string& call : wakes()) woken += call + "\n";
        made[byCopier].push_back(copy->name() + "\n" + TreeText(*copy).write() + woken);
      }
    }
    WakeTally::counted = nullptr;
    EXPECT_EQ(made[1], made[0]);
    EXPECT_EQ(made[0][0] != made[0][2], c.copiesDiffer);
  }
  EXPECT_TRUE(Log::Entries().empty());
}

// A plain mark, and a fancy one that is copied by the plain one's name: a copy of a fancy mark is a
// plain mark.
class PlainMark : public Component {
  AISLE_COMPONENT(PlainMark)
};
AISLE_REGISTER_COMPONENT(PlainMark)
class FancyMark : public PlainMark {};

// Each copy a copier makes of a tree is of the types its components are made as, copy after copy:
// the fancy mark of the original comes out a plain mark every time, beside the gauge of another
// object.
TEST_F(ObjectCopyTest, CopiesMadeOneAfterTheOtherAreEachOfTheTypesTheirComponentsAreMadeAs) {
  GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  GameObject* root = world.CreateObject("Root", holder->transform());
  root->AddComponent<FancyMark>();
  world.CreateObject("Child", root->transform())->AddComponent<Gauge>();
  ASSERT_EQ(world.FindObjectsOfType<FancyMark>(true).size(), 1u);

  Content::TreeCopies copies(world);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    GameObject* copy = copies.Instantiate(*root, holder->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->components().size(), 2u);
    Component& mark = *copy->components()[1];
    EXPECT_TRUE(mark.is<PlainMark>());
    EXPECT_FALSE(mark.is<FancyMark>());
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_NE(copy->transform()->GetChild(0)->gameObject()->GetComponent<Gauge>(), nullptr);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->GetComponent<PlainMark>(), nullptr);
  }
  EXPECT_EQ(world.FindObjectsOfType<FancyMark>(true).size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<PlainMark>(true).size(), 4u);
  EXPECT_EQ(world.FindObjectsOfType<Gauge>(true).size(), 4u);
  EXPECT_TRUE(Log::Entries().empty());
}

// A component type that is not registered, so no copy of it can be made by name.
class Loose : public Component {
  AISLE_COMPONENT(Loose)
};

TEST_F(ObjectCopyTest, ACopyOfATreeWithAnUnregisteredComponentIsRefusedAndLeavesNothing) {
  GameObject* root = world.CreateObject("Root");
  world.CreateObject("Child", root->transform())->AddComponent<Loose>();
  const size_t before = world.objects().size();

  EXPECT_EQ(Instantiate(root), nullptr);
  ASSERT_EQ(Log::Entries().size(), 1u);
  EXPECT_EQ(Log::Entries()[0].text, "content refused: copy of Root: Root/Child: Loose: unknown component type 'Loose'");
  size_t live = 0;
  for (size_t i = before; i < world.objects().size(); ++i) live += world.objects()[i]->alive() ? 1 : 0;
  EXPECT_EQ(live, 0u);
}

}  // namespace
}  // namespace platform
