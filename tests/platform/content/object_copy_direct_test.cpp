// The engine types that copy their plain fields straight from the original (transforms, mesh
// filters, renderers with their materials) give the copy that handing the fields over through
// Reflect gives: the same values to the bit, the same materials shared or owned, the same pictures
// kept or dropped, and the same shared materials written to.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/material.h"
#include "platform/scene/renderer.h"
#include "platform/scene/texture.h"

namespace platform {
namespace {

// Twins of the types that copy themselves: the same fields, but subclasses, which are copied
// through Reflect.
class TapedMeshFilter : public MeshFilter {
  AISLE_COMPONENT(TapedMeshFilter)
};
class TapedMeshRenderer : public MeshRenderer {
  AISLE_COMPONENT(TapedMeshRenderer)
};
class TapedSkinnedMeshRenderer : public SkinnedMeshRenderer {
  AISLE_COMPONENT(TapedSkinnedMeshRenderer)
};
class TapedSpriteRenderer : public SpriteRenderer {
  AISLE_COMPONENT(TapedSpriteRenderer)
};

AISLE_REGISTER_COMPONENT(TapedMeshFilter)
AISLE_REGISTER_COMPONENT(TapedMeshRenderer)
AISLE_REGISTER_COMPONENT(TapedSkinnedMeshRenderer)
AISLE_REGISTER_COMPONENT(TapedSpriteRenderer)

std::string bits(float value) {
  std::ostringstream out;
  out << std::hexfloat << value;
  return out.str();
}
std::string bits(Color c) { return bits(c.r) + "," + bits(c.g) + "," + bits(c.b) + "," + bits(c.a); }
std::string picture(const std::shared_ptr<Texture2D>& p) { return p ? "picture " + p->name() : "no picture"; }

std::string describe(const Material& m) {
  std::ostringstream out;
  out << "'" << m.name() << "' shader " << m.shader() << " asset '" << m.asset() << "' color " << bits(m.color())
      << " main '" << m.mainTexture() << "' " << picture(m.GetTexture(Material::kMainTexture));
  for (const MaterialColor& c : m.colors()) out << "; colour " << c.name << " " << bits(c.value);
  for (const MaterialFloat& f : m.floats()) out << "; float " << f.name << " " << bits(f.value);
  for (const MaterialTexture& t : m.textures()) out << "; texture " << t.name << " '" << t.texture << "' " << picture(t.picture);
  return out.str();
}

// Everything a copy of a renderer's materials shows: each material, whether it is the original's
// handle, the shared materials after the copy, and what material() gives the copy afterwards (a
// material it owns already, or its own copy made now).
std::string describeMaterials(Renderer& original, Renderer& copy) {
  std::ostringstream out;
  for (size_t i = 0; i < copy.materials.size(); ++i) {
    out << "material " << i << (i < original.materials.size() && copy.materials[i] == original.materials[i] ? " (the original's): " : " (its own): ")
        << describe(copy.materials[i]) << "\n";
  }
  out << "shared Gem: " << describe(Material::Shared("Gem")) << "\n";
  out << "shared Old: " << describe(Material::Shared("Old")) << "\n";
  if (Material* own = copy.material()) out << "material(): " << describe(*own) << "\n";
  return out.str();
}

// A picture on the main texture and on one named texture, colour and float properties: a material
// of the renderer's own; the shared "Gem" (its pictures kept by the copy); and a material once
// shared as "Old", the program-wide materials forgotten since (a copy binds to a new "Old" and
// writes these fields into it).
void giveMaterials(Renderer& renderer) {
  Material own("Veil");
  own.setShader("Unlit");
  own.setColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
  own.setMainTexture(Texture2D::Create(4, 4, "lace"));
  own.SetColor("_ReflectColor", Color(1, 0.5f, 0.25f, 1));
  own.SetFloat("_Glossiness", 0.8f);
  own.SetTexture("_RampTex", Texture2D::Create(2, 2, "ramp"));
  own.SetTexture("_DetailTex", "detail");

  Material old = Material::Shared("Old");
  old.setColor(Color(0, 1, 0, 1));
  old.SetFloat("_Glossiness", 0.3f);
  old.SetTexture("_RampTex", "old_ramp");
  Material::ClearShared();
  Material::Shared("Old").SetTexture("_RampTex", Texture2D::Create(1, 1, "kept"));

  Material gem = Material::Shared("Gem");
  gem.setColor(Color(0.9f, 0.1f, 0.1f, 1));
  gem.SetTexture("_RampTex", Texture2D::Create(8, 1, "gem_ramp"));

  renderer.materials = {own, gem, old};
}

struct ObjectCopyDirectTest : ::testing::Test {
  ObjectCopyDirectTest() { Log::Clear(); }
  ~ObjectCopyDirectTest() override { Material::ClearShared(); }
};

TEST_F(ObjectCopyDirectTest, ADirectlyCopiedComponentEqualsTheCopyThroughItsFields) {
  struct Case {
    const char* what;
    // Adds the component (the type itself, or its twin copied through Reflect) and sets its fields.
    std::function<Component*(GameObject& object, bool throughFields)> make;
  };
  const Case cases[] = {
      {"mesh filter",
       [](GameObject& o, bool taped) -> Component* {
         MeshFilter* f = taped ? o.AddComponent<TapedMeshFilter>() : o.AddComponent<MeshFilter>();
         f->primitive = PrimitiveType::Cone;
         f->mesh = "a model name longer than a short text";
         return f;
       }},
      {"mesh renderer",
       [](GameObject& o, bool taped) -> Component* {
         MeshRenderer* r = taped ? o.AddComponent<TapedMeshRenderer>() : o.AddComponent<MeshRenderer>();
         giveMaterials(*r);
         return r;
       }},
      {"mesh renderer owning its first material",
       [](GameObject& o, bool taped) -> Component* {
         MeshRenderer* r = taped ? o.AddComponent<TapedMeshRenderer>() : o.AddComponent<MeshRenderer>();
         giveMaterials(*r);
         r->setMaterial(Material::Shared("Gem"));
         return r;
       }},
      {"skinned mesh renderer",
       [](GameObject& o, bool taped) -> Component* {
         SkinnedMeshRenderer* r =
             taped ? o.AddComponent<TapedSkinnedMeshRenderer>() : o.AddComponent<SkinnedMeshRenderer>();
         giveMaterials(*r);
         r->primitive = PrimitiveType::Sphere;
         r->mesh = "bride";
         r->blendShapeWeights = {0, 12.5f, 100};
         r->blendShapeNames = {"Smile", "Blink"};
         return r;
       }},
      {"sprite renderer",
       [](GameObject& o, bool taped) -> Component* {
         SpriteRenderer* r = taped ? o.AddComponent<TapedSpriteRenderer>() : o.AddComponent<SpriteRenderer>();
         giveMaterials(*r);
         r->sprite = "heart";
         r->color = Color(0.3f, 0.6f, 0.9f, 0.5f);
         r->size = Vec2(2.5f, 0.75f);
         r->flipX = true;
         r->sortingOrder = -3;
         return r;
       }},
      {"renderer without materials",
       [](GameObject& o, bool taped) -> Component* {
         return taped ? o.AddComponent<TapedMeshRenderer>() : o.AddComponent<MeshRenderer>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string seen[2];
    for (bool taped : {false, true}) {
      Material::ClearShared();
      World world;
      GameObject* root = world.CreateObject("Root");
      Component* original = c.make(*root, taped);
      ASSERT_EQ(taped, original->fieldCopy() == nullptr);
      GameObject* copy = Content::Instantiate(world, *root);
      ASSERT_NE(copy, nullptr);
      ASSERT_EQ(copy->components().size(), 2u);
      Component& copied = *copy->components()[1];
      EXPECT_STREQ(copied.TypeName(), original->TypeName());
      seen[taped] = Content::DescribeFields(copied) + "\n";
      if (auto* renderer = dynamic_cast<Renderer*>(original)) {
        seen[taped] += describeMaterials(*renderer, static_cast<Renderer&>(copied));
      }
    }
    EXPECT_EQ(seen[0], seen[1]);
  }
}

TEST_F(ObjectCopyDirectTest, ACopiedTransformHasTheOriginalsPlacementAndBothCountAsChanged) {
  World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* root = world.CreateObject("Root", parent->transform());
  root->transform()->setLocalPosition(Vec3(1.1f, -2.2f, 3.3f));
  root->transform()->setLocalRotation(glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f)));
  root->transform()->setLocalScale(Vec3(0.26f, 0.035f, 0.44f));
  const uint64_t before = root->transform()->chainStamp();
  GameObject* copy = Content::Instantiate(world, *root, parent->transform());
  ASSERT_NE(copy, nullptr);
  const Transform& from = *root->transform();
  const Transform& to = *copy->transform();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bits(to.localPosition()[i]), bits(from.localPosition()[i]));
    EXPECT_EQ(bits(to.localScale()[i]), bits(from.localScale()[i]));
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(to.localRotation()[i]), bits(from.localRotation()[i]));
  // What was worked out from the original's placement (its world box, its matrix) is worked out
  // again, as after any walk of its fields.
  EXPECT_GT(from.chainStamp(), before);
}

}  // namespace
}  // namespace platform
