#pragma once
// Renderers: what the front end draws. A MeshFilter names the primitive shape of its object; a
// MeshRenderer draws it with its materials; a SkinnedMeshRenderer is a character mesh with its own
// shape and blend-shape weights; a SpriteRenderer draws a flat picture by name in the world.
//
// Materials: `materials` holds the renderer's material handles (see material.h). sharedMaterial()
// is the first one as it is, shared with whatever else holds it; material() gives the renderer
// its own copy of the first one on first use (later calls return that copy), so a change through
// it shows on this renderer only. Both are null when the renderer has no material.

#include <string>
#include <vector>

#include "platform/maths/color.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/scene/material.h"
#include "platform/maths/math.h"

namespace platform {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Quad, Plane, Cone };

// The size of a primitive's mesh in its own space, centred on its origin: a unit box, a sphere of
// diameter 1, a cylinder and a capsule 1 across and 2 high, a unit quad in the x-y plane facing
// -z, a plane of 10 x 10 in the x-z plane, a cone 1 across at its base and 2 high, its tip up.
Vec3 PrimitiveSize(PrimitiveType type);

// An axis-aligned box in world space.
struct RenderBounds {
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};
  Vec3 min() const { return center - size * 0.5f; }
  Vec3 max() const { return center + size * 0.5f; }
};

class MeshFilter : public Component {
  AISLE_COMPONENT(MeshFilter)

 public:
  PrimitiveType primitive = PrimitiveType::Box;
  std::string mesh;  // an optional model name for a front end that has models; the primitive stands in

  void Reflect(FieldVisitor& v) override;
  FieldCopy fieldCopy() const override;
};

class Renderer : public Component {
 public:
  // Mostly one or two: kept in the blocks objects are made in, as the renderer itself is.
  std::vector<Material, BlockAllocator<Material>> materials;

  Material* sharedMaterial();
  Material* material();
  bool hasMaterial() const { return !materials.empty(); }
  // Puts a material first. setSharedMaterial keeps it shared (material() will copy it on first
  // use); setMaterial makes it this renderer's own, so material() returns it as it is.
  void setSharedMaterial(const Material& m);
  void setMaterial(const Material& m);

  // The world-space box around what the renderer draws, from its shape's size and its object's
  // placement.
  RenderBounds bounds() const;
  virtual Vec3 localSize() const = 0;

  void Reflect(FieldVisitor& v) override;

 protected:
  // The materials a copy of `original` holds, as handing them over through Reflect gives them: the
  // copy does not own its first material (material() will make its own on first use).
  void copyMaterials(const Renderer& original);

 private:
  bool ownsFirst_ = false;
};

class MeshRenderer : public Renderer {
  AISLE_COMPONENT(MeshRenderer)

 public:
  Vec3 localSize() const override;  // the MeshFilter's primitive; nothing without one
  FieldCopy fieldCopy() const override;
};

class SkinnedMeshRenderer : public Renderer {
  AISLE_COMPONENT(SkinnedMeshRenderer)

 public:
  PrimitiveType primitive = PrimitiveType::Capsule;
  std::string mesh;
  // One weight per blend shape, 0 to 100 as authored; the list's length is the number of shapes.
  std::vector<float> blendShapeWeights;
  std::vector<std::string> blendShapeNames;  // optional, by index

  int blendShapeCount() const { return static_cast<int>(blendShapeWeights.size()); }
  // An index outside the mesh's shapes is an error: logged once per renderer, and ignored (the
  // getter gives 0).
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  int GetBlendShapeIndex(std::string_view name) const;  // -1 when no shape has that name

  Vec3 localSize() const override { return PrimitiveSize(primitive); }
  void Reflect(FieldVisitor& v) override;
  FieldCopy fieldCopy() const override;

 private:
  bool reportedBadIndex_ = false;
};

class SpriteRenderer : public Renderer {
  AISLE_COMPONENT(SpriteRenderer)

 public:
  std::string sprite;  // the picture's name; empty draws nothing
  Color color = Color::White();
  Vec2 size{1, 1};  // drawn size in the object's own units
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  Vec3 localSize() const override { return Vec3(size.x, size.y, 0); }
  void Reflect(FieldVisitor& v) override;
  FieldCopy fieldCopy() const override;
};

}  // namespace platform

AISLE_ENUM_NAMES(platform::PrimitiveType, "Box", "Sphere", "Cylinder", "Capsule", "Quad", "Plane", "Cone")
